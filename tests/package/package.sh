#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: built by `cmake --workflow --preset package` in a fresh
# clone of the commit the source tree is checked out at, then checked as a
# packager and a user would check it: its control fields and files, lintian,
# the AppStream and desktop-entry validators, the manual page, the stripped
# program with no library search path of its own, and the program unpacked
# (never installed) and started from its desktop entry's Exec line on a
# private X server until its window shows. The package is then kept in
# OUTPUT-DIR, with the commit it was built from in OUTPUT-DIR/source, for
# package_reproducible to build again.
#
# A work tree with changes not committed is packaged as it stands, changes
# included, so that what is checked is what the developer has; the package is
# then of no commit, and OUTPUT-DIR/source says why.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 SOURCE-DIR VERSION DEBIAN-VERSION OUTPUT-DIR" >&2; exit 2; }
SOURCE=$(realpath "$1")
VERSION=$2
DEBIAN_VERSION=$3
OUTPUT=$4
TESTS_DIR=$(cd "$(dirname "$0")" && pwd)
E2E_DIR="$TESTS_DIR/../e2e"
source "$TESTS_DIR/expected_files.sh"
source "$E2E_DIR/xserver.sh"
source "$TESTS_DIR/../support/reproducible.sh"
WAIT=${E2E_WAIT:-30}

begin_scratch package

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

helper() {
    /usr/bin/python3 "$E2E_DIR/helper.py" "$@"
}

# A package from an earlier run must not stand for this one, if this one fails.
rm -f "$OUTPUT"/quorvane_*.deb "$OUTPUT/source"

if commit_of "$SOURCE"; then
    source_record="commit $COMMIT"
    clone_commit "$SOURCE" "$COMMIT" "$WORK/src"
    echo "-- a fresh clone of $COMMIT"
else
    source_record="no commit: $NO_COMMIT"
    echo "-- no clone: $NO_COMMIT; the work tree is packaged as it stands"
    # The source tree as a fresh clone would have it: the files git knows of,
    # without build folders; the work tree's uncommitted changes included.
    mkdir "$WORK/src"
    if head_of "$SOURCE"; then
        source_git "$SOURCE" ls-files -z --cached --others --exclude-standard \
            | (cd "$SOURCE" && while IFS= read -r -d '' file; do
                   [ -e "$file" ] && printf '%s\0' "$file"
               done) \
            | tar -C "$SOURCE" --null -T - -cf - | tar -C "$WORK/src" -xf -
    else
        tar -C "$SOURCE" --exclude=./build -cf - . | tar -C "$WORK/src" -xf -
    fi
fi
[ -f "$WORK/src/CMakePresets.json" ] || fail "the copy of the source tree has no CMakePresets.json"

# As the first of the builds that package_reproducible compares.
echo "-- cmake --workflow --preset package, umask 022, LC_ALL=C.UTF-8, TZ=UTC0"
if ! (cd "$WORK/src" && first_build cmake --workflow --preset package) >"$WORK/workflow.log" 2>&1; then
    tail -n 60 "$WORK/workflow.log" >&2
    fail "the workflow preset failed"
fi
architecture=$(dpkg --print-architecture)
deb="$WORK/src/build/package/quorvane_${DEBIAN_VERSION}_${architecture}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); written: $(cd "$WORK/src/build/package" && ls ./*.deb 2>/dev/null)"
echo "-- $(basename "$deb"): $(stat -c %s "$deb") bytes"

# Control fields: name | the value, or a pattern it matches when it starts with ~.
field_rows=(
    "Package|quorvane"
    "Version|$DEBIAN_VERSION"
    "Architecture|$architecture"
    "Section|utils"
    "Priority|optional"
    "Maintainer|~^The Quorvane contributors <[^@ ]+@[^@ ]+\.[a-z]+>$"
    "Installed-Size|~^[0-9]+$"
    "Homepage|~^https://"
)
for row in "${field_rows[@]}"; do
    IFS='|' read -r field want <<<"$row"
    value=$(dpkg-deb -f "$deb" "$field")
    if [[ $want == "~"* ]]; then
        [[ $value =~ ${want#\~} ]] || fail "$field is '$value', which does not match ${want#\~}"
    else
        [ "$value" = "$want" ] || fail "$field is '$value', not '$want'"
    fi
done

# Depends: the two named by hand, and the packages that hold the libraries the
# program links to, under the names this release gives them (Debian 13 renamed
# many for its 64-bit time_t, libqt6core6 to libqt6core6t64).
library_packages=()
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libc.so.6 libstdc++.so.6; do
    # awk reads to the end: leaving early would kill ldconfig with SIGPIPE,
    # a failure under pipefail once the cache outgrows the pipe's buffer.
    path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
    [ -n "$path" ] || fail "no $library on this system"
    # By the file's own name: dpkg may know it under /lib or under /usr/lib.
    real=$(realpath "$path")
    owner=$(dpkg-query -S "*/$(basename "$(dirname "$real")")/$(basename "$real")" | awk -F: 'NR == 1 { print $1 }')
    library_packages+=("$owner")
done
depends=$(dpkg-deb -f "$deb" Depends)
IFS=',' read -r -a dependencies <<<"$depends"
dependency_names=()
for dependency in "${dependencies[@]}"; do
    read -r name _ <<<"$dependency"
    dependency_names+=("$name")
done
for want in xdg-utils fonts-liberation2 "${library_packages[@]}"; do
    [[ " ${dependency_names[*]} " == *" $want "* ]] || fail "Depends lacks $want: $depends"
done
echo "-- Depends: $depends"
# Recommends: Qt's Wayland platform, which apt installs with the package unless
# told otherwise.
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = qt6-wayland ] || fail "Recommends is '$recommends', not 'qt6-wayland'"
echo "-- Recommends: $recommends"

# Description: a synopsis line and a longer text below it.
description=$(dpkg-deb -f "$deb" Description)
synopsis=$(head -n 1 <<<"$description")
[ -n "$synopsis" ] && [ ${#synopsis} -le 80 ] || fail "the synopsis is '$synopsis'"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description below the synopsis"

# Files: exactly the program's under /usr, and Debian's copyright file and
# changelog, which a package with a Debian revision names changelog.Debian.gz.
packaged=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
expected=$( { expected_files | sed 's|^|usr/|'
              echo usr/share/doc/quorvane/copyright
              echo usr/share/doc/quorvane/changelog.Debian.gz; } | LC_ALL=C sort)
if [ "$packaged" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$packaged") >&2 || true
    fail "the package does not hold the expected files (< expected, > packaged)"
fi
echo "-- $(wc -l <<<"$packaged") files, as expected"

lintian_status=0
lintian "$deb" >"$WORK/lintian.log" 2>&1 || lintian_status=$?
echo "-- lintian, status $lintian_status:"
sed 's/^/   /' "$WORK/lintian.log"
if grep -q '^E: ' "$WORK/lintian.log" || [ "$lintian_status" -ne 0 ]; then
    fail "lintian reports errors"
fi

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/quorvane"

if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "the packaged program has a library search path"
fi
if readelf -S -W "$program" | grep -E ' \.(symtab|comment|debug_[a-z]+) '; then
    fail "the packaged program is not stripped"
fi
[[ $(file -b "$program") == *", stripped"* ]] || fail "file does not call the program stripped: $(file -b "$program")"
check_icons "$root/usr"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$root/usr/share/doc/quorvane/copyright" || fail "the copyright file is not in the machine-readable form"
grep -q '^License: Expat$' "$root/usr/share/doc/quorvane/copyright" || fail "the copyright file names no Expat (MIT) licence"
changelog_head=$(zcat "$root/usr/share/doc/quorvane/changelog.Debian.gz" | head -n 1)
[[ $changelog_head == "quorvane ($DEBIAN_VERSION) "* ]] || fail "the changelog begins with '$changelog_head'"
echo "-- program stripped, no library search path; icons, copyright and changelog fine"

metainfo="$root/usr/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml"
desktop_entry="$root/usr/share/applications/io.github.quorvane.Quorvane.desktop"
appstream_status=0
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 || appstream_status=$?
echo "-- appstreamcli validate --no-net, status $appstream_status:"
sed 's/^/   /' "$WORK/appstream.log"
[ "$appstream_status" -eq 0 ] || fail "appstreamcli rejects the metainfo"
grep -qE '^[EW]: ' "$WORK/appstream.log" && fail "appstreamcli reports errors or warnings"
# The metainfo names the desktop entry it goes with, and this release.
/usr/bin/python3 - "$metainfo" "$(basename "$desktop_entry")" "$VERSION" <<'PYTHON' || fail "the metainfo does not match the package"
import sys
import xml.etree.ElementTree as ET
component = ET.parse(sys.argv[1]).getroot()
problems = []
if component.findtext("id") + ".desktop" != sys.argv[2]:
    problems.append(f"id {component.findtext('id')} is not the desktop entry's name {sys.argv[2]}")
if component.findtext("launchable[@type='desktop-id']") != sys.argv[2]:
    problems.append("the launchable is not the desktop entry")
releases = component.findall("releases/release")
if not releases or releases[0].get("version") != sys.argv[3]:
    problems.append(f"the newest release is not {sys.argv[3]}")
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

desktop_status=0
desktop_output=$(desktop-file-validate "$desktop_entry" 2>&1) || desktop_status=$?
[ "$desktop_status" -eq 0 ] && [ -z "$desktop_output" ] \
    || fail "desktop-file-validate, status $desktop_status: $desktop_output"
echo "-- desktop-file-validate: no output"

manual_page="$root/usr/share/man/man1/quorvane.1.gz"
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$manual_page" 2>"$WORK/man.log")
[ ! -s "$WORK/man.log" ] || fail "man warns: $(cat "$WORK/man.log")"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "SEE ALSO"; do
    grep -q "^$heading\$" <<<"$rendered" || fail "the manual page has no $heading section"
done
grep -q 'xdg-open(1)' <<<"$rendered" || fail "the manual page does not refer to xdg-open(1)"
echo "-- the manual page renders: $(wc -l <<<"$rendered") lines"

# Started as a desktop starts it: the Exec line's command, looked up on PATH,
# with the unpacked package's bin folder first.
exec_line=$(sed -n 's/^Exec=//p' "$desktop_entry")
read -r -a command <<<"$exec_line"
for word in "${command[@]}"; do
    [[ $word != %* ]] || fail "the Exec line has a field code this test does not expect: $exec_line"
done
export PATH="$root/usr/bin:$PATH"
[ "$(command -v "${command[0]}")" = "$program" ] || fail "the Exec line does not start the unpacked program"
start_xserver "$WORK" "$WAIT" || fail "no X server"
setpriv --pdeathsig KILL "${command[@]}" >"$WORK/program.log" 2>&1 &
APP_PID=$!
wid=$(helper wait-window "$APP_PID" "$WAIT" --title Quorvane) || {
    cat "$WORK/program.log" >&2
    fail "the unpacked program showed no window titled Quorvane"
}
helper close "$wid"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "the unpacked program ended with status $status"
echo "-- started from the Exec line '$exec_line': window $wid titled Quorvane; closed, status 0"

# The package checked here is the one the release's install test installs.
mkdir -p "$OUTPUT"
cp "$deb" "$OUTPUT/"
echo "$source_record" >"$OUTPUT/source"
echo "-- kept as $OUTPUT/$(basename "$deb"), built from $source_record"
