#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs tst_plasma_look as a program runs in a Plasma session: with Plasma's
# platform theme, a session bus of its own, on which the test sends Plasma's
# broadcasts, and a configuration folder of its own, whose kdeglobals the
# test rewrites as System Settings does.
#
#   plasma_look.sh QTEST-FINISHED TEST-PROGRAM
set -euo pipefail
finished=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
# Plasma's light scheme's window and view colours, so that the theme has a
# scheme to start from and looks for no colour-scheme file.
cat >"$work/config/kdeglobals" <<'SCHEME'
[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41
[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,41
SCHEME
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORMTHEME=kde
exec dbus-run-session -- bash "$finished" "$program"
