# SPDX-License-Identifier: MIT
# Cleanup on any exit of a script (sourced): `on_exit COMMAND [ARGUMENT]...`
# adds a command to a stack, and when the script ends, by exit, by an error
# under set -e, or by INT or TERM, the commands run newest first: what was set
# up last depends on what came before it, and goes first. Each command keeps
# its words as they were given, and finds the script's exit status in
# EXIT_STATUS; the script still ends with that status, 130 after INT and 143
# after TERM as the shell reports those signals.

if [ -z "${ON_EXIT_LOADED:-}" ]; then
    ON_EXIT_LOADED=1
    ON_EXIT_COMMANDS=()
    EXIT_STATUS=0
fi

on_exit() {
    if [ ${#ON_EXIT_COMMANDS[@]} -eq 0 ]; then
        trap run_on_exit EXIT
        # Exiting from the signal's trap runs the EXIT trap too.
        trap 'exit 130' INT
        trap 'exit 143' TERM
    fi
    # Quoted here, so that eval gives back exactly these words.
    local IFS=' '
    ON_EXIT_COMMANDS+=("${*@Q}")
}

run_on_exit() {
    EXIT_STATUS=$?
    # One failing step must not keep the others from running; a second signal
    # while cleaning up ends the script at once.
    set +e
    trap - EXIT INT TERM
    local i
    for ((i = ${#ON_EXIT_COMMANDS[@]} - 1; i >= 0; i--)); do
        eval "${ON_EXIT_COMMANDS[i]}"
    done
    ON_EXIT_COMMANDS=()
    exit "$EXIT_STATUS"
}
