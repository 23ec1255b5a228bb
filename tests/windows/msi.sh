#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer (`cmake --build --preset windows --target
# msi`) as a user would, with msiexec in a wine prefix of its own, and checks
# what it leaves:
# - an older version's installer (0.9.0, made here from the same folder with
#   a changed LICENSE.txt and one file more) installs; the installer of
#   VERSION over it leaves one entry among the installed programs, at VERSION,
#   and in Program Files\Quorvane exactly the files of the portable folder;
# - the entry names Quorvane, VERSION, The Quorvane contributors, the
#   program's icon and a command that uninstalls it;
# - the Start-menu shortcut Quorvane points at the installed quorvane.exe and
#   shows the program's icon; started through it, the program shows its
#   window; a double-click on an entry of the installed program reaches the
#   opener (the end-to-end scenario open_links);
# - a rebuilt VERSION (another LICENSE.txt) replaces VERSION, and VERSION
#   it; installing VERSION again changes nothing; the older installer is
#   refused;
# - the entry's uninstall command leaves nothing of the program: no files, no
#   folder, no shortcut, no entry.
# Runs on a desktop of its own (desktop.sh), with a scratch home folder.
#
#   msi.sh BUILD-DIRECTORY VERSION ICON
#
# ICON is the icon the program carries (resources/quorvane.ico).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD-DIRECTORY VERSION ICON" >&2; exit 2; }
build=$(realpath "$1") version=$2 icon=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/support/on_exit.sh"
source "$root/tests/e2e/lib.sh"

msi="$build/quorvane-$version-x64.msi"
folder="$build/msi/portable"
[ -f "$msi" ] || fail "no $msi; cmake --build --target msi makes it"
[ -d "$folder" ] || fail "no $folder, the folder the installer was made from"
command -v pgrep >/dev/null || fail "pgrep is not installed"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-msi.XXXXXX")
on_exit rm -rf "$WORK"
export QUORVANE_WINEPREFIX="$WORK/prefix"
export HOME="$WORK/home"
mkdir "$HOME"
# Whatever runs in the prefix ends with the test.
on_exit env WINEPREFIX="$QUORVANE_WINEPREFIX" wineserver -k
wine_run() {
    "$root/scripts/wine-run.sh" "$@"
}
# Unix path $1 as Windows sees it: drive Z: is the Unix root.
windows_path() {
    local path
    path=$(realpath "$1")
    printf 'Z:%s\n' "${path//\//\\}"
}

program_files="$QUORVANE_WINEPREFIX/drive_c/Program Files/Quorvane"
installed_exe='C:\Program Files\Quorvane\quorvane.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
publisher="The Quorvane contributors"

# msiexec OPTION PACKAGE-OR-CODE NAME: runs msiexec without any interface,
# its log in $WORK/NAME.log; returns msiexec's status.
msiexec() {
    local target=$2
    [ ! -f "$target" ] || target=$(windows_path "$target")
    wine_run msiexec "$1" "$target" /qn /l*v "$(windows_path "$WORK")\\$3.log"
}
show_log() {
    [ -f "$WORK/$1.log" ] || return 0
    echo "---- msiexec's log, $1 (end) ----" >&2
    tr -d '\0\r' <"$WORK/$1.log" | tail -n 30 >&2
}
install() {
    local status=0
    msiexec /i "$1" "$2" || status=$?
    if [ "$status" -ne 0 ]; then
        show_log "$2"
        fail "msiexec /i $(basename "$1") ended with status $status"
    fi
    note "msiexec /i $(basename "$1") ($2): installed"
}

# The installed programs named Quorvane, one "{PRODUCT-CODE}|||Quorvane" a
# line, as wine's uninstaller lists them (on standard error).
entries() {
    wine_run uninstaller --list 2>&1 >/dev/null | tr -d '\r' | grep '|||Quorvane$' || true
}
# Sets PRODUCT_CODE to the code of the one entry named Quorvane; $1 says
# when, as in "after the upgrade,".
one_entry() {
    local found count
    found=$(entries)
    count=$(grep -c . <<<"$found" || true)
    [ "$count" -eq 1 ] || fail "$1 the installed programs list $count entries named Quorvane: ${found//$'\n'/; }"
    PRODUCT_CODE=${found%%|||*}
}
# Prints the value named $2 of the uninstall entry of product $1.
entry_value() {
    wine_run reg query "$uninstall_key\\$1" | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
expect_entry_version() {
    local found
    found=$(entry_value "$PRODUCT_CODE" DisplayVersion)
    [ "$found" = "$1" ] || fail "$2 the entry's version is '$found', not $1"
}

# Fails unless Program Files\Quorvane holds exactly the files of folder $1,
# byte for byte; $2 says when.
expect_files() {
    [ -d "$program_files" ] || fail "$2 there is no C:\\Program Files\\Quorvane"
    (cd "$1" && find . -type f | sort) >"$WORK/expected.files"
    (cd "$program_files" && find . -type f | sort) >"$WORK/installed.files"
    if ! diff -u "$WORK/expected.files" "$WORK/installed.files" >&2; then
        fail "$2 C:\\Program Files\\Quorvane holds other files than $1"
    fi
    local file
    while IFS= read -r file; do
        cmp -s "$1/$file" "$program_files/$file" || fail "$2 the installed $file is not the one in $1"
    done <"$WORK/expected.files"
}

# Prints the Start-menu shortcut's path; fails unless there is exactly one.
# (Wine puts even a per-machine shortcut in the user's Start menu.)
shortcut() {
    local found
    found=$(find "$QUORVANE_WINEPREFIX/drive_c" -name Quorvane.lnk)
    [ -n "$found" ] || fail "there is no shortcut Quorvane.lnk"
    [ "$(grep -c . <<<"$found")" -eq 1 ] || fail "there are several shortcuts Quorvane.lnk: ${found//$'\n'/; }"
    [[ $found == */"Start Menu/Programs/Quorvane.lnk" ]] || fail "the shortcut is not in a Start menu: $found"
    printf '%s\n' "$found"
}

# read_shortcut LNK: prints the shell link's target (from its link
# information), working folder, arguments and icon, one "name=value" a line,
# as Windows reads them (MS-SHLLINK).
read_shortcut() {
    /usr/bin/python3 - "$1" <<'PYTHON' || fail "the shortcut $1 is no shell link Windows can read"
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:4] != b"L\0\0\0":
    sys.exit("not a shell link")
flags, = struct.unpack_from("<I", data, 0x14)
icon_index, = struct.unpack_from("<i", data, 0x38)
at = 0x4C
if flags & 0x1:  # HasLinkTargetIDList
    size, = struct.unpack_from("<H", data, at)
    at += 2 + size
target = ""
if flags & 0x2:  # HasLinkInfo
    size, _, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, at)
    def text(offset):
        return data[at + offset:data.index(b"\0", at + offset)].decode("cp1252")
    if info_flags & 0x1:
        target = text(base) + text(suffix)
    at += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count, = struct.unpack_from("<H", data, at)
        width = 2 if flags & 0x80 else 1
        raw = data[at + 2:at + 2 + count * width]
        # Wine counts the terminating zero too.
        strings[name] = raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
        at += 2 + count * width
print(f"target={target}")
print(f"working={strings.get('working', '')}")
print(f"arguments={strings.get('arguments', '')}")
print(f"icon={strings.get('icon', '')},{icon_index}")
PYTHON
}

# What a user sees of the installation, to compare before and after: each
# file's contents and the time of its last change, what the shortcut says,
# and the entries with their values. (Wine makes the shortcut anew on every
# run of the installer, with the folders' current times in it.)
snapshot() {
    (cd "$program_files" && find . -printf '%y %p %s %C@\n' | sort)
    (cd "$program_files" && find . -type f -exec sha256sum {} + | sort)
    read_shortcut "$(shortcut)"
    entries
    wine_run reg query "$uninstall_key\\$PRODUCT_CODE" | tr -d '\r'
}

# The older version: the same program, a LICENSE.txt of other words and a
# file that the newer version no longer has.
old="$WORK/old"
cp -a "$folder" "$old"
echo "The licence of an older version." >"$old/LICENSE.txt"
echo "Left from the older version." >"$old/older-only.txt"
cmake -D "QUORVANE_MSI_FOLDER=$old" -D QUORVANE_MSI_VERSION=0.9.0 \
    -D QUORVANE_MSI_TIME="$(date -u -d 2025-06-01 +%s)" \
    -D "QUORVANE_MSI_OUTPUT=$WORK/quorvane-0.9.0-x64.msi" -P "$root/cmake/WindowsInstaller.cmake" >/dev/null
note "made quorvane-0.9.0-x64.msi of $old"

install "$WORK/quorvane-0.9.0-x64.msi" install-0.9.0
one_entry "after installing 0.9.0,"
old_code=$PRODUCT_CODE
expect_entry_version 0.9.0 "after installing 0.9.0,"
expect_files "$old" "after installing 0.9.0,"

install "$msi" upgrade
one_entry "after the upgrade to $version,"
[ "$PRODUCT_CODE" != "$old_code" ] || fail "$version has the same product code as 0.9.0, $old_code"
expect_entry_version "$version" "after the upgrade,"
expect_files "$folder" "after the upgrade,"
note "upgraded: one entry, $version, $PRODUCT_CODE, the files of $folder"

# The files are those of the folder the ZIP archive holds too.
cmake --install "$build" --prefix "$WORK/portable" --component Runtime >/dev/null
(cd "$WORK/portable" && find . -type f -printf '%p %s\n' | sort) >"$WORK/portable.files"
(cd "$program_files" && find . -type f -printf '%p %s\n' | sort) >"$WORK/installed.sizes"
if ! diff -u "$WORK/portable.files" "$WORK/installed.sizes" >&2; then
    fail "the installed files are not those of the portable folder, by name and size"
fi
note "installed: $(wc -l <"$WORK/portable.files") files, those of the portable folder"

# The entry in the list of installed programs. Wine writes no DisplayIcon;
# the product's icon is in the product's own key, as Windows Installer keeps it.
wine_run reg query "$uninstall_key\\$PRODUCT_CODE" | tr -d '\r' >"$WORK/entry"
for name_value in "DisplayName=Quorvane" "DisplayVersion=$version" "Publisher=$publisher" \
    "UninstallString=MsiExec.exe /X$PRODUCT_CODE"; do
    name=${name_value%%=*} expected=${name_value#*=}
    found=$(sed -n "s/^ *$name *REG_[A-Z_]* *//p" "$WORK/entry")
    [ "$found" = "$expected" ] || fail "the entry's $name is '$found', not '$expected'"
    note "entry: $name = $found"
done
product_icon=$(wine_run reg query 'HKLM\Software\Classes\Installer\Products' /s | tr -d '\r' | awk '
    /^HKEY/ { key = $0 }
    /^ +ProductIcon +REG_SZ +/ { sub(/^ +ProductIcon +REG_SZ +/, ""); icon[key] = $0 }
    /^ +ProductName +REG_SZ +Quorvane$/ { quorvane = key }
    END { if (quorvane != "") print icon[quorvane] }')
[ -n "$product_icon" ] || fail "the product has no icon (ARPPRODUCTICON)"
product_icon_file=$(wine_run winepath -u "$product_icon" 2>/dev/null | tr -d '\r')
cmp -s "$icon" "$product_icon_file" || fail "the product's icon $product_icon is not the program's icon"
note "product icon: $product_icon, the program's icon"

# The Start-menu shortcut: the installed program, started in its own folder,
# with the program's icon.
lnk=$(shortcut)
read_shortcut "$lnk" >"$WORK/shortcut"
shortcut_field() {
    sed -n "s/^$1=//p" "$WORK/shortcut"
}
[ "$(shortcut_field target)" = "$installed_exe" ] \
    || fail "the shortcut points at '$(shortcut_field target)', not '$installed_exe'"
[ "$(shortcut_field working)" = 'C:\Program Files\Quorvane\' ] \
    || fail "the shortcut starts the program in '$(shortcut_field working)', not beside it"
[ -z "$(shortcut_field arguments)" ] || fail "the shortcut passes arguments: $(shortcut_field arguments)"
[ "$(shortcut_field icon)" = "$product_icon,0" ] \
    || fail "the shortcut's icon is '$(shortcut_field icon)', not the program's, $product_icon,0"
note "shortcut ${lnk#"$QUORVANE_WINEPREFIX/drive_c/"}: $(tr '\n' ' ' <"$WORK/shortcut")"

# Started through the shortcut, as the Start menu starts it: the installed
# program shows its window. Wine names a Windows process by its command line.
wine_run start /unix "$lnk" >"$WORK/start.log" 2>&1 || fail "wine could not start the shortcut: $(cat "$WORK/start.log")"
deadline=$((SECONDS + E2E_WAIT))
until pid=$(pgrep -f -x 'C:\\Program Files\\Quorvane\\quorvane\.exe'); do
    [ "$SECONDS" -lt "$deadline" ] || fail "the shortcut started no $installed_exe within $E2E_WAIT s"
    sleep 0.1
done
[ "$(grep -c . <<<"$pid")" -eq 1 ] || fail "more than one $installed_exe runs: ${pid//$'\n'/ }"
wid=$(helper wait-window "$pid" "$E2E_WAIT" --title Quorvane) || fail "the program started through the shortcut showed no window"
note "started through the shortcut: process $pid, window $wid titled Quorvane"
helper close "$wid"
wait_exit "$pid" "$E2E_EXIT_WAIT" || fail "the program still runs $E2E_EXIT_WAIT s after WM_DELETE_WINDOW"

# The installed program opens an entry's link on a double-click.
cat >"$WORK/installed-quorvane.sh" <<SCRIPT
#!/bin/sh
unset WINEPATH QT_QPA_PLATFORM
exec "$root/scripts/wine-run.sh" -- '$installed_exe' "\$@"
SCRIPT
chmod +x "$WORK/installed-quorvane.sh"
bash "$root/tests/e2e/open_links.sh" "$WORK/installed-quorvane.sh" | sed 's/^/   open_links: /' \
    || fail "the installed program did not open links as it should (open_links)"

# A program rebuilt at the same version is another product, which replaces
# its twin; the installer of this build, installed again, replaces that.
code=$PRODUCT_CODE
twin="$WORK/twin"
cp -a "$folder" "$twin"
echo "The licence of a rebuilt $version." >"$twin/LICENSE.txt"
cmake -D "QUORVANE_MSI_FOLDER=$twin" -D "QUORVANE_MSI_VERSION=$version" \
    -D QUORVANE_MSI_TIME="$(date -u -d 2026-12-14 +%s)" \
    -D "QUORVANE_MSI_OUTPUT=$WORK/rebuilt/quorvane-$version-x64.msi" -P "$root/cmake/WindowsInstaller.cmake" >/dev/null
install "$WORK/rebuilt/quorvane-$version-x64.msi" rebuilt
one_entry "after installing a rebuilt $version,"
[ "$PRODUCT_CODE" != "$code" ] || fail "the rebuilt $version has the same product code, $code"
expect_files "$twin" "after installing a rebuilt $version,"
install "$msi" back
one_entry "after installing $version over its rebuilt twin,"
[ "$PRODUCT_CODE" = "$code" ] || fail "$version is now $PRODUCT_CODE, not $code"
expect_files "$folder" "after installing $version over its rebuilt twin,"
note "a rebuilt $version replaced $version, and $version it: one entry each time"

# The same version again changes nothing; an older one is refused.
snapshot >"$WORK/before"
install "$msi" reinstall
one_entry "after installing $version again,"
snapshot >"$WORK/after"
if ! diff -u "$WORK/before" "$WORK/after" >&2; then
    fail "installing $version again changed the installation"
fi
note "installing $version again changed nothing"
status=0
msiexec /i "$WORK/quorvane-0.9.0-x64.msi" downgrade || status=$?
[ "$status" -ne 0 ] || fail "msiexec installed 0.9.0 over $version"
snapshot >"$WORK/after"
if ! diff -u "$WORK/before" "$WORK/after" >&2; then
    fail "the refused downgrade changed the installation"
fi
note "0.9.0 over $version: refused (status $status), nothing changed"

# The entry's own uninstall command, without an interface.
uninstall=$(entry_value "$PRODUCT_CODE" UninstallString)
[[ $uninstall == "MsiExec.exe /X{"*"}" ]] || fail "the uninstall command is '$uninstall'"
status=0
msiexec /x "${uninstall#MsiExec.exe /X}" uninstall || status=$?
if [ "$status" -ne 0 ]; then
    show_log uninstall
    fail "msiexec /x ended with status $status"
fi
if [ -e "$program_files" ]; then
    left=$(cd "$program_files" && find . -mindepth 1 | sort | paste -sd ' ')
    fail "after msiexec /x, C:\\Program Files\\Quorvane is still there${left:+, holding $left}"
fi
left=$(find "$QUORVANE_WINEPREFIX/drive_c" -name Quorvane.lnk)
[ -z "$left" ] || fail "after msiexec /x, the shortcut is still there: $left"
[ -z "$(entries)" ] || fail "after msiexec /x, the installed programs still list $(entries)"
if wine_run reg query "$uninstall_key\\$PRODUCT_CODE" >/dev/null 2>&1; then
    fail "after msiexec /x, the registry still has $uninstall_key\\$PRODUCT_CODE"
fi
products=$(wine_run reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null || true)
if grep 'ProductName.*Quorvane' >/dev/null <<<"$products"; then
    fail "after msiexec /x, Windows Installer still knows a product named Quorvane"
fi
note "msiexec /x: no files, no folder, no shortcut, no entry left"
