#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A link reaches a real browser by the desktop's own way, the one the stand-in
# opener of the other tests takes the place of. With Debian's firefox-esr made
# the default web browser by xdg-settings, in a home of its own, a
# double-click on the first entry of the installed program, and then a click
# on the link label, each start one firefox-esr, from xdg-open, which got the
# link, as the browser's desktop file says, with exactly that link as its one
# argument, as the two processes' own command lines in /proc show; its window
# then comes to show a page. A second start of the browser would hand its link
# to the first and end at once: each click meets no browser running, and the
# browser is ended after each. Everything runs on a session bus of its own,
# and no browser is left running.
#
# It sets the default browser of the user it runs as, so it runs inside the
# throwaway system of tests/package/fresh_install.sh, as root, once the
# package and the lists e2e and browser of scripts/deps.sh are installed:
#
#   bash tests/package/real_browser.sh /usr/bin/quorvane
set -euo pipefail
if [ "${QUORVANE_SESSION_BUS:-}" != 1 ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed" >&2; exit 1; }
    # The bus talks on the standard error it is given, which goes to a log,
    # shown when the check fails; the script's own goes on as descriptor 3.
    bus_log=$(mktemp "${TMPDIR:-/tmp}/quorvane-session-bus.XXXXXX")
    status=0
    QUORVANE_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@" 3>&2 2>"$bus_log" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "---- session bus ----" >&2
        tail -n 40 "$bus_log" >&2
    fi
    rm -f "$bus_log"
    exit "$status"
fi
exec 2>&3 3>&-
session_bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/../e2e/lib.sh"
[ "${QUORVANE_IN_DEBIAN:-}" = 1 ] || fail "this sets the default browser; run it through fresh_install.sh"
read_catalog
prepare_run real-browser "${1:-}" Xvfb xdotool setpriv xdg-open xdg-settings

browser_id=firefox-esr.desktop
desktop_file=/usr/share/applications/$browser_id
[ -f "$desktop_file" ] || fail "$desktop_file is not there: firefox-esr is not installed"
# What the desktop file starts: the first word of its first Exec line, that of
# the entry itself rather than of one of its actions.
browser=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop_file" | head -n 1)
[ -x "$browser" ] || fail "$desktop_file starts '$browser', which is no executable"
browser_file=$(realpath "$browser")
opener=$(command -v xdg-open)
# xdg-open is a shell script: it runs as the interpreter its first line names,
# with its own path and then its arguments.
opener_interpreter=$(sed -n '1s/^#! *\([^ ]*\).*/\1/p' "$opener")
[ -n "$opener_interpreter" ] || fail "$opener is no script; its first line is $(head -n 1 "$opener")"

# The default browser is a setting of the user's own, kept in the home, in
# ~/.config, which a home that a desktop session has been through holds.
# Without it, the xdg-mime of xdg-utils 1.2.1 (Debian 13) loses the first
# type it is to set, as it writes the file before it makes the folder, and
# xdg-settings reports success all the same.
export HOME="$WORK/home"
mkdir -m 700 "$HOME" "$HOME/.config"
unset XDG_CONFIG_HOME XDG_DATA_HOME BROWSER
if ! env -u DISPLAY xdg-settings set default-web-browser "$browser_id" 2>"$WORK/xdg-settings.log" \
    || [ -s "$WORK/xdg-settings.log" ]; then
    cat "$WORK/xdg-settings.log" >&2
    fail "xdg-settings could not make $browser_id the default web browser"
fi
# Debian's own lists name firefox-esr for web addresses as well, when it is
# the only browser: only the user's file tells that the setting was made.
grep -qx "x-scheme-handler/https=$browser_id" "$HOME/.config/mimeapps.list" \
    || fail "after xdg-settings set, ~/.config/mimeapps.list names no $browser_id for https addresses"
default=$(env -u DISPLAY xdg-settings get default-web-browser)
[ "$default" = "$browser_id" ] || fail "xdg-settings has '$default' as the default web browser, not $browser_id"
note "default web browser: $default, which starts $browser"

# Pids of the processes that run the browser, its content processes among
# them.
browser_processes() {
    local entry
    for entry in /proc/[0-9]*; do
        [ "$entry/exe" -ef "$browser_file" ] && echo "${entry#/proc/}"
    done
    return 0
}

parent_of() {
    local stat fields
    read -r stat <"/proc/$1/stat" || return 1
    # The fields after the command's name, which may hold blanks and brackets.
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[1]}"
}

# Pids of the browsers themselves: the processes of the browser that no
# process of the browser started.
browser_pids() {
    local pid parent
    for pid in $(browser_processes); do
        parent=$(parent_of "$pid" 2>/dev/null) || continue
        [ "/proc/$parent/exe" -ef "$browser_file" ] || echo "$pid"
    done
}

# The arguments of process $1, each quoted, for messages.
arguments_of() {
    local arguments quoted
    mapfile -d '' -t arguments <"/proc/$1/cmdline" || true
    quoted=$(printf "'%s' " "${arguments[@]}")
    echo "${quoted% }"
}

# Ends every browser, and waits until its content processes and the openers
# that started it have ended too.
end_browser() {
    local pid deadline=$((SECONDS + E2E_EXIT_WAIT))
    for pid in $(browser_pids); do
        kill -TERM "$pid" 2>/dev/null
    done
    while [ -n "$(browser_processes)" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.05
    done
    for pid in $(browser_processes); do
        kill -KILL "$pid" 2>/dev/null
    done
    helper wait-no-process "$opener" "$E2E_WAIT"
}
on_exit end_browser

start_xserver "$WORK" "$E2E_WAIT" || fail "no X server"
note "X server on $DISPLAY"
# As in a desktop session, the program and what it starts share its bus.
export DBUS_SESSION_BUS_ADDRESS=$session_bus
unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
xdotool mousemove 0 0

# expect_browser WHAT LINK: after the action WHAT, one browser runs, started
# with LINK alone by xdg-open, which got that same link, and it shows a
# window; then it is ended.
expect_browser() {
    local what=$1 link=$2 deadline=$((SECONDS + E2E_WAIT)) start=${EPOCHREALTIME/./} pids
    mapfile -t pids < <(browser_pids)
    until [ ${#pids[@]} -gt 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no $browser started within $E2E_WAIT s of $what"
        sleep 0.05
        mapfile -t pids < <(browser_pids)
    done
    local pid=${pids[0]} took=$(((${EPOCHREALTIME/./} - start) / 1000))
    local window
    window=$(helper wait-window "$pid" "$E2E_WAIT") || fail "the browser started by $what put up no window"
    mapfile -t pids < <(browser_pids)
    [ ${#pids[@]} -eq 1 ] || fail "$what started ${#pids[@]} browsers, not one: pids ${pids[*]}"
    [ "${pids[0]}" = "$pid" ] || fail "the browser started by $what ended, and another one runs"

    if ! cmp -s <(printf '%s\0' "$browser" "$link") "/proc/$pid/cmdline"; then
        fail "after $what the browser runs as $(arguments_of "$pid"), not as '$browser' '$link'"
    fi
    local parent
    parent=$(parent_of "$pid")
    if ! cmp -s <(printf '%s\0' "$opener_interpreter" "$opener" "$link") "/proc/$parent/cmdline"; then
        fail "after $what the browser was started by $(arguments_of "$parent"), not by '$opener' '$link'"
    fi
    note "$what: within $took ms $(arguments_of "$pid") started by $(arguments_of "$parent")"
    # The window opens with the browser's bare name as its title; a page,
    # even one saying it could not be loaded, puts its own title in front.
    local title
    deadline=$((SECONDS + E2E_WAIT))
    until title=$(helper title "$window") && [ "$title" != "Mozilla Firefox" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the browser started by $what showed no page within $E2E_WAIT s"
        sleep 0.1
    done
    note "its window shows '$title'"
    end_browser
    [ -z "$(browser_processes)" ] || fail "the browser started by $what still runs after TERM and KILL"
}

report_row 1
start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"
[ -z "$(browser_pids)" ] || fail "a browser runs before any link was opened"

click_at "$ROW_X" "$ROW_Y" "$wid" 2
expect_browser "the double-click on the first entry" "$FIRST_LINK"

click_at "$LABEL_X" "$LABEL_Y" "$wid"
expect_browser "the click on the link label" "$LABEL_TARGET"

close_and_expect_success "$wid"
