# SPDX-License-Identifier: MIT
# Runs ctest for the test preset named first, with ctest's other arguments
# after it (sourced by scripts/test and scripts/test-windows):
#
#   checked_ctest PRESET [ARGUMENT]...
#
# When QUORVANE_EXPECTED_SKIPS is set, as scripts/test-releases sets it, a
# test that reports itself skipped fails the run unless the variable names
# it, as PRESET:TEST among its words: ctest counts a skip as no failure, and
# a check that did not run must not pass for one that did.
checked_ctest() {
    local preset=$1 output status=0 name unexpected=()
    shift
    if [ -z "${QUORVANE_EXPECTED_SKIPS+set}" ]; then
        ctest --preset "$preset" "$@"
        return
    fi
    output=$(mktemp "${TMPDIR:-/tmp}/quorvane-ctest.XXXXXX")
    ctest --preset "$preset" "$@" | tee "$output" || status=$?
    while read -r name; do
        [[ " $QUORVANE_EXPECTED_SKIPS " == *" $preset:$name "* ]] || unexpected+=("$name")
    done < <(sed -nE 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*Skipped.*$/\1/p' "$output")
    rm -f "$output"
    if [ ${#unexpected[@]} -gt 0 ]; then
        echo "checked_ctest: skipped where they must run ($preset): ${unexpected[*]}" >&2
        [ "$status" -ne 0 ] || status=1
    fi
    return "$status"
}
