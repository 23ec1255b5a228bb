#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user of a new system has it: installed with
# `apt-get install ./quorvane_….deb` into a minimal system of the release it
# was built for, with what its Depends and Recommends bring, as apt installs
# by default; Qt's Wayland platform among them; started on a private
# X server, where a double-click on the first entry reaches the stand-in opener;
# then, with Debian's firefox-esr installed and made the default browser, the
# entry and the link label reach firefox-esr itself through xdg-open
# (real_browser.sh), and nothing that check started outlives it; then purged,
# leaving no file of the package behind.
#
# It installs into the system it runs in, so it runs only inside the throwaway
# system that scripts/in-debian.sh makes:
#
#   QUORVANE_DEB=build/package/quorvane_….deb bash scripts/in-debian.sh trixie \
#       bash tests/package/fresh_install.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Sets PROCESSES to the pid and arguments of every process of this system but
# this script, its first process, to which whatever a check leaves running
# falls. Read with builtins alone, so that no process of the script's own runs
# meanwhile; ended ones waiting to be reaped have no arguments left.
declare -A PROCESSES
read_processes() {
    local entry arguments
    PROCESSES=()
    for entry in /proc/[0-9]*; do
        [ "${entry#/proc/}" != $$ ] || continue
        mapfile -d '' -t arguments 2>/dev/null <"$entry/cmdline" || continue
        [ ${#arguments[@]} -eq 0 ] || PROCESSES[${entry#/proc/}]="${arguments[*]}"
    done
}

[ "${QUORVANE_IN_DEBIAN:-}" = 1 ] || fail "this installs into the system it runs in; run it through scripts/in-debian.sh"
deb=${QUORVANE_DEB:-}
[ -f "$deb" ] || fail "QUORVANE_DEB names no package: '$deb'"
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
echo "-- $(basename "$deb") into a minimal Debian $release"

apt-get update -qq
# The package alone, as a user installs it: what it depends on and what it
# recommends.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >/tmp/install.log 2>&1 \
    || { cat /tmp/install.log >&2; fail "apt-get install of the package failed"; }
[ "$(dpkg-query -W -f='${Status}' quorvane)" = 'install ok installed' ] || fail "quorvane is not installed"
missing=$(ldd /usr/bin/quorvane | grep 'not found' || true)
[ -z "$missing" ] || fail "the installed program lacks libraries its Depends should bring: $missing"
plugin=$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)
[ -n "$plugin" ] || fail "no Qt platform plugin for X11 came with the package's Depends"
[ "$(dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null)" = 'install ok installed' ] \
    || fail "qt6-wayland, which the package recommends, was not installed with it"
plugin=$(find /usr/lib -path '*/qt6/plugins/platforms/libqwayland-generic.so' -print -quit)
[ -n "$plugin" ] || fail "no Qt platform plugin for Wayland came with the package's Recommends"
mapfile -t files < <(dpkg-query -L quorvane)
echo "-- installed: $(dpkg-query -W -f='${Version}, ${Installed-Size} KiB' quorvane), ${#files[@]} paths"

# Only now what the test drives the program with.
ensure_packages "${e2e_packages[@]}" >/tmp/e2e-packages.log 2>&1 \
    || { cat /tmp/e2e-packages.log >&2; fail "the test's own packages could not be installed"; }
# The package carries the catalogue the sources ship.
E2E_CATALOG=resources/catalog.txt bash tests/e2e/open_links.sh /usr/bin/quorvane

# Then the same links through xdg-open to a real browser.
start=$SECONDS
ensure_packages "${browser_packages[@]}" >/tmp/browser-packages.log 2>&1 \
    || { cat /tmp/browser-packages.log >&2; fail "the browser and its session bus could not be installed"; }
echo "-- $(dpkg-query -W -f='${Package} ${Version}' firefox-esr) installed in $((SECONDS - start)) s"
read_processes
running_before=" ${!PROCESSES[*]} "
E2E_CATALOG=resources/catalog.txt bash tests/package/real_browser.sh /usr/bin/quorvane
# The browser, and the bus it ran on with whatever that started, end with the
# check.
deadline=$((SECONDS + 10))
while :; do
    read_processes
    outlived=
    for pid in "${!PROCESSES[@]}"; do
        [[ $running_before == *" $pid "* ]] || outlived+=" [$pid: ${PROCESSES[$pid]}]"
    done
    [ -n "$outlived" ] || break
    [ "$SECONDS" -lt "$deadline" ] || fail "processes outlived the check of the real browser:$outlived"
    sleep 0.1
done

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quorvane >/tmp/purge.log 2>&1 \
    || { cat /tmp/purge.log >&2; fail "apt-get purge quorvane failed"; }
status=$(dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after the purge, dpkg has quorvane as $status"
left=()
for path in "${files[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Folders such as /usr/share/applications belong to other packages too.
    [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "the purge left files of the package behind: ${left[*]}"
echo "-- purged: none of its ${#files[@]} paths left but folders other packages share"
