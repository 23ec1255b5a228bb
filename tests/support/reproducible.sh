# SPDX-License-Identifier: MIT
# Builds of one commit, made as differently as builds of it may be made, then
# compared byte for byte (sourced by the package and reproducibility tests):
#
#   source_git SOURCE ARGUMENT...
#                                git with ARGUMENTs in the checkout SOURCE,
#                                whoever owns it
#   head_of SOURCE               sets COMMIT to the commit SOURCE is checked
#                                out at, and succeeds; fails, with the reason
#                                in NO_COMMIT, when SOURCE is no checkout of
#                                its own
#   commit_of SOURCE             the same, and fails too when the work tree
#                                holds anything but that commit: a change,
#                                tracked or not, that .gitignore leaves in
#   clone_commit SOURCE COMMIT DESTINATION
#                                a fresh clone of SOURCE at COMMIT
#   first_build COMMAND...       runs COMMAND as a usual desktop user would
#   build_again SOURCE COMMIT WHAT COMMAND...
#                                runs COMMAND (WHAT, in words) in a fresh
#                                clone of COMMIT, in a folder of another name
#                                and depth than any other build's, under
#                                another umask, locale and time zone than
#                                first_build's; CLONE is where. Called some
#                                minutes after the first build, as a builder
#                                elsewhere would build the commit again.
#   build_twice SOURCE WHAT COMMAND...
#                                both, for the commit SOURCE is at: a clone
#                                built by first_build, then build_again;
#                                CLONES holds the two. Skips the test unless
#                                SOURCE is a checkout.
#   same_bytes FIRST SECOND      fails, showing diffoscope's account of the
#                                difference, unless the two files are equal
#
# No build is given a SOURCE_DATE_EPOCH: each must take its time from the
# commit, as a builder who sets none gets it. The time zones are POSIX rules,
# which need no time zone data on the system.
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

# Through sudo from a user's checkout, scripts/test-releases runs the tests as
# root, and git refuses a repository of another owner, lest its settings run
# commands of that owner's. The tests already run this checkout's own scripts
# and build its code, so trusting its repository gives nothing more away. The
# local clone's upload-pack runs without the command line's settings, so it
# is given them again.
source_git() {
    local source=$1 directory
    shift
    local trust=(-c "safe.directory=$source")
    while IFS= read -r directory; do
        trust+=(-c "safe.directory=$directory")
    done < <(git "${trust[@]}" -C "$source" rev-parse --path-format=absolute --git-dir --git-common-dir 2>/dev/null)
    if [ "${1:-}" = clone ]; then
        shift
        git "${trust[@]}" clone --upload-pack "git ${trust[*]@Q} upload-pack" "$@"
    else
        git "${trust[@]}" -C "$source" "$@"
    fi
}

head_of() {
    local source=$1 top
    COMMIT=
    NO_COMMIT=
    if ! command -v git >/dev/null; then
        NO_COMMIT="git is not installed, so no commit of $source is known here"
        return 1
    fi
    if ! top=$(source_git "$source" rev-parse --show-toplevel 2>&1); then
        NO_COMMIT="$source is not a git checkout ($(head -n 1 <<<"$top"))"
        return 1
    fi
    # cmake/SourceDateEpoch.cmake takes the time of no other repository's
    # commit.
    if [ "$top" != "$(realpath "$source")" ]; then
        NO_COMMIT="$source lies inside the git checkout $top, not at its top"
        return 1
    fi
    COMMIT=$(source_git "$source" rev-parse HEAD)
}

commit_of() {
    local source=$1 changes listed
    head_of "$source" || return 1
    changes=$(source_git "$source" status --porcelain --untracked-files=all)
    if [ -n "$changes" ]; then
        # As git status --short lists them, the first few.
        listed=$(head -n 5 <<<"$changes" | sed 's/^ //' | paste -sd ',' | sed 's/,/, /g')
        [ "$(wc -l <<<"$changes")" -le 5 ] || listed+=", ..."
        NO_COMMIT="$source has changes not committed to $COMMIT: $listed ($(wc -l <<<"$changes") in all)"
        COMMIT=
        return 1
    fi
}

clone_commit() {
    local source=$1 commit=$2 destination=$3
    source_git "$source" clone -q --no-checkout "$source" "$destination"
    git -C "$destination" -c advice.detachedHead=false checkout -q --detach "$commit"
}

first_build() {
    (umask 022 && unset SOURCE_DATE_EPOCH && export LC_ALL=C.UTF-8 TZ=UTC0 && "$@")
}

# Chatham's time is 12 h 45 min ahead of UTC: any hour or date a build took
# from the clock would show.
second_build() {
    (umask 077 && unset SOURCE_DATE_EPOCH && export LC_ALL=C TZ=CHAST-12:45 && "$@")
}

# build_in HOW CLONE WHAT COMMAND...: COMMAND run by the function HOW in the
# folder CLONE, with its output shown only when it fails.
build_in() {
    local how=$1 clone=$2 what=$3 log
    shift 3
    log="$(dirname "$clone")/build.log"
    echo "-- $how: $what, in $clone"
    if ! (cd "$clone" && "$how" "$@") >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "FAIL: $what failed in $clone" >&2
        exit 1
    fi
}

# A folder for the clones, removed as the script ends.
clones_folder() {
    if [ -z "${CLONES_FOLDER:-}" ]; then
        CLONES_FOLDER=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
        on_exit rm -rf "$CLONES_FOLDER"
    fi
}

build_again() {
    local source=$1 commit=$2 what=$3
    shift 3
    clones_folder
    CLONE="$CLONES_FOLDER/second/a/deeper/folder/quorvane-2"
    mkdir -p "$(dirname "$CLONE")"
    clone_commit "$source" "$commit" "$CLONE"
    build_in second_build "$CLONE" "$what" "$@"
}

build_twice() {
    local source=$1 what=$2
    shift 2
    if ! head_of "$source"; then
        echo "skipped: $NO_COMMIT, so there is no commit to build twice"
        exit 77
    fi
    # Changes not committed are in neither build.
    clones_folder
    local first="$CLONES_FOLDER/first/quorvane"
    mkdir -p "$(dirname "$first")"
    clone_commit "$source" "$COMMIT" "$first"
    build_in first_build "$first" "$what" "$@"
    build_again "$source" "$COMMIT" "$what" "$@"
    CLONES=("$first" "$CLONE")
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
