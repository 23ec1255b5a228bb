#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer (`cmake --build --preset windows --target
# msi`) as a user would, with msiexec in a wine prefix of its own, and checks
# what it leaves:
# - an older version's installer (0.9.0, made here from the same folder with
#   a changed LICENSE.txt and one file more) installs; the installer of
#   VERSION over it leaves one entry among the installed programs, at VERSION,
#   and in Program Files\Quorvane exactly the files of the portable folder;
# - the installer's tables give every file and folder a valid short name, each
#   file with a version record its version, and the shortcut a component of
#   its own whose key path is a value under HKCU (msiinfo);
# - on a Windows older than 10 1809 (a prefix of its own set to Windows 7 by
#   winecfg, build 7601) the installer refuses, saying why, and installs
#   nothing;
# - the entry names Quorvane, VERSION, The Quorvane contributors, the
#   program's icon, a command that uninstalls it, the homepage, the bug
#   tracker, a contact, a comment and the folder it is installed in;
# - the Start-menu shortcut Quorvane points at the installed quorvane.exe and
#   shows the program's icon; started through it, the program shows its
#   window; a double-click on an entry of the installed program reaches the
#   opener (the end-to-end scenario open_links);
# - a rebuilt VERSION (another LICENSE.txt) replaces VERSION, and VERSION
#   it; installing VERSION again changes nothing; the older installer is
#   refused;
# - the entry's uninstall command leaves nothing of the program: no files, no
#   folder, no shortcut, no entry, no value under HKCU.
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

# The tables as Windows Installer reads them, one tab-separated row a line
# after msiinfo's three lines of column names, types and the table's name.
table() {
    local rows
    rows=$(msiinfo export "$msi" "$1") || fail "msiinfo could not read the table $1"
    tr -d '\r' <<<"$rows" | tail -n +4
}
command -v msiinfo >/dev/null || fail "msiinfo (msitools) is not installed"
table File >"$WORK/File.table"
table Directory >"$WORK/Directory.table"
table Component >"$WORK/Component.table"
table Shortcut >"$WORK/Shortcut.table"
table Registry >"$WORK/Registry.table"
/usr/bin/python3 - "$WORK" "$folder" <<'PYTHON' || fail "the installer's tables are not as Windows Installer expects them"
import os, re, struct, subprocess, sys
work, folder = sys.argv[1:]
def rows(name):
    return [line.split("\t") for line in open(f"{work}/{name}.table").read().splitlines() if line]
valid = re.compile(r"^[A-Za-z0-9_~!#$%&()@-]{1,8}(\.[A-Za-z0-9_~!#$%&()@-]{1,3})?$")
def short_and_long(name, what):
    short, _, long = name.rpartition("|")
    short = short or long
    if not valid.match(short):
        sys.exit(f"{what} {name!r}: no valid short name (ICE03)")
    return short.upper(), long
directories = {}
for row in rows("Directory"):
    identifier, parent, name = row[0], row[1], row[2]
    directories[identifier] = (parent, name)
    if parent and name not in (".", "SourceDir"):
        short_and_long(name, "the folder")
def path(identifier):
    parent, name = directories[identifier]
    if identifier == "INSTALLDIR":
        return ""
    return os.path.join(path(parent), name.rpartition("|")[2])
components = {row[0]: row for row in rows("Component")}
shorts = {}
versions = 0
for row in rows("File"):
    _, component, name, _, version = row[:5]
    short, long = short_and_long(name, "the file")
    directory = components[component][2]
    if short in shorts.setdefault(directory, set()):
        sys.exit(f"{long}: its short name {short} is taken in its folder")
    shorts[directory].add(short)
    relative = os.path.join(path(directory), long)
    # The file's own version record, read with wrestool (type 16), is what
    # the table has to say.
    record = subprocess.run(["wrestool", "-x", "--raw", "--type=16", os.path.join(folder, relative)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    expected = ""
    at = record.find(struct.pack("<I", 0xFEEF04BD))
    if at >= 0:
        most, least = struct.unpack_from("<2I", record, at + 8)
        expected = f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"
        versions += 1
    if version != expected:
        sys.exit(f"{relative}: File.Version is {version!r}, its version record says {expected!r}")
    print(f"-- File {relative}: {name}, version {version or '(none)'}")
if versions < 5:
    sys.exit(f"only {versions} files carry a version record; quorvane.exe and Qt's four do")
shortcuts = rows("Shortcut")
if len(shortcuts) != 1:
    sys.exit(f"{len(shortcuts)} shortcuts, not one")
component = components[shortcuts[0][3]]
registry = {row[0]: row for row in rows("Registry")}
key_path = component[5]
# Attribute 4: the key path is a registry value; root 1 is HKCU.
if not int(component[3]) & 4 or key_path not in registry or registry[key_path][1] != "1":
    sys.exit(f"the shortcut's component {component[0]} has no HKCU key path (ICE43): {component}")
if any(row[1] == component[0] for row in rows("File")):
    sys.exit(f"the shortcut's component {component[0]} holds files too")
print(f"-- Shortcut {shortcuts[0][2]}: component {component[0]}, key path HKCU\\{registry[key_path][2]}\\{registry[key_path][3]}")
PYTHON
note "tables: short names, file versions and the shortcut's HKCU key path as checked above"

# A Windows too old for the program: wine set to Windows 7 says build 7601.
build_number_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
build_number() {
    wine_run reg query "$build_number_key" /v CurrentBuildNumber | tr -d '\r' \
        | sed -n 's/^ *CurrentBuildNumber *REG_SZ *//p'
}
on_exit env WINEPREFIX="$WORK/windows-7" wineserver -k
(
    export QUORVANE_WINEPREFIX="$WORK/windows-7"
    wine_run winecfg /v win7 || fail "winecfg /v win7 failed"
    found=$(build_number)
    [ "$found" = 7601 ] || fail "after winecfg /v win7 the build number is '$found', not 7601"
    # Windows Installer tells why in a message box, which under wine only an
    # installation with an interface shows (/qb); wine's trace of message
    # boxes gives its text.
    message="Quorvane needs Windows 10 version 1809 (build 17763) or later."
    : >"$WORK/windows-7.trace"
    WINEDEBUG=trace+msgbox wine_run msiexec /i "$(windows_path "$msi")" /qb \
        /l*v "$(windows_path "$WORK")\\windows-7.log" 2>"$WORK/windows-7.trace" &
    installer=$!
    deadline=$((SECONDS + E2E_WAIT))
    until grep -F "trace:msgbox:MSGBOX_OnInit L\"$message\"" "$WORK/windows-7.trace" >/dev/null; do
        if ! kill -0 "$installer" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            show_log windows-7
            fail "on Windows 7 the installer showed no box saying '$message': $(grep msgbox "$WORK/windows-7.trace" || true)"
        fi
        sleep 0.1
    done
    # The box belongs to another process than the one started here.
    until box=$(xdotool search --onlyvisible --name '^Install Failed$' 2>/dev/null); do
        [ "$SECONDS" -lt "$deadline" ] || fail "the installer's box 'Install Failed' is not on the screen"
        sleep 0.1
    done
    [ "$(grep -c . <<<"$box")" -eq 1 ] || fail "several boxes 'Install Failed': ${box//$'\n'/ }"
    helper close "$box"
    status=0
    wait "$installer" || status=$?
    [ "$status" -ne 0 ] || fail "the installer installed on Windows 7 (build $found)"
    [ ! -e "$QUORVANE_WINEPREFIX/drive_c/Program Files/Quorvane" ] \
        || fail "the refused installer left C:\\Program Files\\Quorvane on Windows 7"
    note "Windows 7 (build $found): refused, status $status, '$message'"
    # Its wine server goes now, not with the test.
    env WINEPREFIX="$QUORVANE_WINEPREFIX" wineserver -k || true
)
found=$(build_number)
[ "$found" -ge 17763 ] || fail "this prefix's Windows is build '$found', older than the program needs"
note "this prefix: build $found"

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
for file in LICENSE.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.0.txt licenses/GPL-3.0.txt; do
    [ -s "$program_files/$file" ] || fail "C:\\Program Files\\Quorvane holds no $file"
done
note "installed with the program: LICENSE.txt, THIRD-PARTY-NOTICES.txt, licenses/"

# The entry in the list of installed programs. Wine writes no DisplayIcon;
# the product's icon is in the product's own key, as Windows Installer keeps it.
wine_run reg query "$uninstall_key\\$PRODUCT_CODE" | tr -d '\r' >"$WORK/entry"
for name_value in "DisplayName=Quorvane" "DisplayVersion=$version" "Publisher=$publisher" \
    "UninstallString=MsiExec.exe /X$PRODUCT_CODE" \
    "URLInfoAbout=https://github.com/quorvane/quorvane" \
    "HelpLink=https://github.com/quorvane/quorvane/issues" \
    "Contact=$publisher" \
    "Comments=Opens a catalogue of open-source repositories in the web browser" \
    'InstallLocation=C:\Program Files\Quorvane\'; do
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
shortcut_value=$(wine_run reg query 'HKCU\Software\Quorvane' /v StartMenuShortcut | tr -d '\r' \
    | sed -n 's/^ *StartMenuShortcut *REG_DWORD *//p')
[ "$shortcut_value" = 0x1 ] || fail "HKCU\\Software\\Quorvane holds no StartMenuShortcut of 1, the shortcut's key path ('$shortcut_value')"
note "HKCU\\Software\\Quorvane: StartMenuShortcut = $shortcut_value"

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
if wine_run reg query 'HKCU\Software\Quorvane' >/dev/null 2>&1; then
    fail "after msiexec /x, HKCU\\Software\\Quorvane is still there"
fi
note "msiexec /x: no files, no folder, no shortcut, no entry, no HKCU value left"
