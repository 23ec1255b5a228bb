# SPDX-License-Identifier: MIT
# The end-to-end tests' display on KDE's KWin (sourced by lib.sh when
# E2E_DISPLAY is kwin): a private kwin_wayland, on a session bus of its own
# and run as an unprivileged user (wayland.sh), its one output a window on a
# private X server (Xvfb), with no Plasma session and no settings of its
# own; the program on Qt's Wayland platform; real input through KWin's
# fake-input protocol and the windows read and acted on through KWin's
# scripting (kwin_input.py); pictures from the X server that holds KWin's
# output, menus and hints included, without the pointer. lib.sh lists the
# functions each display gives.
#
# KWin's virtual backend would need no X server, but KWin 6.3 was found to
# take no picture of it without a GPU's render node; KWin's X11 backend
# draws the same screen on KWin 5.27 and 6 alike, where any X client can
# read it.

source "$E2E_DIR/wayland.sh"
source "$E2E_DIR/xserver.sh"

KWIN=
SESSION_PID=
INPUT_PID=
KWIN_DISPLAY=
# What the program may write (wayland.sh): nothing. The lines of its
# Wayland requests and events, which libwayland writes among them as
# WAYLAND_DEBUG asks, are kept apart (lib.sh's start_program).
EXPECTED_OUTPUT=()
PROGRAM_ENV=(WAYLAND_DEBUG=client)

# Ends the input session, KWin's session and the X server, once e2e_cleanup
# has ended the program: it must not see its compositor go away.
end_display() {
    if [ -n "$INPUT_PID" ]; then
        kill -TERM "$INPUT_PID" 2>/dev/null
        wait "$INPUT_PID" 2>/dev/null
    fi
    if [ -n "$SESSION_PID" ]; then
        # The session is a process group of its own: KWin and its bus.
        kill -TERM -- "-$SESSION_PID" 2>/dev/null
        wait_exit "$SESSION_PID" 5 || kill -KILL -- "-$SESSION_PID" 2>/dev/null
        wait "$SESSION_PID" 2>/dev/null
    fi
    stop_xserver
    if [ "$EXIT_STATUS" -ne 0 ] && [ -n "$KWIN" ]; then
        local log
        for log in "$WORK"/wayland.*.log; do
            [ -s "$log" ] || continue
            echo "---- ${log##*/}, its end ----" >&2
            tail -n 20 "$log" >&2
        done
        for log in "$KWIN/kwin.log" "$KWIN/input.log" "$WORK/x/xvfb.log"; do
            if [ -s "$log" ]; then
                echo "---- ${log##*/} ----" >&2
                tail -n 40 "$log" >&2
            fi
        done
    fi
}

# Starts the X server, KWin's session on it and the input session; $1 is the
# program to test.
e2e_begin() {
    prepare_run kwin "${1:-}" kwin_wayland Xvfb dbus-run-session setpriv xwininfo jq import compare convert identify
    "$E2E_PYTHON" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null \
        || fail "python3-gi is not installed"
    local screen=${E2E_SCREEN:-1920x1080}
    [[ $screen =~ ^([0-9]+)x([0-9]+)$ ]] || fail "E2E_SCREEN is WIDTHxHEIGHT, not '$screen'"
    LAYOUT_WIDTH=${BASH_REMATCH[1]} LAYOUT_HEIGHT=${BASH_REMATCH[2]}

    mkdir "$WORK/x"
    start_xserver "$WORK/x" "$E2E_WAIT" "$screen" || fail "no X server for KWin's output"
    KWIN_DISPLAY=$DISPLAY

    choose_compositor_user
    make_compositor_folder kwin
    KWIN="$WORK/kwin"
    # Debian gives kwin_wayland a file capability (cap_sys_resource on
    # 5.27, cap_sys_nice on 6.3) that a container's bounding set may lack:
    # then the binary does not start at all ("Operation not permitted"). A
    # copy has none, and KWin runs without it as it does where the
    # capability is refused.
    install -m 755 "$(command -v kwin_wayland)" "$KWIN/kwin_wayland"
    local options=(--x11-display "$KWIN_DISPLAY" --width "$LAYOUT_WIDTH" --height "$LAYOUT_HEIGHT"
        --socket wayland-0 --no-lockscreen --no-global-shortcuts) help
    # KWin 6 has no activities of its own to leave out.
    help=$("$KWIN/kwin_wayland" --help 2>&1) || fail "kwin_wayland --help failed: $help"
    [[ $help != *--no-kactivities* ]] || options+=(--no-kactivities)
    cat >"$KWIN/session.sh" <<'SESSION'
# On the session bus of dbus-run-session, which KWin's scripting is reached
# through: KWin, dying with its parent, should the test be killed outright.
echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus.new" && mv "$HOME/bus.new" "$HOME/bus"
exec setpriv --pdeathsig KILL "$HOME/kwin_wayland" "$@" >"$HOME/kwin.log" 2>&1
SESSION
    chmod 644 "$KWIN/session.sh"
    # No permission checks: KWin grants its fake-input protocol, which it
    # otherwise keeps for programs whose desktop entry asks for it. A
    # script's errors go to KWin's log.
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$KWIN" XDG_RUNTIME_DIR="$KWIN" \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES=kwin_scripting=true \
        setsid "${AS_COMPOSITOR_USER[@]}" setpriv --pdeathsig KILL \
        dbus-run-session -- sh "$KWIN/session.sh" "${options[@]}" >"$WORK/session.log" 2>&1 &
    SESSION_PID=$!
    local deadline=$((SECONDS + E2E_WAIT))
    until [ -S "$KWIN/wayland-0" ] && [ -s "$KWIN/bus" ]; do
        wait_exit "$SESSION_PID" 0 && fail "KWin's session ended before taking clients: $(cat "$WORK/session.log" "$KWIN/kwin.log" 2>/dev/null)"
        [ "$SECONDS" -lt "$deadline" ] || fail "KWin took no clients within $E2E_WAIT s"
        sleep 0.05
    done

    mkdir "$KWIN/input"
    chown "$COMPOSITOR_USER:" "$KWIN/input"
    # A copy the compositor's user can read wherever the sources are.
    install -m 644 "$E2E_DIR/kwin_input.py" "$E2E_DIR/wayland_wire.py" "$KWIN/"
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$KWIN" XDG_RUNTIME_DIR="$KWIN" WAYLAND_DISPLAY=wayland-0 \
        DBUS_SESSION_BUS_ADDRESS="$(cat "$KWIN/bus")" \
        "${AS_COMPOSITOR_USER[@]}" setpriv --pdeathsig KILL \
        "$E2E_PYTHON" "$KWIN/kwin_input.py" serve "$KWIN/input" >"$KWIN/input.log" 2>&1 &
    INPUT_PID=$!
    until grep -qx ready "$KWIN/input.log" 2>/dev/null; do
        wait_exit "$INPUT_PID" 0 && fail "the input session did not start: $(cat "$KWIN/input.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "the input session did not start within $E2E_WAIT s"
        sleep 0.05
    done
    # The X server's one window is KWin's output, at its corner, so that a
    # point of the picture is that point of KWin's screen.
    local output
    output=$(DISPLAY=$KWIN_DISPLAY xwininfo -root -children) || fail "xwininfo could not read $KWIN_DISPLAY"
    [[ $output == *" ${LAYOUT_WIDTH}x$LAYOUT_HEIGHT+0+0 "* ]] \
        || fail "KWin's output is no ${LAYOUT_WIDTH}x$LAYOUT_HEIGHT window at 0,0 of $KWIN_DISPLAY: $output"
    use_compositor "$KWIN/wayland-0"
    note "KWin $("$KWIN/kwin_wayland" --version 2>/dev/null | sed -n -E 's/^kwin(_wayland)? //p') as $COMPOSITOR_USER," \
        "$WAYLAND_DISPLAY, output ${LAYOUT_WIDTH} x $LAYOUT_HEIGHT on $KWIN_DISPLAY"

    install_opener
    park_pointer
}

# remote COMMAND...: one command to the input session, which must answer
# that it was done; what it answers after "ok" is set as REMOTE_ANSWER.
remote() {
    local answer
    wait_exit "$INPUT_PID" 0 && fail "the input session ended: $(tail -n 5 "$KWIN/input.log")"
    echo "$*" >"$KWIN/input/commands"
    read -r answer <"$KWIN/input/answers"
    [[ $answer == ok || $answer == "ok "* ]] || fail "KWin's input session could not $1: ${answer#error }"
    REMOTE_ANSWER=${answer#ok}
    REMOTE_ANSWER=${REMOTE_ANSWER# }
}

# window_field ID FIELD: FIELD (a jq path) of KWin's window ID, as KWin tells
# it now; fails when KWin has no such window.
window_field() {
    local value
    remote windows
    value=$(jq -r --arg id "$1" "first(.[] | select(.id == \$id) | $2) // \"none\"" <<<"$REMOTE_ANSWER")
    [ "$value" != none ] || fail "KWin has no window $1"
    echo "$value"
}

# find_window PID TITLE: prints KWin's id of the window of process PID
# titled exactly TITLE, once KWin shows one.
find_window() {
    local deadline=$((SECONDS + E2E_WAIT)) id
    while :; do
        remote windows
        id=$(jq -r --argjson pid "$1" --arg title "$2" \
            'first(.[] | select(.pid == $pid and .caption == $title and .client[2] > 0) | .id) // ""' \
            <<<"$REMOTE_ANSWER")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        wait_exit "$1" 0 && fail "process $1 ended without showing its window"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled $2 within $E2E_WAIT s: $REMOTE_ANSWER"
        sleep 0.05
    done
}

# The window's id is KWin's (its internalId).
main_window() {
    find_window "$APP_PID" Quorvane
}

# The client area on KWin's screen.
read_geometry() {
    local client
    client=$(window_field "$1" '.client | map(tostring) | join(" ")')
    read -r WX WY WW WH <<<"$client"
}

# What the screen shows there, menus and hints included: the X server that
# holds KWin's output.
capture_window() {
    read_geometry "$1"
    DISPLAY=$KWIN_DISPLAY import -window root -crop "${WW}x$WH+$WX+$WY" +repage "$2" 2>/dev/null \
        || fail "could not capture window $1"
}

# No hold_key: a Wayland compositor sends a held key's press once, and the
# program repeats it on its own.
# Modifiers of a chord (shift+F10) are held while its key is pressed.
press_keys() {
    remote key "$@"
}

click_at() {
    read_geometry "$3"
    if [ "${4:-1}" -eq 2 ]; then
        double_click $((WX + $1)) $((WY + $2)) "${5:-1}"
    else
        remote click $((WX + $1)) $((WY + $2)) "${4:-1}" "${5:-1}"
    fi
}

# double_click X Y BUTTON: a double click at X,Y on the screen, as a hand
# makes it. KWin stamps an event as it handles it, and each event goes once
# KWin has handled the one before, a hand's pause apart.
double_click() {
    double_click_as_one KWin "$APP_PID" remote click "$1" "$2" 2 "$3"
}

sync_program() {
    sync_through_key "$APP_PID"
}

move_to() {
    remote_move_to "$@"
}

# A drag that rests over another window makes KWin activate that window,
# as it does to let a person drop into a window behind others: once the
# drop is made, the program's window is activated again, as a person
# clicks back into it, and the drag returns once the program has the
# keyboard again.
drag_to() {
    remote_drag_to "$@"
    [ -z "${6:-}" ] || focus_window "$3"
}

# The screen's corner: KWin centres a window, away from it.
park_pointer() {
    remote move 0 0
}

# KWin places another program's window where it chooses (centred, over the
# program's): it is moved to the screen's lower left corner, as a person
# moves a window aside by its title bar, and is there once KWin says so.
other_window() {
    local id frame height deadline=$((SECONDS + E2E_WAIT))
    id=$(find_window "$1" "$2")
    frame=$(window_field "$id" '.frame | map(tostring) | join(" ")')
    height=${frame##* }
    remote place "$id" 0 $((LAYOUT_HEIGHT - height))
    until frame=$(window_field "$id" '.frame | map(tostring) | join(" ")') \
        && [ "${frame% * *}" = "0 $((LAYOUT_HEIGHT - height))" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "KWin did not move window $id to the lower left corner: its frame is $frame"
        sleep 0.05
    done
    echo "$id"
}

# Closes the window as KWin closes windows (its title bar's close button)
# and checks that the program ends with exit status 0 and writes nothing.
close_and_expect_success() {
    remote close "$1"
    expect_clean_end "KWin's close"
}

# KWin activates a new window, and gives it the keyboard: once KWin says the
# window is active and the program's protocol log shows the keyboard last
# entering it. A window another took the activation from is activated again,
# as a person clicks back into it, and has the keyboard once the log shows
# it entering after that.
focus_window() {
    local log="$WORK/wayland.${PROGRAM_RUNS[$APP_PID]}.log" size since last deadline=$((SECONDS + E2E_WAIT))
    size=$(stat -c %s "$log")
    if [ "$(window_field "$1" .active)" != true ]; then
        remote activate "$1"
        while :; do
            since=$(tail -c +$((size + 1)) "$log")
            ! grep -q -E 'wl_keyboard[@#][0-9]+\.enter\(' <<<"$since" || return 0
            [ "$SECONDS" -lt "$deadline" ] || fail "KWin gave window $1 no keyboard within $E2E_WAIT s of its activation"
            sleep 0.02
        done
    fi
    while :; do
        last=$(sed -n -E 's/^.* wl_keyboard[@#][0-9]+\.(enter|leave)\(.*$/\1/p' "$log" | tail -n 1)
        [ "$last" != enter ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "KWin gave window $1 no keyboard within $E2E_WAIT s"
        sleep 0.02
    done
}

# The sync around drawing (lib.sh's await_drawn) is the program's idle
# threads, not sync_program's key, as on mutter: a key press stops Qt's wait
# to show a hint.
sync_drawing() {
    helper wait-idle "$APP_PID" "$E2E_WAIT"
}

# Window $1 is titled exactly Quorvane, and KWin matches it to its desktop
# entry (desktopFileName, the app_id), so that the task manager finds the
# entry's name and icon. It is a native Wayland window, as KWin runs no
# X server for clients; KWin decorates it: the program asked for a
# server-side decoration and KWin agreed (xdg-decoration's configure with
# mode 2), and KWin's frame holds a title bar above the client area.
expect_window_identity() {
    local desktop_id title app frame client fx fy fw fh cx cy cw ch log="$WORK/wayland.${PROGRAM_RUNS[$APP_PID]}.log"
    desktop_id=$(basename "${E2E_DESKTOP_ENTRY:?E2E_DESKTOP_ENTRY names the desktop entry}" .desktop)
    title=$(window_field "$1" .caption)
    app=$(window_field "$1" .app)
    [ "$title" = Quorvane ] || fail "window title is '$title'"
    [ "$app" = "$desktop_id" ] || fail "KWin's desktopFileName is '$app', not the desktop entry's name '$desktop_id'"
    note "titled Quorvane, desktopFileName $desktop_id"
    grep -q -E 'zxdg_toplevel_decoration_v1[@#][0-9]+\.configure\(2\)' "$log" \
        || fail "KWin did not configure a server-side decoration for the window"
    frame=$(window_field "$1" '.frame | map(tostring) | join(" ")')
    client=$(window_field "$1" '.client | map(tostring) | join(" ")')
    read -r fx fy fw fh <<<"$frame"
    read -r cx cy cw ch <<<"$client"
    [ "$fx" -le "$cx" ] && [ "$fy" -lt "$cy" ] && [ $((fx + fw)) -ge $((cx + cw)) ] && [ $((fy + fh)) -ge $((cy + ch)) ] \
        || fail "KWin's frame ($frame) holds no title bar above the client area ($client)"
    note "KWin's frame $fw x $fh at $fx,$fy: a title bar of $((cy - fy)) px above the client area"
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        DISPLAY=$KWIN_DISPLAY import -window root -crop "${fw}x$fh+$fx+$fy" +repage "$E2E_SHOTS/frame-kwin.png" 2>/dev/null \
            || fail "could not capture window $1's frame"
        note "the window with its frame kept in $E2E_SHOTS/frame-kwin.png"
    fi
}
