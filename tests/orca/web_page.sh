#!/usr/bin/env bash
# web_page.sh PAGE_DIR - the built page as listen.sh's program: served on
# this computer alone by forms/web/serve.mjs, and opened in Debian's chromium
# in a window of its own, with a fresh profile and its accessibility on from
# the start, as a screen reader's user has it. listen.sh stops the server
# with the rest of its run, and its private home, where the profile is, goes
# with it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
profile=$(mktemp -d "$HOME/chromium-XXXXXX")
coproc server { exec node "$root/forms/web/serve.mjs" "$1" 0; }
read -r said <&"${server[0]}" || { echo "the page's server did not start" >&2; exit 1; }
url=$(sed -n 's|.*\(http://[^ ]*\).*|\1|p' <<<"$said")
# Chromium has no sandbox for root.
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
exec chromium "${sandbox[@]}" --force-renderer-accessibility --user-data-dir="$profile" --no-first-run \
    --no-default-browser-check --disable-gpu --disable-features=Translate --window-size=1100,800 \
    "${url}keldora.html"
