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
# With QUORVANE_KEEP_SYSTEM=1 the system and its build trees are kept, and the
# next such run starts from them, for a closer look at a failure.
#
# The copy of the system runs in namespaces of its own, so that its mounts and
# whatever the command leaves running end with it. QUORVANE_WINDOWS_QT (an
# archive) and QUORVANE_DEB (a package), when they name files, are handed in.
# The build trees the command makes are moved to build/debian-RELEASE/ for a
# look afterwards.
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

[ $# -ge 2 ] || { echo "usage: in-debian.sh RELEASE COMMAND..." >&2; exit 2; }
release=$1
shift
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=QUORVANE_CACHE,QUORVANE_WINDOWS_QT,QUORVANE_DEB,QUORVANE_KEEP_SYSTEM,XDG_CACHE_HOME \
    bash "$0" "$release" "$@"

cache=${QUORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}
home="$cache/debian-$release"
base="$home/base"
say() {
    echo "in-debian $release: $*" >&2
}

ensure_packages debootstrap
mkdir -p "$home"
exec 9>"$home/.lock"
flock 9

if [ ! -f "$base/.complete" ]; then
    uri=$(debian_archive)
    say "making a minimal system from $uri into $base"
    rm -rf "$base"
    debootstrap --variant=minbase "$release" "$base" "$uri" >"$home/debootstrap.log" 2>&1 \
        || { tail -n 20 "$home/debootstrap.log" >&2; exit 1; }
    if [ "$release" = testing ] || [ "$release" = unstable ] || [ "$release" = sid ]; then
        # The archive may serve these suites with a Release file past its
        # Valid-Until date; this system alone is told to accept it.
        echo 'Acquire::Check-Valid-Until "false";' >"$base/etc/apt/apt.conf.d/99quorvane-valid-until"
    fi
    touch "$base/.complete"
fi

system="$home/system"
keep=${QUORVANE_KEEP_SYSTEM:-}
if [ "$keep" != 1 ] || [ ! -d "$system" ]; then
    rm -rf "$system"
    cp -a "$base" "$system"
    rm -f "$system/.complete"
fi
mkdir -p "$home/archives/partial" "$home/cache" "$system/var/cache/quorvane" "$system/root/quorvane"
cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true
# The work tree as it stands, committed or not, without its build trees. The
# copy is root's, who runs the command: root extracting would otherwise keep
# the owner of a user's checkout, whom the system does not know, and git
# there refuses a repository of another owner.
tar -C "$root" --exclude=./build --exclude=./.cache -cf - . \
    | tar -C "$system/root/quorvane" --no-same-owner -xf -

# Files named by these variables are handed in through the cache folder,
# under the same variables.
handed_in=()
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
# What the run built stays for a look until the next run of this release.
# They go back to whoever owns the work tree: run through sudo from a user's
# checkout, they would be root's, and the user could neither rebuild nor
# remove them.
if [ -d "$system/root/quorvane/build" ]; then
    owner=$(stat -c %u:%g "$root")
    rm -rf "$root/build/debian-$release"
    mkdir -p "$root/build"
    chown "$owner" "$root/build"
    mv "$system/root/quorvane/build" "$root/build/debian-$release"
    chown -R "$owner" "$root/build/debian-$release"
fi
rm -rf "$system"
exit "$status"
