#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in a copy of this work tree inside a fresh, minimal system of
# another Debian release, as on a new machine of that release:
#
#   bash scripts/in-debian.sh RELEASE COMMAND...    (as root, else through sudo)
#   bash scripts/in-debian.sh trixie bash scripts/test
#
# RELEASE is a suite or codename of Debian's archive (trixie, testing, ...).
# The minimal system is made once with debootstrap, from the Debian archive
# the machine's own apt sources name, into the cache (QUORVANE_CACHE, else
# $XDG_CACHE_HOME/quorvane, else ~/.cache/quorvane); every run starts from a
# new copy of it, so whatever the command installs is installed afresh. Only
# the downloaded .deb files are kept between runs. The machine's own apt
# configuration is only read.
#
# QUORVANE_LEG names the run (RELEASE by default): its copy of the system,
# and build/debian-LEG/, where the build trees the command makes are moved
# for a look afterwards. Two runs of one release under other names stay out
# of each other's way.
#
#   bash scripts/in-debian.sh --prepare RELEASE LEG LIST...
#
# makes LEG's copy ahead of its run, with the packages of the lists of
# scripts/deps.sh installed there as the command would install them, so that
# a run of many legs installs the next one's packages while the last one's
# tests run; LEG's run then starts from that copy, once.
#
# With QUORVANE_KEEP_SYSTEM=1 the system and its build trees are kept, and the
# next such run starts from them, for a closer look at a failure.
#
# The copy of the system runs in namespaces of its own, so that its mounts and
# whatever the command leaves running end with it. QUORVANE_WINDOWS_QT (an
# archive) and QUORVANE_DEB (a package), when they name files, are handed in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The second stage, in the namespaces that unshare made below: the script
# runs itself there rather than a script in a string, so that the command's
# words and the variables handed in reach the system each as one argument,
# as they were given, blanks and quotes included.
#   in-debian.sh --in-namespaces SYSTEM HOME COUNT VARIABLE=VALUE... COMMAND...
if [ "${1:-}" = --in-namespaces ]; then
    system=$2 home=$3 count=$4
    shift 4
    handed_in=("${@:1:count}")
    shift "$count"
    mount -t proc proc "$system/proc"
    mount --rbind /sys "$system/sys"
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$system/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"
    mount --bind "$home/archives" "$system/var/cache/apt/archives"
    mount --bind "$home/cache" "$system/var/cache/quorvane"
    exec chroot "$system" /usr/bin/env -i -C /root/quorvane HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        QUORVANE_CACHE=/var/cache/quorvane QUORVANE_IN_DEBIAN=1 "${handed_in[@]}" "$@"
fi

source "$root/scripts/deps.sh"

prepare=
if [ "${1:-}" = --prepare ]; then
    prepare=1
    shift
fi
[ $# -ge 2 ] || { echo "usage: in-debian.sh RELEASE COMMAND... | --prepare RELEASE LEG LIST..." >&2; exit 2; }
release=$1
shift
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=QUORVANE_CACHE,QUORVANE_WINDOWS_QT,QUORVANE_DEB,QUORVANE_KEEP_SYSTEM,QUORVANE_LEG,XDG_CACHE_HOME,CI \
    bash "$0" ${prepare:+--prepare} "$release" "$@"
if [ -n "$prepare" ]; then
    leg=$1
    shift
else
    leg=${QUORVANE_LEG:-$release}
fi

cache=${QUORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}
home="$cache/debian-$release"
base="$home/base"
say() {
    echo "in-debian $leg: $*" >&2
}

ensure_packages debootstrap
mkdir -p "$home/archives/partial" "$home/cache"
(
    flock 9
    [ ! -f "$base/.complete" ] || exit 0
    uri=$(debian_archive)
    # debootstrap tries each download once: a mirror's hiccup is tried again
    # from the start.
    for try in 1 2 3; do
        say "making a minimal system from $uri into $base"
        rm -rf "$base"
        if debootstrap --variant=minbase "$release" "$base" "$uri" >"$home/debootstrap.log" 2>&1; then
            break
        fi
        tail -n 20 "$home/debootstrap.log" >&2
        [ "$try" -lt 3 ] || exit 1
        sleep 10
    done
    if [ "$release" = testing ] || [ "$release" = unstable ] || [ "$release" = sid ]; then
        # The archive may serve these suites with a Release file past its
        # Valid-Until date; this system alone is told to accept it.
        echo 'Acquire::Check-Valid-Until "false";' >"$base/etc/apt/apt.conf.d/99quorvane-valid-until"
    fi
    touch "$base/.complete"
) 9>"$home/.lock"

# The runs of one release share its downloaded packages, which one apt at a
# time may write: a run that may install takes this lock for its whole time.
# A prepared copy has its packages, and its run goes without.
system="$home/system-$leg"
keep=${QUORVANE_KEEP_SYSTEM:-}
# A prepared copy's command may still install more (a leg that starts the
# program on the build and run lists alone, then tests): its apt takes the
# same lock, from inside, for as long as it runs.
apt_lock="$home/cache/.apt-lock"
locked=
if [ -n "$prepare" ] || [ ! -f "$system/.prepared" ]; then
    exec 8>"$apt_lock"
    flock 8
    locked=1
fi
# A preparation this run waited for may have made its copy meanwhile: then
# the lock goes to the next preparation of the release.
if [ -z "$prepare" ] && [ -f "$system/.prepared" ]; then
    exec 8>&-
    locked=
fi
if [ -n "$prepare" ] || { [ ! -f "$system/.prepared" ] && { [ "$keep" != 1 ] || [ ! -d "$system" ]; }; }; then
    rm -rf "$system"
    cp -a "$base" "$system"
    rm -f "$system/.complete"
fi
rm -f "$system/.prepared"
mkdir -p "$system/var/cache/quorvane" "$system/root/quorvane"
cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true

if [ -n "$prepare" ]; then
    # The package lists alone, installed as scripts/deps.sh installs them.
    mkdir -p "$system/root/prepare"
    cp "$root/scripts/deps.sh" "$system/root/prepare/"
    unshare --mount --pid --fork --kill-child --propagation private \
        bash "$root/scripts/in-debian.sh" --in-namespaces "$system" "$home" 0 \
        bash -c 'set -euo pipefail; source /root/prepare/deps.sh; for list; do
                     declare -n packages="${list}_packages"; all+=("${packages[@]}"); done
                 ensure_packages "${all[@]}"' prepare "$@"
    rm -rf "$system/root/prepare"
    touch "$system/.prepared"
    say "prepared $system with the packages of: $*"
    exit 0
fi

# The work tree as it stands, committed or not, without its build trees. The
# copy is root's, who runs the command: root extracting would otherwise keep
# the owner of a user's checkout, whom the system does not know, and git
# there refuses a repository of another owner.
tar -C "$root" --exclude=./build --exclude=./.cache -cf - . \
    | tar -C "$system/root/quorvane" --no-same-owner -xf -

# Files named by these variables are handed in through the cache folder,
# under the same variables.
handed_in=()
[ -n "$locked" ] || handed_in+=(QUORVANE_APT_LOCK=/var/cache/quorvane/.apt-lock)
for variable in QUORVANE_WINDOWS_QT QUORVANE_DEB; do
    file=${!variable:-}
    if [ -n "$file" ] && [ -f "$file" ]; then
        cp "$file" "$home/cache/"
        handed_in+=("$variable=/var/cache/quorvane/$(basename "$file")")
    fi
done

status=0
unshare --mount --pid --fork --kill-child --propagation private \
    bash "$root/scripts/in-debian.sh" --in-namespaces "$system" "$home" "${#handed_in[@]}" "${handed_in[@]}" "$@" \
    || status=$?

if [ "$keep" = 1 ]; then
    say "kept the system in $system"
    exit "$status"
fi
# What the run built stays for a look until the next run of this leg.
# They go back to whoever owns the work tree: run through sudo from a user's
# checkout, they would be root's, and the user could neither rebuild nor
# remove them.
if [ -d "$system/root/quorvane/build" ]; then
    owner=$(stat -c %u:%g "$root")
    rm -rf "$root/build/debian-$leg"
    mkdir -p "$root/build"
    chown "$owner" "$root/build"
    mv "$system/root/quorvane/build" "$root/build/debian-$leg"
    chown -R "$owner" "$root/build/debian-$leg"
fi
rm -rf "$system"
exit "$status"
