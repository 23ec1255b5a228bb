# SPDX-License-Identifier: MIT
# What the Wayland displays share (sourced by sway.sh and mutter.sh): the
# user the compositor runs as, the program on Qt's Wayland platform, and how
# a test knows that the program has handled its input and ended cleanly.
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
