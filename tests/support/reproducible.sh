# SPDX-License-Identifier: MIT
# Two builds of one commit, made as differently as builds of it may be made,
# then compared byte for byte (sourced by the reproducibility tests):
#
#   build_twice SOURCE WHAT COMMAND...
#                                runs COMMAND (WHAT, in words) in two fresh
#                                clones of the commit SOURCE is at, in
#                                folders of other names and depths: the first
#                                as a usual desktop user would, the second
#                                some minutes later under another umask,
#                                locale and time zone; CLONES holds the two.
#                                Skips the test unless SOURCE is a checkout.
#   same_bytes FIRST SECOND      fails, showing diffoscope's account of the
#                                difference, unless the two files are equal
#
# Neither build is given a SOURCE_DATE_EPOCH: each must take its time from
# the commit, as a builder who sets none gets it. The time zones are POSIX
# rules, which need no time zone data on the system.
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

build_twice() {
    local source=$1 what=$2
    shift 2
    if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        echo "skipped: $source is not a git checkout, so there is no commit to build twice"
        exit 77
    fi
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
    on_exit rm -rf "$work"
    CLONES=()
    local clone build=first_build
    for clone in "$work/first/quorvane" "$work/second/a/deeper/folder/quorvane-2"; do
        mkdir -p "$(dirname "$clone")"
        clone_commit "$source" "$clone"
        echo "-- $build: $what, in $clone"
        if ! (cd "$clone" && "$build" "$@") >"$work/build.log" 2>&1; then
            tail -n 60 "$work/build.log" >&2
            echo "FAIL: $what failed in $clone" >&2
            exit 1
        fi
        CLONES+=("$clone")
        build=second_build
    done
}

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
