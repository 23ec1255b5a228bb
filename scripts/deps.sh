# SPDX-License-Identifier: MIT
# The Debian packages each task needs, listed here and nowhere else. Sourced by
# the scripts beside it, which install what is missing with ensure_packages.
# Run on its own, it prints the lists named as arguments, or all of them:
#   bash scripts/deps.sh              every list, one per line, with its name
#   bash scripts/deps.sh build run    the packages of those lists, one line

build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools librsvg2-bin)
# Links open through xdg-open; Liberation Sans is the metric-compatible
# stand-in for the Tahoma the window is laid out with. The Debian package's
# Depends are read from this line (cmake/DebianPackage.cmake): keep it one line.
run_packages=(xdg-utils fonts-liberation2)
# The Debian package's Recommends, read from this line the same way: Qt's
# Wayland platform, without which a Wayland session runs the program through
# XWayland, its text resampled at a fractional scale. Keep it one line.
recommends_packages=(qt6-wayland)
# What the workflow preset `package` needs besides the build: CPack finds the
# executables with file and their library dependencies with dpkg-shlibdeps.
package_packages=(dpkg-dev file)
# What the end-to-end scripts drive the program with, also where it is
# installed from its package alone; xclip reads the clipboard back.
e2e_packages=(xvfb xdotool x11-utils imagemagick python3-xlib xclip)
# A real browser at the end of a link, where the package is installed alone
# (tests/package/real_browser.sh): Debian's own default browser, and
# dbus-run-session, which gives it and the program a session bus of their own.
browser_packages=(firefox-esr dbus-daemon)
# The end-to-end tests on Wayland: sway, headless; wtype for keys (the
# pointer is a script of the tests' own); grim for pictures; jq to read
# sway's replies; wl-paste (wl-clipboard) to read the clipboard back; Qt's
# Wayland platform. And GNOME's mutter, headless, on a session bus of its
# own (dbus-daemon), driven and pictured through its remote-desktop and
# screen-cast session over D-Bus (python3-gi), whose screen comes through
# PipeWire and its session manager, read with GStreamer (its PipeWire
# source, and videoconvert and appsink to hand the frames to the tests,
# which write the PNG themselves).
wayland_packages=(sway wtype grim jq wl-clipboard "${recommends_packages[@]}"
    mutter dbus-daemon pipewire wireplumber python3-gi gir1.2-gstreamer-1.0
    gstreamer1.0-pipewire gstreamer1.0-plugins-base)
# The end-to-end tests on KDE's KWin (tests/e2e/kwin.sh), beside the
# Wayland list: its Wayland compositor, and Breeze, the decoration that
# draws the title bar Plasma users see (without it KWin draws none); Xvfb
# (the e2e list) holds its output where the virtual backend cannot take
# pictures.
kwin_packages=(kwin-wayland kwin-style-breeze)
# The private X server on which the release run starts what the README's run
# command builds, on a system with the build and run lists alone, and
# xwininfo to ask it for the window (tests/package/run_command.sh).
run_check_packages=(xvfb x11-utils)
# diffoscope shows how two builds of one commit differ, when they do.
test_packages=("${e2e_packages[@]}" "${wayland_packages[@]}" "${kwin_packages[@]}"
    lintian appstream desktop-file-utils binutils man-db clang-format git
    dbus-daemon at-spi2-core python3-pyatspi orca openbox qt6-base-private-dev diffoscope-minimal)
# KDE Plasma's platform theme for Qt 6, whose broadcasts tst_plasma_look
# sends: on the releases whose Qt has one (Debian 13 on), where
# scripts/test and scripts/test-releases install it.
plasma_packages=(plasma-integration)
bench_packages=(libbenchmark-dev libxcb1-dev valgrind)
# The Windows build: the MinGW cross compiler with its binutils (windres,
# objdump, strip), posix threads as the Windows Qt was built with; wine to run
# what it builds, with wine's own fonts (a Tahoma among them), which Debian
# only recommends; wrestool to read the executable's resources back; a window
# manager for the tests' private X server; unzip to look into the archive;
# wixl to write the installer (msitools' own tools alone cannot); perl, which
# building Qt from source (scripts/windows-qt.sh) runs; xz-utils to unpack
# a Windows Qt archive; osslsigncode to sign the program and the installer
# when a certificate is named (cmake/WindowsPortable.cmake).
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine icoutils openbox unzip wixl perl xz-utils osslsigncode)
# What the Windows build's tests run beside wine: the end-to-end scripts'
# tools, git for the repeated build from a clone, and diffoscope to show how
# two builds differ; msitools' msiinfo to read the installer's tables; openssl
# to make the throwaway certificate the signing is tried with. None of the
# Linux tests' compositors, screen reader or package checkers.
windows_test_packages=("${e2e_packages[@]}" git binutils diffoscope-minimal msitools openssl)
fuzz_packages=(clang libclang-rt-14-dev)

# Installs the Debian packages named as arguments that are not installed yet.
# When apt cannot install them it returns 75, apart from every other failure,
# after apt has said why.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing ${missing[*]}"
    local apt=(env DEBIAN_FRONTEND=noninteractive)
    [ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
    # apt gives up at once when another apt holds the system's locks, and
    # the release run installs on one system from two places at a time (a
    # leg's own packages, and debootstrap for the systems it prepares
    # meanwhile): each apt waits its turn on the package database's folder.
    # In a system of scripts/in-debian.sh, whose downloads are shared with the
    # release's other systems, it waits on the lock it names instead.
    apt+=(flock "${QUORVANE_APT_LOCK:-/var/lib/dpkg}" apt-get -qq -o Acquire::Retries=3)
    # A mirror's hiccup is tried again rather than failing a whole run.
    "${apt[@]}" update || return 75
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}" || return 75
}

# Debian's archive as the machine's own apt sources name it, for a private
# source list; the machine's apt configuration is only read.
debian_archive() {
    local uri
    if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
        uri=$(awk '/^Types:/ { deb = / deb( |$)/ }
                   deb && /^URIs:/ && $2 !~ /security/ { print $2; exit }' \
            /etc/apt/sources.list.d/*.sources)
    fi
    if [ -z "${uri:-}" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $0 !~ /security/ {
                       for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:/) { print $i; exit } }' \
            /etc/apt/sources.list)
    fi
    [ -n "${uri:-}" ] || { echo "no Debian archive in the machine's apt sources" >&2; return 1; }
    printf '%s\n' "$uri"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -eq 0 ]; then
        for list in build run recommends package e2e browser wayland kwin run_check test plasma bench fuzz windows windows_test; do
            declare -n packages="${list}_packages"
            echo "$list: ${packages[*]}"
        done
    else
        all=()
        for list in "$@"; do
            declare -p "${list}_packages" >/dev/null 2>&1 \
                || { echo "deps.sh: no list named $list" >&2; exit 1; }
            declare -n packages="${list}_packages"
            all+=("${packages[@]}")
        done
        echo "${all[*]}"
    fi
fi
