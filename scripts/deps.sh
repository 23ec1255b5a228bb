# SPDX-License-Identifier: MIT
# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by the scripts beside it.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools librsvg2-bin)
# Metric-compatible stand-in for the Tahoma the window is laid out with.
run_packages=(fonts-liberation2)
test_packages=(xvfb xdotool x11-utils imagemagick python3-xlib)
# The Windows build: the MinGW cross compiler with its binutils (windres,
# objdump, strip), posix threads as the Windows Qt was built with; wine to run
# what it builds, with wine's own fonts (a Tahoma among them), which Debian
# only recommends; wrestool to read the executable's resources back.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine icoutils)
