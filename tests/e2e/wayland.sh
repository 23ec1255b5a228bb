# SPDX-License-Identifier: MIT
# Shared by the Wayland end-to-end scripts (sourced): a private sway,
# headless, run as an unprivileged user since sway refuses root; the program
# under test started in it on Qt's Wayland platform, with the stand-in opener
# first on PATH; real input through the compositor: keys from a virtual
# keyboard (wtype), the mouse from a virtual pointer (wl_pointer.py); and
# cleanup of all of it on any exit. lib.sh gives the parts that know no
# display server: the catalogue, the opener's records, waiting for an end.
#
# Run as root, the compositor runs as the system user quorvane-e2e, made on
# first use; run as anyone else, as that user.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

WAYLAND_USER=quorvane-e2e
SWAY_PID=
HOLDER_PIDS=()

# Ends the program, the input devices and sway; e2e_cleanup, which
# prepare_run left for the exit, follows.
wayland_cleanup() {
    local pid
    # The program first: it must not see its compositor go away.
    for pid in "${APP_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait_exit "$pid" 5 || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    APP_PIDS=()
    for pid in "${HOLDER_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ -n "$SWAY_PID" ]; then
        kill -TERM "$SWAY_PID" 2>/dev/null
        wait_exit "$SWAY_PID" 5 || kill -KILL "$SWAY_PID" 2>/dev/null
        wait "$SWAY_PID" 2>/dev/null
    fi
    if [ "$EXIT_STATUS" -ne 0 ] && [ -s "$WORK/sway.log" ]; then
        echo "---- sway.log ----" >&2
        tail -n 40 "$WORK/sway.log" >&2
    fi
}

# The user the compositor runs as: this one, or when root the system user,
# made if missing. Two tests may make it at once: the loser's useradd fails,
# and the user is there all the same.
wayland_user() {
    if [ "$(id -u)" -ne 0 ]; then
        id -un
        return
    fi
    if ! id -u "$WAYLAND_USER" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            --comment "Quorvane end-to-end tests, Wayland compositor" "$WAYLAND_USER" >/dev/null 2>&1 || true
        id -u "$WAYLAND_USER" >/dev/null 2>&1 || fail "could not make the system user $WAYLAND_USER"
    fi
    echo "$WAYLAND_USER"
}

# Starts sway and everything the scripts drive it with; $1 is the program to
# test.
wayland_begin() {
    prepare_run wayland "${1:-}" sway swaymsg wtype grim jq setpriv compare identify
    on_exit wayland_cleanup

    local user
    user=$(wayland_user)
    # The compositor's user reaches its own folder through the scratch one.
    chmod 711 "$WORK"
    mkdir -m 700 "$WORK/sway"
    chown "$user:" "$WORK/sway"
    # No borders: the window's area in the layout is its client area, as on
    # the X server without a window manager. Floating, each window keeps the
    # size it asks for.
    cat >"$WORK/sway.config" <<'CONFIG'
output * mode 1920x1080 position 0 0 scale 1
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
focus_follows_mouse no
xwayland disable
CONFIG
    chmod 644 "$WORK/sway.config"
    # The first setpriv changes user, the second, under it, asks for sway to
    # die with this script: a change of user would clear that request.
    local as_user=()
    [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
    # No GPU: wlroots' software renderer.
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$WORK/sway" XDG_RUNTIME_DIR="$WORK/sway" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as_user[@]}" setpriv --pdeathsig KILL sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    local deadline=$((SECONDS + E2E_WAIT)) socket
    while :; do
        socket=$(find "$WORK/sway" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
        if [ -n "$socket" ] && SWAYSOCK=$socket swaymsg -t get_outputs >"$WORK/outputs.json" 2>/dev/null \
            && [ "$(jq '[.[] | select(.active)] | length' "$WORK/outputs.json")" -ge 1 ]; then
            break
        fi
        wait_exit "$SWAY_PID" 0 && fail "sway ended before taking clients"
        [ "$SECONDS" -lt "$deadline" ] || fail "sway took no clients within $E2E_WAIT s"
        sleep 0.05
    done
    export SWAYSOCK=$socket
    socket=$(find "$WORK/sway" -maxdepth 1 -type s -name 'wayland-*' -print -quit)
    [ -n "$socket" ] || fail "sway made no Wayland socket"
    # A path in WAYLAND_DISPLAY reaches the compositor's socket from a runtime
    # folder of the clients' own: Qt wants that folder to be its user's.
    export WAYLAND_DISPLAY=$socket
    mkdir -m 700 "$WORK/runtime"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-session-bus"
    export QT_QPA_PLATFORM=wayland
    unset DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
        QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_WAYLAND_DISABLE_WINDOWDECORATION
    read -r LAYOUT_WIDTH LAYOUT_HEIGHT < <(jq -r '[.[] | select(.active)][0].rect | "\(.width) \(.height)"' \
        "$WORK/outputs.json")
    note "sway as $user, $WAYLAND_DISPLAY, layout $LAYOUT_WIDTH x $LAYOUT_HEIGHT"

    mkdir -m 700 "$WORK/bin"
    OPENER="$WORK/bin/xdg-open"
    cp "$E2E_DIR/../support/xdg-open-recorder.sh" "$OPENER"
    chmod +x "$OPENER"
    export QUORVANE_OPENER_RECORD="$WORK/opener.record"
    export PATH="$WORK/bin:$PATH"

    hold_input_devices
}

# The seat has a keyboard and a pointer only while some device gives them.
# A client asks for its wl_keyboard and wl_pointer when they come, so a
# device that came with each key press would race the program for its first
# key. Devices held from before the program starts keep both for its whole
# life; the short-lived ones that type and click join them.
hold_input_devices() {
    wtype -s 2147483647 >"$WORK/keyboard-holder.log" 2>&1 &
    HOLDER_PIDS+=($!)
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" hold >"$WORK/pointer-holder.log" 2>&1 &
    HOLDER_PIDS+=($!)
    local deadline=$((SECONDS + E2E_WAIT)) inputs
    while :; do
        inputs=$(swaymsg -t get_inputs)
        if [ "$(jq '[.[] | select(.type == "keyboard")] | length' <<<"$inputs")" -ge 1 ] \
            && [ "$(jq '[.[] | select(.type == "pointer")] | length' <<<"$inputs")" -ge 1 ]; then
            break
        fi
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "the seat got no virtual keyboard and pointer within $E2E_WAIT s: $(jq -c '[.[] | .type]' <<<"$inputs")"
        sleep 0.05
    done
}

# Prints the compositor's node of the program's visible window titled
# exactly Quorvane, as one line of JSON, once there is one.
wayland_window() {
    local deadline=$((SECONDS + E2E_WAIT)) node
    while :; do
        node=$(swaymsg -t get_tree | jq -c --argjson pid "$APP_PID" \
            'first(.. | objects | select(.pid? == $pid and .name == "Quorvane" and .visible == true))' \
            2>/dev/null || true)
        if [ -n "$node" ] && [ "$node" != null ]; then
            echo "$node"
            return 0
        fi
        wait_exit "$APP_PID" 0 && fail "the program ended without showing its window"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled Quorvane within $E2E_WAIT s"
        sleep 0.05
    done
}

# Sets WID (sway's id of the window's container) and WX WY WW WH (its client
# area in the layout) from node $1.
read_node() {
    read -r WID WX WY WW WH < <(jq -r \
        '"\(.id) \(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"' \
        <<<"$1")
}

# Captures the window's area of the screen into $1 once it holds still: two
# captures in a row alike, and not a blank area.
capture_window() {
    local out=$1 previous= current
    local deadline=$((SECONDS + E2E_WAIT))
    while :; do
        CAPTURES=$((CAPTURES + 1))
        current="$WORK/capture.$CAPTURES.png"
        grim -g "$WX,$WY ${WW}x$WH" "$current" 2>/dev/null || fail "grim could not capture the window"
        if [ -n "$previous" ] && same_image "$previous" "$current" \
            && [ "$(identify -format %k "$current")" -gt 16 ]; then
            cp "$current" "$out"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "the window did not settle within $E2E_WAIT s"
        previous=$current
        sleep 0.1
    done
}

# Presses the keys named (xkb keysym names) one after the other.
press_keys() {
    local arguments=() key
    for key in "$@"; do
        arguments+=(-k "$key")
    done
    wtype "${arguments[@]}" || fail "wtype ${arguments[*]} failed"
}

# Clicks button 1 $3 times (default once) at client-area point ($1, $2).
click_at() {
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" click $((WX + $1)) $((WY + $2)) \
        "$LAYOUT_WIDTH" "$LAYOUT_HEIGHT" "${3:-1}" || fail "the virtual pointer failed"
}

# Waits until the stand-in opener has been called at least once.
wait_for_open() {
    local deadline=$((SECONDS + E2E_WAIT))
    until [ "$(helper records "$QUORVANE_OPENER_RECORD")" -ge 1 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "xdg-open was not called within $E2E_WAIT s"
        sleep 0.05
    done
}

# Closes the window as the compositor closes windows and checks that the
# program ends with exit status 0, having written nothing: on this path every
# warning is one nobody expected.
close_and_expect_success() {
    local status=0 start=${EPOCHREALTIME/./}
    swaymsg "[con_id=$WID] kill" >/dev/null || fail "swaymsg could not close window $WID"
    wait_exit "$APP_PID" "$E2E_EXIT_WAIT" || fail "program still runs $E2E_EXIT_WAIT s after the compositor closed it"
    local took=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
    wait "$APP_PID" || status=$?
    forget_program "$APP_PID"
    [ "$status" -eq 0 ] || fail "program ended with exit status $status"
    local log="$WORK/program.$APP_RUNS.log"
    if [ -s "$log" ]; then
        cat "$log" >&2
        fail "the program wrote to its output (above)"
    fi
    note "closed by the compositor; ended with exit status 0 within $took ms, nothing on its output"
}
