#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a QtTest program and passes only when it is seen to finish with no
# failure: exit status 0 and QtTest's totals line saying "0 failed". A
# program that dies on the way prints no totals line, even where its exit
# status says nothing (under wine a crash ends with status 0).
#
#   qtest-finished.sh COMMAND [ARGUMENT]...
set -uo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# QtTest reports on standard output, or under wine on standard error.
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    echo "qtest-finished.sh: the test program ended with exit status $status" >&2
    exit "$status"
fi
if ! tr -d '\r' <"$log" | grep -E '^Totals: [0-9]+ passed, 0 failed, [0-9]+ skipped, [0-9]+ blacklisted' >/dev/null; then
    echo "qtest-finished.sh: the test program ended without a totals line saying 0 failed" >&2
    exit 1
fi
