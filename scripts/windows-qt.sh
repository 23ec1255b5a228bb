#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the prefix of a Qt 6 built for 64-bit Windows (MinGW), for the
# `windows` preset:
#
#   export QUORVANE_WINDOWS_QT_PREFIX=$(bash scripts/windows-qt.sh)
#
# QUORVANE_WINDOWS_QT may name such a prefix, or a .tar.xz archive of one,
# which is unpacked once into the cache. Without it, Qt Base is built once
# from Debian's own source package of the Qt the host has, into the cache
# (about 45 minutes on 2 cores). Later calls find the cache and return at once.
# The cache is QUORVANE_CACHE, else $XDG_CACHE_HOME/quorvane, else
# ~/.cache/quorvane: outside the work tree, so that a fresh clone reuses it.
#
# Progress goes to standard error; standard output holds the prefix alone.
set -euo pipefail

cache=${QUORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}

say() {
    echo "windows-qt: $*" >&2
}

fail() {
    say "$*"
    exit 1
}

is_qt_prefix() {
    [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$1/bin/Qt6Core.dll" ]
}

# The prefix inside an unpacked archive: the folder that holds lib/cmake/Qt6.
prefix_in() {
    local config
    config=$(find "$1" -maxdepth 5 -path '*/lib/cmake/Qt6/Qt6Config.cmake' -print -quit)
    [ -n "$config" ] || return 1
    realpath "${config%/lib/cmake/Qt6/Qt6Config.cmake}"
}

from_archive() {
    local archive key target stamp prefix staging
    archive=$(realpath "$1")
    # Named by content: another archive under the same name gets its own folder.
    key=$(sha256sum "$archive" | cut -c1-16)
    target="$cache/qt-archive-$key"
    stamp="$target/.unpacked"
    if [ ! -f "$stamp" ]; then
        mkdir -p "$cache"
        exec 9>"$cache/.qt-archive-$key.lock"
        flock 9
        if [ ! -f "$stamp" ]; then
            say "unpacking $archive into $target"
            staging=$(mktemp -d "$cache/.unpacking.XXXXXX")
            chmod 755 "$staging"
            tar -xf "$archive" -C "$staging"
            rm -rf "$target"
            mv "$staging" "$target"
            prefix=$(prefix_in "$target") || fail "$archive holds no Qt (no lib/cmake/Qt6)"
            is_qt_prefix "$prefix" || fail "$archive holds no Windows Qt (no bin/Qt6Core.dll)"
            printf '%s\n' "$prefix" >"$stamp"
        fi
        exec 9>&-
    fi
    cat "$stamp"
}

from_source() {
    local here version upstream codename prefix stamp work uri wanted
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    # shellcheck source=deps.sh
    source "$here/deps.sh"
    ensure_packages "${build_packages[@]}" "${windows_packages[@]}"

    # moc, rcc and uic come from the host's Qt, so the Windows Qt is built
    # from the very same Debian source.
    version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
    upstream=${version%%+*}
    upstream=${upstream#*:}
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    prefix="$cache/qt-$upstream-mingw-w64"
    stamp="$prefix/.built-from"
    wanted="qt6-base $version"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        printf '%s\n' "$prefix"
        return
    fi

    mkdir -p "$cache"
    exec 9>"$cache/.qt-build.lock"
    flock 9
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        printf '%s\n' "$prefix"
        return
    fi
    say "building Qt Base $version for Windows into $prefix; this takes about 45 minutes on 2 cores"
    work="$cache/qt-build"
    rm -rf "$work" "$prefix"
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

    uri=$(debian_archive)
    cat >"$work/apt/deb-src.sources" <<SOURCES
Types: deb-src
URIs: $uri
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    # Lists, caches and locks of this apt all live in the work folder.
    local apt_private=(
        -o Dir::Etc::SourceList=/dev/null
        -o "Dir::Etc::SourceParts=$work/apt"
        -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache=$work/apt/cache"
        -o APT::Sandbox::User=root
    )
    apt-get "${apt_private[@]}" -qq update >&2
    (cd "$work" && apt-get "${apt_private[@]}" -qq source --download-only "qt6-base=$version") >&2
    tar -xJf "$work"/qt6-base_*.orig.tar.xz -C "$work"

    # Only for building Qt itself; the project's own build uses cmake/mingw-w64.cmake.
    cat >"$work/mingw.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

    # Debian's source leaves out the tablet (wintab) headers, so tablet events
    # are off; OpenGL must stay on for the Windows platform plugin to build.
    # Everything else the program and its tests do not use stays out.
    cmake -G Ninja -S "$work/qtbase-everywhere-src-$upstream" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_opengl=ON -DINPUT_opengl=desktop \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
        >&2
    cmake --build "$work/build" --parallel >&2
    cmake --install "$work/build" >&2
    find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
    # The prefix must not send its users to a toolchain file that is gone.
    sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")|set(__qt_initially_configured_toolchain_file "")|' \
        "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
    is_qt_prefix "$prefix" || fail "the build left no usable Qt in $prefix"
    rm -rf "$work"
    printf '%s\n' "$wanted" >"$stamp"
    exec 9>&-
    printf '%s\n' "$prefix"
}

# The Windows Qt's moc, rcc and uic are the host's: a Windows Qt of another
# version than the host's Qt would be built against with the wrong tools.
same_version_as_host() {
    local prefix=$1 windows host
    windows=$(sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")$/\1/p' \
        "$prefix/lib/cmake/Qt6Core/Qt6CoreConfigVersionImpl.cmake")
    host=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
    host=${host#*:}
    host=${host%%[+-]*}
    [ "$windows" = "$host" ] \
        || fail "the Windows Qt in $prefix is $windows, the host's Qt tools ${host:-are not installed}: build on a host of the same Qt (Debian 13 for Qt 6.8.2)"
    printf '%s\n' "$prefix"
}

if [ -n "${QUORVANE_WINDOWS_QT:-}" ]; then
    if [ -d "$QUORVANE_WINDOWS_QT" ]; then
        is_qt_prefix "$QUORVANE_WINDOWS_QT" \
            || fail "$QUORVANE_WINDOWS_QT is no Windows Qt prefix (lib/cmake/Qt6, bin/Qt6Core.dll)"
        same_version_as_host "$(realpath "$QUORVANE_WINDOWS_QT")"
    elif [ -f "$QUORVANE_WINDOWS_QT" ]; then
        same_version_as_host "$(from_archive "$QUORVANE_WINDOWS_QT")"
    else
        fail "QUORVANE_WINDOWS_QT=$QUORVANE_WINDOWS_QT is neither a folder nor an archive"
    fi
else
    from_source
fi
