# SPDX-License-Identifier: MIT
# Two builds of one commit, made as differently as builds of it may be made,
# then compared byte for byte (sourced by the reproducibility tests):
#
#   clone_commit SOURCE DEST     a fresh clone of the commit SOURCE is at
#   first_build COMMAND...       runs COMMAND as a usual desktop user would
#   second_build COMMAND...      runs it under another umask, locale and time
#                                zone
#   same_bytes FIRST SECOND      fails, showing diffoscope's account of the
#                                difference, unless the two files are equal
#
# Neither build is given a SOURCE_DATE_EPOCH: each must take its time from
# the commit, as a builder who sets none gets it. The time zones are POSIX
# rules, which need no time zone data on the system.
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

clone_commit() {
    local commit
    commit=$(git -C "$1" rev-parse HEAD)
    git clone -q --no-checkout "$1" "$2"
    git -C "$2" -c advice.detachedHead=false checkout -q --detach "$commit"
}

first_build() {
    (umask 022 && unset SOURCE_DATE_EPOCH && export LC_ALL=C.UTF-8 TZ=UTC0 && "$@")
}

# Chatham's time is 12 h 45 min ahead of UTC: any hour or date a build took
# from the clock would show.
second_build() {
    (umask 077 && unset SOURCE_DATE_EPOCH && export LC_ALL=C TZ=CHAST-12:45 && "$@")
}

same_bytes() {
    local first=$1 second=$2
    if cmp -s "$first" "$second"; then
        echo "-- $(basename "$first"): the same bytes, sha256 $(sha256sum "$first" | cut -d' ' -f1)"
        return 0
    fi
    echo "FAIL: two builds of one commit differ: $first and $second" >&2
    sha256sum "$first" "$second" >&2
    diffoscope --text - "$first" "$second" >&2 || true
    return 1
}
