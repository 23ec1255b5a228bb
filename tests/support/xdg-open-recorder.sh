#!/bin/sh
# SPDX-License-Identifier: MIT
# Stand-in for xdg-open, for every test that lets the program open something:
# it opens nothing, and appends one record per call to the file named by
# $QUORVANE_OPENER_RECORD: the number of arguments, then each argument byte
# for byte, every field followed by a NUL. It exits with
# $QUORVANE_OPENER_STATUS (0 when unset), as a failing opener would.
set -eu
record=${QUORVANE_OPENER_RECORD:?}
part=$(mktemp "$record.part.XXXXXX")
printf '%s\0' "$#" >"$part"
for argument in "$@"; do
    printf '%s\0' "$argument" >>"$part"
done
# The whole record in one append, so that calls at the same time do not mix.
cat "$part" >>"$record"
rm -f "$part"
exit "${QUORVANE_OPENER_STATUS:-0}"
