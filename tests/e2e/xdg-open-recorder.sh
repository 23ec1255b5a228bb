#!/bin/sh
# SPDX-License-Identifier: MIT
# Stand-in for xdg-open: opens nothing, and appends one record per call to the
# file named by $E2E_OPENER_RECORD: the number of arguments, then each argument
# byte for byte, every field followed by a NUL.
set -eu
record=${E2E_OPENER_RECORD:?}
part=$(mktemp "$record.part.XXXXXX")
printf '%s\0' "$#" >"$part"
for argument in "$@"; do
    printf '%s\0' "$argument" >>"$part"
done
# The whole record in one append, so that calls at the same time do not mix.
cat "$part" >>"$record"
rm -f "$part"
