#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Closed by the compositor, the program ends with exit status 0 even when a
# busy machine leaves one of Qt's Wayland threads without a core at the
# worst moment. The library E2E_SLOW_WAKEUP (slow_wayland_wakeup.cpp) holds
# the thread there every time, as the machine might now and then:
# - event-thread: the thread that reads for the main thread is held as the
#   close ends the event loop, a read prepared for it; Qt, taken down then,
#   would wait for ever on the thread that reads the frame callbacks;
# - frame-callback: that thread is held inside a frame callback as the
#   window closes; a window taken down under it would destroy the callback
#   twice (Qt 6.4.2; later releases take a lock around it, and the library
#   leaves the thread alone there).
# Each is started and closed three times; the library's mark says the hold
# was in place each time.
source "$(dirname "$0")/lib.sh"
[ "$E2E_DISPLAY" != x11 ] || fail "this scenario is Wayland's: run it with E2E_DISPLAY=sway or mutter"
slow_wakeup=${E2E_SLOW_WAKEUP:?E2E_SLOW_WAKEUP names the library that holds the event threads}
e2e_begin "$@"

# await_mark MARK WHAT: waits for the library's mark that WHAT.
await_mark() {
    local deadline=$((SECONDS + E2E_WAIT))
    until [ -e "$1" ]; do
        wait_exit "$APP_PID" 0 && fail "the program ended before $2"
        [ "$SECONDS" -lt "$deadline" ] || fail "not within $E2E_WAIT s: $2"
        sleep 0.05
    done
}

for run in 1 2 3; do
    mark="$WORK/event-thread.$run"
    SLOW_WAKEUP_HOLD=event-thread SLOW_WAKEUP_MARK=$mark LD_PRELOAD=$slow_wakeup start_program
    wid=$(main_window)
    close_and_expect_success "$wid"
    [ -e "$mark" ] || fail "run $run: the program ended without its event thread held, a read prepared for it"
done
note "closed 3 times with the event thread held, a read prepared for it"

for run in 1 2 3; do
    mark="$WORK/frame-callback.$run"
    SLOW_WAKEUP_HOLD=frame-callback SLOW_WAKEUP_MARK=$mark LD_PRELOAD=$slow_wakeup start_program
    wid=$(main_window)
    await_mark "$mark" "run $run: the thread that handles frame callbacks is held inside one"
    # The library leaves the thread alone where Qt itself keeps the window
    # from being taken down under it, and says so.
    held=$(<"$mark")
    close_and_expect_success "$wid"
done
if [ "$held" = held ]; then
    note "closed 3 times with the frame-callback thread held inside a frame callback"
else
    note "closed 3 times more; the frame-callback thread $held"
fi
