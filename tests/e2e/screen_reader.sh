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
printf -v orca_command '%q ' setpriv --pdeathsig KILL orca --replace --user-prefs "$WORK/orca" \
    --debug-file=/dev/stdout --disable speech
setsid setpriv --pdeathsig KILL script --quiet --flush --command "$orca_command" \
    "$orca_log" >"$WORK/orca.out" 2>&1 </dev/null &
SERVICE_GROUPS+=($!)

# spoken FROM TO: what Orca said on lines FROM+1 to TO of its log, a line
# each, less the echo of the keys pressed (with a blank after it in Orca 43,
# without in later ones) and the hint that the chooser opens a list, which
# later Orcas add to its name.
spoken() {
    [ "$2" -gt "$1" ] || return 0
    sed -n "$(($1 + 1)),$2{s/^.* - SPEECH OUTPUT: '\(.*\)'\s*{.*$/\1/p};$2q" "$orca_log" \
        | grep -vE '^((left |right )?shift|tab|[a-z]) ?$|^opens popup$' || true
}

# The lines of Orca's log written whole; one still being written is read on
# the next look.
log_lines() {
    wc -l <"$orca_log"
}

# What Orca says straight after the expected speech comes from the rest of
# that event and the events queued behind it, which it takes without waiting
# for anything new, writing its log all the while: with pauses of a third of
# a second at most on a busy two-core machine. Half a second of a still log
# means it has done; should it speak later still, the next key hears it.
quiet_microseconds=500000

# await FAILURE TEST [ARG...]: waits until TEST ARG... finds the speech it
# expects in "heard", what Orca has said since line "from" of its log, and
# then until Orca falls quiet, so that anything it says straight after is
# heard as well. Sets "heard" to all of it and "to" to the last line read,
# where the next key's listening starts: nothing Orca says goes unheard. TEST
# returns 0 once the speech is there, 1 while it may still come, 2 once what
# was said can no longer become it (the caller's check then reports all of
# it). FAILURE says what did not come within E2E_WAIT.
await() {
    local failure=$1 deadline=$((SECONDS + E2E_WAIT)) status size now quiet_since
    shift
    while :; do
        to=$(log_lines)
        mapfile -t heard < <(spoken "$from" "$to")
        status=0
        "$@" || status=$?
        [ "$status" -eq 1 ] || break
        if [ "$SECONDS" -ge "$deadline" ]; then
            orca_since "$from"
            [ ${#heard[@]} -gt 0 ] || fail "$failure within $E2E_WAIT s; it said nothing"
            fail "$failure within $E2E_WAIT s; it said $(printf "'%s' " "${heard[@]}")"
        fi
        sleep 0.1
    done
    size=$(stat -c %s "$orca_log")
    quiet_since=${EPOCHREALTIME/./}
    while [ $((${EPOCHREALTIME/./} - quiet_since)) -lt "$quiet_microseconds" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not fall quiet within $E2E_WAIT s"
        sleep 0.05
        now=$(stat -c %s "$orca_log")
        if [ "$now" != "$size" ]; then
            size=$now
            quiet_since=${EPOCHREALTIME/./}
        fi
    done
    to=$(log_lines)
    mapfile -t heard < <(spoken "$from" "$to")
}

# What Orca did after line $1 of its log, for a failure's report: the events
# it took, the keys, what it said and what it passed over. An Orca that took
# nothing has nothing to show, which must not end the script before the
# failure is told.
orca_since() {
    echo "---- Orca after the key ----" >&2
    tail -n +"$(($1 + 1))" "$orca_log" \
        | grep -E 'Dequeued|SPEECH OUTPUT|event_string|gnor|bsolete|ERROR' | tail -n 80 >&2 || true
}

# said_line HEARD LINE: true when Orca's line HEARD is LINE. A LINE in
# slashes is a pattern (grep -E); Orca releases differ in the full stops they
# end a line with.
said_line() {
    if [[ $2 == /*/ ]]; then
        grep -qE "^${2:1:-1}\$" <<<"$1"
    else
        [ "${1%.}" = "${2%.}" ]
    fi
}

# heard_lines LINE...: as await's TEST, the LINEs in "heard", in that order,
# and nothing else.
heard_lines() {
    local expected=("$@") i
    [ ${#heard[@]} -le $# ] || return 2
    for i in "${!heard[@]}"; do
        said_line "${heard[$i]}" "${expected[$i]}" || return 2
    done
    [ ${#heard[@]} -eq $# ] || return 1
}

# heard_speech LINE...: heard_lines, with the first LINE left unsaid if it is
# marked with "?", as hear takes it.
heard_speech() {
    local status
    [[ ${1:-} == '?'* ]] || { heard_lines "$@"; return; }
    heard_lines "${@:2}" && return 0
    status=$?
    heard_lines "${1:1}" "${@:2}" && return 0
    [ $? -eq 1 ] || [ "$status" -eq 1 ] || return 2
    return 1
}

# heard_text PATTERN: as await's TEST, what Orca said, its lines joined by a
# blank and without their full stops, matches PATTERN (grep -E) whole; a
# pattern cannot tell a start that goes wrong from one still to be finished.
heard_text() {
    grep -qE "^${1}\$" <<<"$(printf '%s\n' "${heard[@]%.}" | paste -sd ' ')"
}

# heard_any PATTERN: as await's TEST, one of the lines Orca said matches
# PATTERN (grep -E) whole.
heard_any() {
    printf '%s\n' "${heard[@]}" | grep -qxE "$1"
}

# listen KEY WANTED TEST [ARG...]: presses KEY and waits with await for what
# TEST expects, WANTED in words; puts what Orca said about it in "heard" and
# the log line it started from in "from".
listen() {
    local key=$1 wanted=${2% }
    shift 2
    from=$to
    helper press "$key"
    await "after $key Orca did not say $wanted" "$@"
    note "$key: $(printf "'%s' " "${heard[@]}")"
}

# hear KEY LINE...: presses KEY and expects Orca to say exactly the LINEs, in
# that order, and nothing else. A LINE in slashes is a pattern (grep -E).
hear() {
    local key=$1 from heard line wanted i
    shift
    listen "$key" "$(printf "'%s' " "$@")" heard_speech "$@"
    # A first LINE marked with "?" may go unsaid: Orca 43 names the chooser's
    # list as it moves into it, later releases do not.
    if [[ ${1:-} == '?'* ]]; then
        if [ ${#heard[@]} -lt $# ]; then shift; else set -- "${1:1}" "${@:2}"; fi
    fi
    [ ${#heard[@]} -eq $# ] || { orca_since "$from"; fail "after $key Orca said ${#heard[@]} things, not $#: $(printf "'%s' " "${heard[@]}")"; }
    i=0
    for line in "$@"; do
        [[ $line == /*/ ]] && wanted=$line || wanted="'$line'"
        said_line "${heard[$i]}" "$line" || fail "after $key Orca said '${heard[$i]}', not $wanted"
        i=$((i + 1))
    done
}

# hear_text KEY PATTERN: presses KEY and expects what Orca says, its lines
# joined by a blank and without their full stops, to match PATTERN (grep -E)
# whole: for speech that Orca releases split into lines differently.
hear_text() {
    local key=$1 pattern=$2 from heard text
    listen "$key" "/$pattern/" heard_text "$pattern"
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
await "Orca did not read the list at start-up" heard_any 'Catalogue\.?'
note "start: $(printf "'%s' " "${heard[@]}")"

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
