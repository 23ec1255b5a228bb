#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Closed by the compositor, the program ends with exit status 0 even on a
# machine too busy to run Qt's Wayland event threads at once: ten times it is
# started and closed with those threads held back as they wake
# (slow_wayland_wakeup.cpp, E2E_SLOW_WAKEUP the library). Qt, taken down as
# it disconnects, could wait for ever on such a thread.
source "$(dirname "$0")/lib.sh"
[ "$E2E_DISPLAY" != x11 ] || fail "this scenario is Wayland's: run it with E2E_DISPLAY=sway or mutter"
slow_wakeup=${E2E_SLOW_WAKEUP:?E2E_SLOW_WAKEUP names the library that slows the event threads}
e2e_begin "$@"

for run in $(seq 1 10); do
    mark="$WORK/held.$run"
    SLOW_WAKEUP_MARK=$mark LD_PRELOAD=$slow_wakeup start_program
    wid=$(main_window)
    close_and_expect_success "$wid"
    [ -e "$mark" ] || fail "run $run: no event thread of the program was held back"
done
note "started and closed 10 times with the event threads held back as they wake"
