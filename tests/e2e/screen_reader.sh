#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program through Orca, as a blind user hears it: Orca runs on
# the X server beside a window manager, with speech turned off and its debug
# log kept, which holds a "SPEECH OUTPUT" line for everything it would say.
# A keyboard walk over every view style and the chooser: each key must make
# Orca say the one thing that changed, once: the entry picked (its
# description, then its link) on every move, the first one after start-up and
# after each switch included, and the style on every change of the chooser,
# whichever key made it.
source "$(dirname "$0")/lib.sh"
read_catalog
# The walk moves between the first and the last entry; with one entry those
# moves change nothing, and Orca rightly says nothing.
if [ "$CATALOG_LINES" -lt 2 ]; then
    echo "skipped: the catalogue $E2E_CATALOG has a single entry"
    exit 77
fi
e2e_begin "$@"
command -v orca >/dev/null || fail "orca is not installed"
command -v openbox >/dev/null || fail "openbox is not installed"
start_accessibility

# Orca follows the window manager's idea of the active window.
# Each in a process group of its own, which the cleanup ends as a whole, and
# killed should the test itself be killed outright.
setsid setpriv --pdeathsig KILL openbox >"$WORK/openbox.log" 2>&1 &
SERVICE_GROUPS+=($!)
orca_log="$WORK/orca.log"
mkdir -m 700 "$WORK/orca"
# Orca writes its debug log through a buffer, which would hold back what it
# said until more came; written to a terminal, it goes out line by line.
# script runs its command through a shell: the scratch folder's name is
# quoted for it, whatever TMPDIR holds.
# Orca looks for the other Orcas of its user with pgrep, and kills them
# (--replace) or will not start: tests side by side, as the legs of the
# release run are, whose systems' processes this machine sees, would kill
# each other's Orca. This Orca's pgrep looks only within its own session,
# which script makes for it.
mkdir "$WORK/orca-bin"
printf '#!/bin/sh\nexec /usr/bin/pgrep --session 0 "$@"\n' >"$WORK/orca-bin/pgrep"
chmod 755 "$WORK/orca-bin/pgrep"
printf -v orca_command '%q ' env "PATH=$WORK/orca-bin:$PATH" setpriv --pdeathsig KILL orca --replace \
    --user-prefs "$WORK/orca" --debug-file=/dev/stdout --disable speech
setsid setpriv --pdeathsig KILL script --quiet --flush --command "$orca_command" \
    "$orca_log" >"$WORK/orca.out" 2>&1 </dev/null &
SERVICE_GROUPS+=($!)

# spoken FROM: what Orca said after line FROM of its log, a line each, less
# the echo of the keys pressed (with a blank after it in Orca 43, without in
# later ones) and the hint that the chooser opens a list, which later Orcas
# add to its name.
spoken() {
    tail -n +"$(($1 + 1))" "$orca_log" \
        | sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\s*{.*$/\1/p" \
        | grep -vE '^((left |right )?shift|tab|[a-z]) ?$|^opens popup$' || true
}

# Waits until Orca has said something after line $1 of its log and then has
# handled every event for a second and a half; Orca takes its time on a busy
# machine, and a key's events reach it one after the other.
settle() {
    local from=$1 deadline=$((SECONDS + E2E_WAIT)) size quiet_since now
    until [ -n "$(spoken "$from")" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 0
        sleep 0.1
    done
    size=$(stat -c %s "$orca_log")
    quiet_since=${EPOCHREALTIME/./}
    while :; do
        sleep 0.1
        now=$(stat -c %s "$orca_log")
        if [ "$now" != "$size" ]; then
            size=$now
            quiet_since=${EPOCHREALTIME/./}
        elif [ $((${EPOCHREALTIME/./} - quiet_since)) -ge 1500000 ]; then
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not fall quiet within $E2E_WAIT s"
    done
}

log_lines() {
    awk 'END { print NR }' "$orca_log"
}

# What Orca did after line $1 of its log, for a failure's report: the events
# it took, the keys, what it said and what it passed over.
orca_since() {
    echo "---- Orca after the key ----" >&2
    tail -n +"$(($1 + 1))" "$orca_log" \
        | grep -E 'Dequeued|SPEECH OUTPUT|event_string|gnor|bsolete|ERROR' | tail -n 80 >&2 || true
    echo "---- the end of Orca's log ----" >&2
    tail -n 40 "$orca_log" | cut -c1-300 >&2
}

# listen KEY: presses KEY and puts what Orca said about it in "heard" and the
# log line it started from in "from".
listen() {
    from=$(log_lines)
    helper press "$1"
    settle "$from"
    mapfile -t heard < <(spoken "$from")
    note "$1: $(printf "'%s' " "${heard[@]}")"
}

# hear KEY LINE...: presses KEY and expects Orca to say exactly the LINEs, in
# that order, and nothing else. A LINE in slashes is a pattern (grep -E).
hear() {
    local key=$1 from heard line i
    shift
    listen "$key"
    # A first LINE marked with "?" may go unsaid: Orca 43 names the chooser's
    # list as it moves into it, later releases do not.
    if [[ ${1:-} == '?'* ]]; then
        if [ ${#heard[@]} -lt $# ]; then shift; else set -- "${1:1}" "${@:2}"; fi
    fi
    [ ${#heard[@]} -eq $# ] || { orca_since "$from"; fail "after $key Orca said ${#heard[@]} things, not $#: $(printf "'%s' " "${heard[@]}")"; }
    i=0
    for line in "$@"; do
        if [[ $line == /*/ ]]; then
            grep -qE "^${line:1:-1}\$" <<<"${heard[$i]}" \
                || fail "after $key Orca said '${heard[$i]}', not ${line}"
        else
            # Orca releases differ in the full stops they end a line with.
            [ "${heard[$i]%.}" = "${line%.}" ] || fail "after $key Orca said '${heard[$i]}', not '$line'"
        fi
        i=$((i + 1))
    done
}

# hear_text KEY PATTERN: presses KEY and expects what Orca says, its lines
# joined by a blank and without their full stops, to match PATTERN (grep -E)
# whole: for speech that Orca releases split into lines differently.
hear_text() {
    local key=$1 pattern=$2 from heard text
    listen "$key"
    text=$(printf '%s\n' "${heard[@]%.}" | paste -sd ' ')
    grep -qE "^${pattern}\$" <<<"$text" || { orca_since "$from"; fail "after $key Orca said '$text', not /$pattern/"; }
}

# Orca says a link with its full stop; a description ending in one keeps it.
said() {
    printf '%s\n' "${1%.}."
}

# Orca is ready once it has set out to listen for events.
deadline=$((SECONDS + E2E_WAIT))
until grep -q 'EVENT MANAGER: Activated' "$orca_log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not start: $(tail -n 5 "$WORK/orca.out")"
    sleep 0.1
done
note "Orca is listening"

from=$(log_lines)
start_program
wid=$(main_window)
settle "$from"
mapfile -t heard < <(spoken "$from")
note "start: $(printf "'%s' " "${heard[@]}")"
printf '%s\n' "${heard[@]}" | grep -qxE 'Catalogue\.?' || fail "Orca did not read the list at start-up"

first=("$(said "$FIRST_DESCRIPTION")" "$(said "$FIRST_LINK")")
last=("$(said "$LAST_DESCRIPTION")" "$(said "$LAST_LINK")")
[ -n "$FIRST_DESCRIPTION" ] || first=("${first[1]}")
[ -n "$LAST_DESCRIPTION" ] || last=("${last[1]}")
# The first pick after the chooser takes the focus moves Orca into its list of
# styles, which it names once.
styles='?/List with 4 items\.?/'
# Back to the list from the chooser: its name, and what it is; Orca 43 says
# them apart, later releases in one breath.
list_again='Catalogue (List|table) with .*'

note "Report"
hear Down "${first[@]}"
hear End "${last[@]}"
hear Home "${first[@]}"
note "the chooser, closed"
hear Tab '/View style: combo box.*/'
hear Up "$styles" '/List\.?/'
note "List"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Home "${first[@]}"
hear Tab '/View style: combo box.*/'
hear Up "$styles" '/SmallIcon\.?/'
note "SmallIcon"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Tab '/View style: combo box.*/'
hear Home "$styles" '/Icon\.?/'
note "Icon"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Home "${first[@]}"
note "every key of the chooser"
hear Tab '/View style: combo box.*/'
hear End "$styles" '/Report\.?/'
hear Home '/Icon\.?/'
hear Down '/SmallIcon\.?/'
hear l '/List\.?/'
hear Down '/Report\.?/'
note "Report again"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"

close_and_expect_success "$wid"
