#!/bin/bash
# Usage: face_cuts_test.sh PYTHON CUTTER PAGE.css NAME|WHOLE.ttf...
# Each cut holds the characters its rule in the style sheet names. And it is
# cut twice, as two builds on two days would: under another clock
# (fontTools stamps a file it saves with SOURCE_DATE_EPOCH when it is set,
# with the hour otherwise), another string hashing and another folder. A cut
# that differs would rename its face, and the page with it, at every release.
set -u
python=$1 cutter=$2 css=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

same_cuts() {
    local name=$1 whole=$2
    mkdir -p "$work/first" "$work/second/elsewhere"
    SOURCE_DATE_EPOCH=1000000000 PYTHONHASHSEED=1 \
        "$python" "$cutter" "$css" "$whole" "$work/first/$name.woff2" || return 1
    SOURCE_DATE_EPOCH=2000000000 PYTHONHASHSEED=2 \
        "$python" "$cutter" "$css" "$whole" "$work/second/elsewhere/$name.woff2" || return 1
    [ -s "$work/first/$name.woff2" ] || { echo "no cut made"; return 1; }
    cmp "$work/first/$name.woff2" "$work/second/elsewhere/$name.woff2"
}

# What the cut holds, against its rule as the style sheet has it.
named_characters() {
    "$python" "$(dirname "${BASH_SOURCE[0]}")/face_cut_characters.py" "$css" "$2" "$work/first/$1.woff2"
}

for cut in "$@"; do
    check "${cut%%|*} is cut to the same bytes twice" same_cuts "${cut%%|*}" "${cut#*|}"
    check "${cut%%|*} holds exactly the characters its rule names" named_characters "${cut%%|*}" "${cut#*|}"
done

echo "face cuts: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
