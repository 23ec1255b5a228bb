#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine, quietly and without asking anything:
#
#   wine-run.sh [--dll-dir DIR]... [--] PROGRAM.exe [ARGUMENT]...
#
# Each DIR (a Unix path) goes on the Windows PATH, so the program finds the
# DLLs there without their being copied beside it. The wine prefix is
# QUORVANE_WINEPREFIX, else WINEPREFIX, else one kept in the user's cache; it
# is made on first use. The program's exit status is this script's.
set -euo pipefail

dll_dirs=()
while [ $# -gt 0 ]; do
    case $1 in
    --dll-dir) dll_dirs+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--dll-dir DIR]... [--] PROGRAM.exe [ARGUMENT]..." >&2; exit 2; }

export WINEPREFIX=${QUORVANE_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/wine}}
# Wine's own diagnostics would be mixed into the tests' output.
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer may ask to be run, and no menu entries or file
# associations may leak out of the prefix onto the host's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}

# Wine hides the Unix variables named QT_* from Windows programs, so that a
# Linux desktop's Qt settings do not reach them; a variable named WINEQT_* is
# passed on as QT_*. Settings meant for the program (QT_QPA_PLATFORM from the
# tests' environment, say) are passed on that way.
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
# Without a console, as under a test runner's pipes, Qt sends its messages,
# QtTest's report among them, to the debugger instead of standard error.
export WINEQT_FORCE_STDERR_LOGGING=${WINEQT_FORCE_STDERR_LOGGING:-1}

windows_path=
for dir in "${dll_dirs[@]}"; do
    dir=$(realpath -m "$dir")
    windows_path+="${windows_path:+;}Z:${dir//\//\\}"
done
[ -z "${WINEPATH:-}" ] || windows_path+="${windows_path:+;}$WINEPATH"
export WINEPATH=$windows_path

# The first run makes the prefix (several seconds); runs that start at the
# same time wait for it instead of making it twice.
if [ ! -f "$WINEPREFIX/.quorvane-ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.quorvane-ready" ]; then
            wineboot --init >"$WINEPREFIX/.quorvane-wineboot.log" 2>&1
            # A crashing program must end with its status, not wait on a dialog.
            wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
                >>"$WINEPREFIX/.quorvane-wineboot.log" 2>&1
            wineserver -w
            touch "$WINEPREFIX/.quorvane-ready"
        fi
    ) 9>"$WINEPREFIX/.quorvane-lock"
fi

exec wine "$@"
