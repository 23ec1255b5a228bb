# SPDX-License-Identifier: MIT
# What the Wayland displays share (sourced by sway.sh, mutter.sh and
# kwin.sh): the user the compositor runs as, the program on Qt's Wayland
# platform, and how a test knows that the program has handled its input and
# ended cleanly.
# Each display sets EXPECTED_OUTPUT: what the program may write, as whole
# lines (extended regular expressions), that tells of the tests' own doing
# rather than the program's.

# Compositors refuse to run as root, or should: run as root, the tests run
# the compositor as this system user, made on first use.
WAYLAND_USER=quorvane-e2e

# Sets COMPOSITOR_USER, the user the compositor runs as (this one, or when
# root the system user, made if missing), and AS_COMPOSITOR_USER, the words
# that run a command as that user. Two tests may make the user at once: the
# loser's useradd fails, and the user is there all the same.
choose_compositor_user() {
    AS_COMPOSITOR_USER=()
    if [ "$(id -u)" -ne 0 ]; then
        COMPOSITOR_USER=$(id -un)
        return
    fi
    if ! id -u "$WAYLAND_USER" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            --comment "Quorvane end-to-end tests, Wayland compositor" "$WAYLAND_USER" >/dev/null 2>&1 || true
        id -u "$WAYLAND_USER" >/dev/null 2>&1 || fail "could not make the system user $WAYLAND_USER"
    fi
    COMPOSITOR_USER=$WAYLAND_USER
    AS_COMPOSITOR_USER=(setpriv --reuid="$WAYLAND_USER" --regid="$(id -g "$WAYLAND_USER")" --clear-groups)
}

# The compositor's own folder, $WORK/$1, which its user reaches through the
# scratch folder.
make_compositor_folder() {
    chmod 711 "$WORK"
    mkdir -m 700 "$WORK/$1"
    chown "$COMPOSITOR_USER:" "$WORK/$1"
}

# The program's environment: Qt's Wayland platform on the compositor's socket
# $1, and nothing of the caller's desktop.
use_compositor() {
    # A path in WAYLAND_DISPLAY reaches the compositor's socket from a runtime
    # folder of the clients' own: Qt wants that folder to be its user's.
    export WAYLAND_DISPLAY=$1
    mkdir -m 700 "$WORK/runtime"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    DBUS_SESSION_BUS_ADDRESS=$(bus_address "$WORK/no-session-bus")
    export DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=wayland
    unset DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
        QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_WAYLAND_DISABLE_WINDOWDECORATION
}

# Nobody answers for a Wayland client as an X server does (a ping goes from
# the compositor, when it chooses): the program has handled what it was sent
# once it has sat idle a while.
sync_program() {
    helper wait-idle "$APP_PID" "$E2E_WAIT"
}

# sync_through_key PID: an idle program is no proof where the compositor
# passes input on from a queue of its own after the call that sent it has
# returned (mutter, KWin): the program may sit idle with input still to
# come. What is sent after that input reaches the program after it, so a key
# no test presses and the program passes by, the right Shift, is pressed and
# let go; once the program's protocol log (WAYLAND_DEBUG) shows it let go
# (evdev key 54), everything sent before has reached the program too, and
# once the program is idle, it has handled it. The display's `remote key`
# sends the key.
sync_through_key() {
    local log="$WORK/wayland.${PROGRAM_RUNS[$1]}.log" size since deadline=$((SECONDS + E2E_WAIT))
    size=$(stat -c %s "$log")
    remote key Shift_R
    while since=$(tail -c +$((size + 1)) "$log") \
        && ! grep -q -E 'wl_keyboard[@#][0-9]+\.key\([0-9]+, [0-9]+, 54, 0\)' <<<"$since"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program was not sent the right Shift within $E2E_WAIT s: has it the keyboard?"
        sleep 0.02
    done
    helper wait-idle "$1" "$E2E_WAIT"
}

# pointer_buttons PID: the time stamp, in milliseconds, of each button event
# the program (process PID) was sent, one a line, as libwayland logs its
# wl_pointer.button events (serial, time, button, state).
pointer_buttons() {
    sed -n -E 's/^\[ *[0-9:]+\.[0-9]+\] (\{[^}]*\} )?wl_pointer[@#][0-9]+\.button\([0-9]+, ([0-9]+), [0-9]+, [01]\)$/\2/p' \
        "$WORK/wayland.${PROGRAM_RUNS[$1]}.log"
}

# The pointer of a display driven through a `remote` command of its own
# (mutter.sh, kwin.sh), whose verbs take screen points: move_to and drag_to
# as lib.sh names them.
remote_move_to() {
    read_geometry "$3"
    remote move $((WX + $1)) $((WY + $2))
}

remote_drag_to() {
    read_geometry "$3"
    if [ -z "${6:-}" ]; then
        remote drag $((WX + $1)) $((WY + $2)) "$4" "$5"
        return
    fi
    remote drag-held $((WX + $1)) $((WY + $2)) "$4" "$5"
    await_drag_over "$6" "$4" "$5" remote move
    remote button 1 0
}

# double_click_as_one NAME PID SEND...: SEND, the display's own way to make a
# double click, until the program (process PID) gets it as one. A compositor
# that stamps an event as it passes it on (NAME, for the notes) may, on a
# machine loaded well past its cores, stamp the two presses further apart
# than Qt's double-click interval (400 ms, its default with no desktop's
# settings): the program then rightly saw two single clicks, and the double
# click is made again, once the interval has passed, ten times at most (mutter
# once stamped three in a row 420 to 920 ms apart).
double_click_as_one() {
    local name=$1 pid=$2 try before deadline stamps gap
    shift 2
    for try in 1 2 3 4 5 6 7 8 9 10; do
        before=$(pointer_buttons "$pid" | wc -l)
        "$@"
        deadline=$((SECONDS + E2E_WAIT))
        until [ "$(pointer_buttons "$pid" | wc -l)" -ge $((before + 4)) ]; do
            [ "$SECONDS" -lt "$deadline" ] || fail "the program was not sent the double click within $E2E_WAIT s"
            sleep 0.02
        done
        mapfile -t stamps < <(pointer_buttons "$pid" | tail -n +$((before + 1)))
        gap=$((stamps[2] - stamps[0]))
        [ "$gap" -ge 400 ] || return 0
        note "$name stamped the double click's presses $gap ms apart: two single clicks; clicking again"
        # The next press must not make a double click with the last one.
        sleep 0.5
    done
    fail "$name stamped a double click's presses too far apart for one $try times"
}

# The program, asked to end by $1, ends with exit status 0, having written
# nothing but what EXPECTED_OUTPUT allows: on this path every other warning
# is one nobody expected.
expect_clean_end() {
    expect_program_ends "$1"
    # A display that sorts the program's output on its way (mutter.sh) says
    # when the last line is in.
    ! declare -F await_program_output >/dev/null || await_program_output
    local log="$WORK/program.$APP_RUNS.log" pattern unexpected=()
    for pattern in "${EXPECTED_OUTPUT[@]}"; do
        unexpected+=(-e "^($pattern)\$")
    done
    if grep -v -E "${unexpected[@]}" "$log" >&2; then
        fail "the program wrote to its output (above)"
    fi
}

# The compositor gives a new window the keyboard.
focus_window() {
    :
}

# The clipboard's text, as another Wayland client reads it.
read_clipboard() {
    wl-paste --no-newline
}
