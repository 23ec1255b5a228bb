#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program through Orca, as a blind user hears it: Orca runs on
# the X server beside a window manager, with speech turned off and its debug
# log kept, which holds a "SPEECH OUTPUT" line for everything it would say.
# A keyboard walk over every view style and the chooser: each key must make
# Orca say the one thing that changed, once: the entry picked (its
# description, then its link) on every move, the first one after start-up and
# after each switch included, and the style on every change of the chooser,
# whichever key made it. A step ends when its words have come, and the next
# step's words, which must follow them at once, show that nothing more came.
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

# Orca's own start, and its first words for the window, take long on a busy
# machine: on two saturated cores it has said nothing for the window within
# half a minute. Bounded all the same, so that an Orca that hangs fails.
orca_wait=$((4 * E2E_WAIT))

# spoken FROM: what Orca said after line FROM of its log, a line each, as the
# number of the log's line that holds it, a tab and the words; less the echo
# of the keys pressed (with a blank after it in Orca 43, without in later
# ones) and the hint that the chooser opens a list, which later Orcas add to
# its name. What Orca said ends at the last quote before the brace of the
# voice it said it in, and may hold quotes of its own.
spoken() {
    awk -v from="$1" '
        NR <= from { next }
        {
            marker = " - SPEECH OUTPUT: '\''"
            at = index($0, marker)
            if (!at) next
            words = substr($0, at + length(marker))
            if (!sub(/'\''[[:space:]]*[{][^{]*$/, "", words)) next
            if (words ~ /^((left |right )?shift|tab|[a-z]) ?$/ || words == "opens popup") next
            print NR "\t" words
        }' "$orca_log"
}

# The walk keeps to one rule: each step's words must be the first things
# Orca says after the last word of the step before, whose line of the log is
# said_to. A step ends as soon as its words have come. Whatever more it made
# Orca say comes before the next step's own words, and fails that step: the
# program, which has no timers, tells all it has to tell of a key before it
# handles the next one, and Orca takes events in the order they come. The
# walk's last key is there for that alone.
said_to=0
last_step=

# heard_since FROM: what Orca said after line FROM, in "heard", and the log's
# lines that hold it, in "heard_line".
heard_since() {
    local entry entries
    mapfile -t entries < <(spoken "$1")
    heard=() heard_line=()
    for entry in "${entries[@]}"; do
        heard_line+=("${entry%%$'\t'*}")
        heard+=("${entry#*$'\t'}")
    done
}

quoted() {
    [ $# -eq 0 ] || printf "'%s' " "$@"
}

# matches WORDS LINE: whether Orca's WORDS are the LINE a step expects. A
# LINE in slashes is a pattern (grep -E) for the whole of them; otherwise the
# words themselves, but for the full stop Orca releases differ in.
matches() {
    if [[ $2 == /*/ ]]; then
        grep -qE "^${2:1:-1}\$" <<<"$1"
    else
        [ "${1%.}" = "${2%.}" ]
    fi
}

# step_done STEP COUNT: the first COUNT things heard were STEP's words.
step_done() {
    note "$1: $(quoted "${heard[@]:0:$2}")"
    said_to=${heard_line[$2 - 1]}
    last_step=$1
}

# step_failed STEP EXPECTED: fails STEP, with all Orca said after the words
# of the step before and what STEP expected.
step_failed() {
    orca_since "$said_to"
    fail "$1: after the words of ${last_step:-the start} Orca said $(quoted "${heard[@]}")and not $2"
}

# await_words STEP SECONDS LINE...: waits up to SECONDS until Orca has said
# the LINEs, in that order, as the first things after the step before; fails
# at once on anything else. A first LINE marked with "?" may go unsaid: Orca
# 43 names the chooser's list as it moves into it, later releases do not.
await_words() {
    local step=$1 deadline=$((SECONDS + $2)) expected i
    shift 2
    while :; do
        heard_since "$said_to"
        expected=("$@")
        if [[ ${expected[0]} == '?'* ]] && [ ${#heard[@]} -gt 0 ]; then
            if matches "${heard[0]}" "${expected[0]:1}"; then
                expected[0]=${expected[0]:1}
            else
                expected=("${expected[@]:1}")
            fi
        fi
        for ((i = 0; i < ${#heard[@]} && i < ${#expected[@]}; i++)); do
            matches "${heard[i]}" "${expected[i]}" || step_failed "$step" "$(quoted "${expected[@]}")"
        done
        if [ ${#heard[@]} -ge ${#expected[@]} ]; then
            step_done "$step" ${#expected[@]}
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || step_failed "$step" "$(quoted "${expected[@]}")within $2 s"
        sleep 0.1
    done
}

# await_text STEP SECONDS TEXT: waits up to SECONDS until the first things
# Orca says after the step before, their lines joined by a blank and without
# their full stops, are TEXT; fails at once on anything else. For speech that
# Orca releases split into lines differently.
await_text() {
    local step=$1 deadline=$((SECONDS + $2)) expected=$3 n text
    while :; do
        heard_since "$said_to"
        text=
        for ((n = 0; n < ${#heard[@]}; n++)); do
            text+=${text:+ }${heard[n]%.}
            if [ "$text" = "$expected" ]; then
                step_done "$step" $((n + 1))
                return 0
            fi
            [[ $expected == "$text "* ]] || step_failed "$step" "'$expected'"
        done
        [ "$SECONDS" -lt "$deadline" ] || step_failed "$step" "'$expected' within $2 s"
        sleep 0.1
    done
}

# What Orca did after line $1 of its log, for a failure's report: the events
# it took, the keys, what it said and what it passed over.
orca_since() {
    echo "---- Orca after the words of ${last_step:-the start} ----" >&2
    tail -n +"$(($1 + 1))" "$orca_log" \
        | grep -E 'Dequeued|SPEECH OUTPUT|event_string|gnor|bsolete|ERROR' | tail -n 80 >&2 || true
    echo "---- the end of Orca's log ----" >&2
    tail -n 40 "$orca_log" | cut -c1-300 >&2
}

# hear KEY LINE...: presses KEY, a step of the walk, and expects Orca to say
# the LINEs (await_words). Steps are named by their number and key.
steps=0
hear() {
    local key=$1
    shift
    steps=$((steps + 1))
    helper press "$key"
    await_words "step $steps, $key" "$E2E_WAIT" "$@"
}

# hear_text KEY TEXT: the same for speech to be heard as TEXT (await_text).
hear_text() {
    steps=$((steps + 1))
    helper press "$1"
    await_text "step $steps, $1" "$E2E_WAIT" "$2"
}

# Orca says a link with its full stop; a description ending in one keeps it.
said() {
    printf '%s\n' "${1%.}."
}

# Orca is ready once it has set up all it listens with and goes on to wait
# for events, which it logs as "Starting ATSPI registry" (Orca 43) or
# "Starting Atspi main event loop" (later releases): whatever the program
# does after that reaches it. What Orca said of itself before ("Screen reader
# on", in later releases) is no step's.
deadline=$((SECONDS + orca_wait))
until grep -qE 'ORCA: Starting (ATSPI registry|Atspi main event loop)' "$orca_log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not start within $orca_wait s: $(tail -n 5 "$WORK/orca.out")"
    sleep 0.1
done
note "Orca is listening"

said_to=$(awk 'END { print NR }' "$orca_log")
start_program
wid=$(main_window)
# Orca names the window as it comes, then the list that has the focus and
# what it is; releases differ in whether they say the window's role.
table=("Catalogue" "table with $CATALOG_LINES rows 2 columns")
await_words start "$orca_wait" '/Quorvane( frame)?\.?/' "${table[@]}"

first=("$(said "$FIRST_DESCRIPTION")" "$(said "$FIRST_LINK")")
last=("$(said "$LAST_DESCRIPTION")" "$(said "$LAST_LINK")")
[ -n "$FIRST_DESCRIPTION" ] || first=("${first[1]}")
[ -n "$LAST_DESCRIPTION" ] || last=("${last[1]}")
# The first pick after the chooser takes the focus moves Orca into its list of
# styles, which it names once.
styles='?/List with 4 items\.?/'
# The chooser as the focus reaches it: its name and role, and the style it
# holds, which releases after 43 add.
chooser() {
    printf '/View style: combo box( %s)?\\.?/\n' "$1"
}
# Back to the list from the chooser: its name, and what it is, the table as
# at the start; the list of the icon styles Orca 43 says apart, later
# releases in one breath.
list_again="Catalogue List with $CATALOG_LINES items"

note "Report"
hear Down "${first[@]}"
hear End "${last[@]}"
hear Home "${first[@]}"
note "the chooser, closed"
hear Tab "$(chooser Report)"
hear Up "$styles" '/List\.?/'
note "List"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Home "${first[@]}"
hear Tab "$(chooser List)"
hear Up "$styles" '/SmallIcon\.?/'
note "SmallIcon"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Tab "$(chooser SmallIcon)"
hear Home "$styles" '/Icon\.?/'
note "Icon"
hear_text shift+Tab "$list_again"
hear End "${last[@]}"
hear Home "${first[@]}"
note "every key of the chooser"
hear Tab "$(chooser Icon)"
hear End "$styles" '/Report\.?/'
hear Home '/Icon\.?/'
hear Down '/SmallIcon\.?/'
hear l '/List\.?/'
hear Down '/Report\.?/'
note "Report again"
hear shift+Tab "${table[@]}"
hear End "${last[@]}"
# The last step is there for what its words show: that End made Orca say
# nothing more.
hear Home "${first[@]}"

close_and_expect_success "$wid"
