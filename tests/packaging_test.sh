#!/usr/bin/env bash
# What an installation and the Debian package put on a machine: the files, the
# desktop entry and metainfo as the desktop's own validators see them, the
# Windows version resource, and the package's control fields.
#
# Usage: packaging_test.sh <build-dir> <source-dir>
# Everything it writes goes under <build-dir>/packaging-test, which it empties
# first, so a run does not depend on the one before.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 <build-dir> <source-dir>" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
src=$(cd "$2" && pwd) || exit 2

app_id=example.quorvane.Keldora
version=1.00
maintainer="Quorvane <packages@quorvane.example>"

scratch=$build/packaging-test
rm -rf "$scratch"
mkdir -p "$scratch"

# shellcheck source=tests/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

is_elf_executable() {
    [ -f "$1" ] && [ -x "$1" ] && file -b "$1" | grep -q '^ELF .* executable'
}

# A validator passes when it exits 0 and reports nothing, but for the one
# metainfo note named below; any other error, warning or hint fails the check.
desktop_entry_valid() {
    local out rc
    out=$(desktop-file-validate "$1" 2>&1)
    rc=$?
    [ -n "$out" ] && printf '%s\n' "$out"
    [ $rc -eq 0 ] && [ -z "$out" ]
}

# The id lives on the reserved "example" top-level domain, which appstreamcli
# does not know, so it notes (as an info, not a warning) that the id might not
# be reverse-DNS.  That note is the only one allowed.
metainfo_valid() {
    local out rc
    out=$(appstreamcli validate --no-net "$1" 2>&1)
    rc=$?
    printf '%s\n' "$out"
    [ $rc -eq 0 ] || return 1
    ! printf '%s\n' "$out" | grep -E '^[EWI]: ' \
        | grep -vxF "I: $app_id:3: cid-maybe-not-rdns $app_id"
}

png_of_size() {
    [ -f "$1" ] && file -b "$1" | grep -q "^PNG image data, $2 x $2,"
}

desktop_key() {
    sed -n "s/^$2=//p" "$1"
}

# --- Installation into a scratch root ------------------------------------
root=$scratch/root
install_ok() {
    DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 \
        || { cat "$scratch/install.log"; return 1; }
}
check "cmake --install into a scratch root" install_ok

usr=$root/usr
desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml

check "bin/Keldora is an executable" is_elf_executable "$usr/bin/Keldora"
check "desktop entry installed" test -f "$desktop"
check "desktop-file-validate accepts the desktop entry" desktop_entry_valid "$desktop"
for size in 16 32 48 64 128 256; do
    check "icon ${size}x${size} is a ${size} x ${size} PNG" \
        png_of_size "$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" "$size"
done
check "metainfo installed" test -f "$metainfo"
check "appstreamcli validate --no-net accepts the metainfo" metainfo_valid "$metainfo"

# The three files name each other; a mismatch leaves a menu entry without
# a program or an icon, which no validator notices.
check "desktop Exec names the installed program" \
    test -x "$usr/bin/$(desktop_key "$desktop" Exec)"
check "desktop Icon names the installed icon" \
    test -f "$usr/share/icons/hicolor/256x256/apps/$(desktop_key "$desktop" Icon).png"
check "metainfo launchable names the desktop entry" \
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "metainfo release is $version" \
    grep -qF "<release version=\"$version\" " "$metainfo"

# The copyright file is machine-readable: every licence a Files paragraph names
# has its own paragraph, and MIT's is LICENSE's text word for word.
copyright=$usr/share/doc/keldora/copyright
licences_named() {
    awk -v RS= '/^Files:/ { n = split($0, line, "\n")
        for (i = 1; i <= n; i++) if (sub(/^License: /, "", line[i])) print line[i] }' "$copyright" | sort -u
}
licences_given() {
    awk -v RS= '/^License: / { split($0, line, "\n"); sub(/^License: /, "", line[1]); print line[1] }' \
        "$copyright" | sort -u
}
copyright_complete() {
    head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    awk -v RS= '/^Files: \*\n/ { found = 1 } END { exit !found }' "$copyright" &&
    [ -n "$(licences_named)" ] &&
    { [ "$(licences_named)" = "$(licences_given)" ] ||
      { diff <(licences_named) <(licences_given); false; }; }
}
mit_text_is_licence() {
    diff <(sed -n '/^Permission/,$p' "$src/LICENSE") \
         <(awk -v RS= 'index($0, "License: MIT\n") == 1' "$copyright" | sed '1d; s/^ //; s/^\.$//')
}
check "copyright file installed" test -f "$copyright"
check "copyright file names a licence paragraph for every licence it uses" copyright_complete
check "copyright file holds LICENSE's MIT text" mit_text_is_licence
check "metainfo project_license is MIT" \
    grep -qxF '  <project_license>MIT</project_license>' "$metainfo"

# --- The lower-case command and the manual page ----------------------------------
man1=$usr/share/man/man1
# The link must be relative, so it holds wherever the tree is installed.
links_to() {
    [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ] && [ "$1" -ef "$(dirname "$1")/$2" ]
}
check "bin/keldora links to Keldora" links_to "$usr/bin/keldora" Keldora
check "man1/keldora.1.gz links to Keldora.1.gz" links_to "$man1/keldora.1.gz" Keldora.1.gz
check "metainfo provides both commands" \
    eval 'grep -qxF "    <binary>Keldora</binary>" "$metainfo" && grep -qxF "    <binary>keldora</binary>" "$metainfo"'

# man reports roff's warnings on stderr; a page that renders cleanly prints none.
renders_cleanly() {
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { printf '%s\n' "$warnings"; return 1; }
}
rendered() {
    MANWIDTH=80 man -E UTF-8 -l "$1" 2>/dev/null
}
has_sections() {
    local headings
    headings=$(rendered "$1" | grep -E '^[A-Z][A-Z ]+$' | tr '\n' ' ')
    [ "$headings" = "NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES SEE ALSO " ] ||
        { echo "sections: $headings"; return 1; }
}
names_both_commands() {
    rendered "$1" | grep -qxE ' +Keldora, keldora - drift velocity of the free electrons in a wire' &&
    rendered "$1" | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' | grep -qxE ' +Keldora' &&
    rendered "$1" | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' | grep -qxE ' +keldora'
}
says_what_it_reads() {
    local page
    page=$(rendered "$1")
    grep -qF 'ignores every argument' <<<"$page" &&
    grep -qxE ' +QT_QPA_PLATFORM' <<<"$page" && grep -qxE ' +QT_SCALE_FACTOR' <<<"$page" &&
    grep -qxE ' +/usr/bin/Keldora' <<<"$page"
}
check "Keldora.1.gz renders without a warning" renders_cleanly "$man1/Keldora.1.gz"
check "manual page has its sections in order" has_sections "$man1/Keldora.1.gz"
check "manual page names both commands" names_both_commands "$man1/keldora.1.gz"
check "manual page tells the arguments, the environment and the files" \
    says_what_it_reads "$man1/Keldora.1.gz"

# --- Changelog -----------------------------------------------------------------
changelog=$usr/share/doc/keldora/changelog.gz
# gzip -n: flags and time in the header are all zero, so rebuilding the same
# text gives the same bytes.
gzip_without_name_or_time() {
    gzip -t "$1" && [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' \n')" = 0000000000 ]
}
changelog_field() {
    dpkg-parsechangelog -l "$scratch/changelog" -S "$1" 2>/dev/null
}
changelog_parses() {
    zcat "$changelog" >"$scratch/changelog" &&
    [ "$(changelog_field Source)" = keldora ] &&
    [ "$(changelog_field Version)" = "$version" ] &&
    [ "$(changelog_field Distribution)" = unstable ] &&
    [ "$(changelog_field Maintainer)" = "$maintainer" ] &&
    [ "$(changelog_field Date)" = "Fri, 18 Dec 2026 12:00:00 +0000" ]
}
check "changelog.gz installed" test -f "$changelog"
check "changelog.gz has no name or time in its header" gzip_without_name_or_time "$changelog"
check "changelog.gz is a Debian changelog of keldora $version by its maintainer" changelog_parses
check "metainfo release $version is dated as the changelog" \
    grep -qF "<release version=\"$version\" date=\"2026-12-18\">" "$metainfo"

# The conversion, on a CHANGELOG.md with two releases, text that CMake lists
# and XML would mangle, and an item too long for one line.
fixture=$scratch/changelog-fixture
mkdir -p "$fixture"
cat >"$fixture/CHANGELOG.md" <<'EOF_MD'
# Changelog

A preamble, which belongs to no release.

## 1.01 (2027-03-01)

- A cross-section of 1E+400 [sq.mm]; "infinite" & < 0 are refused.
- An item long enough that the Debian changelog has to break it into two lines at a space.

## 1.00 (2024-02-29)

The first
paragraph.

- An item
  over two lines.
EOF_MD
cat >"$fixture/expected-changelog" <<'EOF_DEB'
keldora (1.01) unstable; urgency=medium

  * A cross-section of 1E+400 [sq.mm]; "infinite" & < 0 are refused.
  * An item long enough that the Debian changelog has to break it into two lines
    at a space.

 -- Quorvane <packages@quorvane.example>  Mon, 01 Mar 2027 12:00:00 +0000

keldora (1.00) unstable; urgency=medium

  The first paragraph.

  * An item over two lines.

 -- Quorvane <packages@quorvane.example>  Thu, 29 Feb 2024 12:00:00 +0000
EOF_DEB
cat >"$fixture/expected-releases.xml" <<'EOF_XML'
    <release version="1.01" date="2027-03-01">
      <description>
        <ul>
          <li>A cross-section of 1E+400 [sq.mm]; "infinite" &amp; &lt; 0 are refused.</li>
          <li>An item long enough that the Debian changelog has to break it into two lines at a space.</li>
        </ul>
      </description>
    </release>
    <release version="1.00" date="2024-02-29">
      <description>
        <p>The first paragraph.</p>
        <ul>
          <li>An item over two lines.</li>
        </ul>
      </description>
    </release>
EOF_XML
convert_changelog() {
    cmake "-DCHANGELOG=$1" "-DOUTPUT=$fixture/changelog" -DPACKAGE=keldora \
        "-DMAINTAINER=$maintainer" -P "$src/packaging/changelog.cmake"
}
fixture_changelog_exact() {
    convert_changelog "$fixture/CHANGELOG.md" >"$fixture/cmake.log" 2>&1 || { cat "$fixture/cmake.log"; return 1; }
    diff "$fixture/expected-changelog" "$fixture/changelog"
}
fixture_releases_exact() {
    printf '%s\n' "include(\"$src/packaging/changelog.cmake\")" \
        "keldora_read_changelog(\"$fixture/CHANGELOG.md\" METAINFO releases)" \
        "file(WRITE \"$fixture/releases.xml\" \"\${releases}\")" >"$fixture/releases.cmake"
    cmake -P "$fixture/releases.cmake" && diff "$fixture/expected-releases.xml" "$fixture/releases.xml"
}
heading_without_date_refused() {
    printf '## 1.02\n\n- Something.\n' >"$fixture/undated.md"
    ! convert_changelog "$fixture/undated.md" >"$fixture/undated.log" 2>&1 &&
    tr -s ' \n' '  ' <"$fixture/undated.log" | grep -qF 'undated.md:1: a release heading is'
}
check "CHANGELOG.md becomes this Debian changelog, word for word" fixture_changelog_exact
check "CHANGELOG.md becomes these metainfo releases, word for word" fixture_releases_exact
check "a release heading without a date stops the build" heading_without_date_refused

# --- Windows version resource ----------------------------------------------
rc=$build/packaging/keldora.rc
rc_strings() {
    sed -n '/BLOCK "StringFileInfo"/,/BLOCK "VarFileInfo"/p' "$rc" \
        | grep -w VALUE \
        | sed -E 's/^[[:space:]]*VALUE[[:space:]]+"([^"]*)",[[:space:]]*"([^"]*)"[[:space:]]*$/\1=\2/' \
        | sort
}
rc_strings_exact() {
    local expected actual
    expected=$(printf '%s\n' \
        "ProductName=Pellastra" \
        "FileVersion=$version" \
        "ProductVersion=$version" \
        "InternalName=Keldora" \
        "OriginalFilename=Keldora.exe" | sort)
    actual=$(rc_strings)
    [ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual"); return 1; }
}
rc_fixed_fields() {
    grep -qxE '[[:space:]]*FILEVERSION 1,0,0,0' "$rc" &&
    grep -qxE '[[:space:]]*PRODUCTVERSION 1,0,0,0' "$rc" &&
    grep -qxE '[[:space:]]*FILETYPE VFT_APP' "$rc" &&
    sed -n '/BLOCK "StringFileInfo"/,/BLOCK "VarFileInfo"/p' "$rc" | grep -qF 'BLOCK "040904B0"' &&
    grep -qxE '[[:space:]]*VALUE "Translation", 0x0409, 1200' "$rc"
}
rc_icon() {
    local path
    path=$(sed -nE 's/^IDI_ICON1 ICON "(.*)"$/\1/p' "$rc")
    [ "$path" = "$src/assets/keldora.ico" ] && file -b "$path" | grep -q '^MS Windows icon resource'
}
check "keldora.rc configured" test -f "$rc"
check "keldora.rc holds exactly the five version strings" rc_strings_exact
check "keldora.rc fixed fields and translation" rc_fixed_fields
check "keldora.rc icon is assets/keldora.ico" rc_icon

# --- Debian package ----------------------------------------------------------
debdir=$scratch/deb
deb=$debdir/keldora_${version}_$(dpkg --print-architecture).deb
cpack_ok() {
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$debdir" >"$scratch/cpack.log" 2>&1 \
        || { cat "$scratch/cpack.log"; return 1; }
}
check "cpack -G DEB builds the package" cpack_ok
check "package file is $(basename "$deb")" test -f "$deb"

field() {
    dpkg-deb -f "$deb" "$1" 2>/dev/null
}
depends_names() {
    field Depends | tr ',' '\n' | sed -E 's/\(.*\)//; s/^[[:space:]]+//; s/[[:space:]]+$//'
}
depends_on() {
    depends_names | grep -qx "$1"
}
contains() {
    dpkg-deb -c "$deb" 2>/dev/null | awk '{ print $6 }' | grep -qxF "$1"
}
echo "Depends: $(field Depends)"
check "Package is keldora" test "$(field Package)" = keldora
check "Version is $version" test "$(field Version)" = "$version"
check "Maintainer is $maintainer" test "$(field Maintainer)" = "$maintainer"
# A description set from a CMake list comes out with ';' between its parts.
# Debian wants the long text in lines of at most 80 characters.
description_clean() {
    local text
    text=$(field Description)
    [ "$(printf '%s\n' "$text" | head -n 1)" = "drift velocity of the free electrons in a wire" ] &&
    [ "$(printf '%s\n' "$text" | wc -l)" -ge 4 ] &&
    ! printf '%s\n' "$text" | grep -q ';' &&
    ! printf '%s\n' "$text" | awk 'length($0) > 80 { print "too long: " $0; bad = 1 } END { exit !bad }'
}
check "Description has the summary and a clean long text" description_clean
check "Depends names libqt6widgets6" depends_on libqt6widgets6
check "Depends names libc6" depends_on libc6
check "Depends names qt6-qpa-plugins" depends_on qt6-qpa-plugins
# The windows are laid out for these faces.
check "Depends names fonts-liberation2 | fonts-liberation" depends_on "fonts-liberation2 | fonts-liberation"
check "Depends names fonts-dejavu-core" depends_on fonts-dejavu-core
check "Recommends qt6-wayland" test "$(field Recommends)" = qt6-wayland
check "package holds ./usr/bin/Keldora" contains ./usr/bin/Keldora
check "package holds the desktop entry" contains "./usr/share/applications/$app_id.desktop"

extracted=$scratch/extracted
dpkg-deb -x "$deb" "$extracted" 2>/dev/null
check "extracted package has an executable usr/bin/Keldora" \
    is_elf_executable "$extracted/usr/bin/Keldora"
check "extracted package's usr/bin/keldora links to Keldora" \
    links_to "$extracted/usr/bin/keldora" Keldora
check "package holds the manual page and its link" \
    eval 'contains ./usr/share/man/man1/Keldora.1.gz && contains ./usr/share/man/man1/keldora.1.gz'
check "package holds the copyright file and the changelog" \
    eval 'contains ./usr/share/doc/keldora/copyright && contains ./usr/share/doc/keldora/changelog.gz'

# Started by either name, it is the same program: the same window, with the
# same caption and app id, comes on a headless Wayland desktop.
. "$src/tests/wayland_session.sh"
both_names_start_keldora() {
    local name caption
    wayland_start || return 1
    for name in Keldora keldora; do
        wayland_show "$scratch/$name.log" "$extracted/usr/bin/$name" || { wayland_stop; return 1; }
    done
    wayland_stop
    for name in Keldora keldora; do
        caption=$(wayland_caption "$scratch/$name.log")
        [ "$caption" = "Quorvane's  Keldora  for Conductor  Material" ] &&
        [ "$(wayland_app_id "$scratch/$name.log")" = "$app_id" ] ||
            { echo "$name: caption \"$caption\", app id \"$(wayland_app_id "$scratch/$name.log")\""; return 1; }
    done
}
check "keldora and Keldora from the package open the same window" both_names_start_keldora

# Hardening as the shipped binary carries it: position-independent, every
# symbol bound at start-up behind a read-only GOT, and a stack protector.
binary=$extracted/usr/bin/Keldora
bound_now_pie() {
    local dynamic
    dynamic=$(readelf -d "$1" 2>/dev/null)
    grep -qE '\(FLAGS\) .*\<BIND_NOW\>' <<<"$dynamic" &&
    grep -qE '\(FLAGS_1\) .*\<NOW\>' <<<"$dynamic" &&
    grep -qE '\(FLAGS_1\) .*\<PIE\>' <<<"$dynamic"
}
has_relro() {
    readelf -lW "$1" 2>/dev/null | grep -qw GNU_RELRO
}
stack_protected() {
    readelf --dyn-syms -W "$1" 2>/dev/null | grep -q ' __stack_chk_fail@'
}
check "Keldora is a PIE with every symbol bound now" bound_now_pie "$binary"
check "Keldora has a read-only relocation segment" has_relro "$binary"
check "Keldora has a stack protector" stack_protected "$binary"

# --- lintian ---------------------------------------------------------------------
# No error and no warning; an information tag stays only where it is listed
# here, with why.
lintian_info_allowed=(
    # Bytes of the compressed pictures that the program carries as Qt
    # resources, which lintian's word scan reads as misspelt words.
    "I: keldora: spelling-error-in-binary AFe Safe [usr/bin/Keldora]"
    "I: keldora: spelling-error-in-binary waSn was [usr/bin/Keldora]"
)
lintian_clean() {
    local out status unexpected
    out=$(lintian --display-info --tag-display-limit 0 --fail-on none "$deb" 2>"$scratch/lintian.err")
    status=$?
    printf '%s\n' "$out"
    # lintian only notes that it would rather not run as root, which CI does.
    grep -vxF 'running with root privileges is not recommended!' "$scratch/lintian.err"
    [ $status -eq 0 ] || return 1
    unexpected=$(printf '%s\n' "$out" | grep -E '^[A-Z]: ' \
        | grep -vxF -f <(printf '%s\n' "${lintian_info_allowed[@]}"))
    [ -z "$unexpected" ] || { printf 'not allowed: %s\n' "$unexpected"; return 1; }
}
check "lintian finds no error, no warning and no unexplained information" lintian_clean

echo "packaging: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
