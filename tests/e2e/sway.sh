# SPDX-License-Identifier: MIT
# The end-to-end tests' display on Wayland (sourced by lib.sh when
# E2E_DISPLAY is sway): a private sway, headless, run as an unprivileged user
# since sway refuses root; the program on Qt's Wayland platform; real input
# through the compositor: keys from a virtual keyboard (wtype), the mouse from
# a virtual pointer (wl_pointer.py); pictures from the screen (grim). lib.sh
# lists the functions each display gives.
#
# Run as root, the compositor runs as the system user quorvane-e2e, made on
# first use; run as anyone else, as that user (wayland.sh).

source "$E2E_DIR/wayland.sh"

SWAY_PID=
HOLDER_PIDS=()
# What the program may write (wayland.sh): sway 1.10 tells its clients "no
# keymap" once a virtual keyboard that typed is gone and until the next one
# types; Qt 6.8 reports that.
EXPECTED_OUTPUT=('qt\.qpa\.wayland: unknown keymap format: 0')

# Ends the input devices and sway, once e2e_cleanup has ended the program: it
# must not see its compositor go away.
end_display() {
    local pid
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

# Starts sway and everything the scripts drive it with; $1 is the program to
# test.
e2e_begin() {
    prepare_run wayland "${1:-}" sway swaymsg wtype grim jq setpriv compare convert identify

    choose_compositor_user
    make_compositor_folder sway
    # No borders: the window's area in the layout is its client area, as on
    # the X server without a window manager. Floating, each window keeps the
    # size it asks for.
    cat >"$WORK/sway.config" <<CONFIG
output * mode ${E2E_SCREEN:-1920x1080} position 0 0 scale 1
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
focus_follows_mouse no
xwayland disable
CONFIG
    chmod 644 "$WORK/sway.config"
    # The first setpriv changes user, the second, under it, asks for sway to
    # die with this script: a change of user would clear that request.
    # No GPU: wlroots' software renderer.
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$WORK/sway" XDG_RUNTIME_DIR="$WORK/sway" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${AS_COMPOSITOR_USER[@]}" setpriv --pdeathsig KILL sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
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
    use_compositor "$socket"
    read -r LAYOUT_WIDTH LAYOUT_HEIGHT < <(jq -r '[.[] | select(.active)][0].rect | "\(.width) \(.height)"' \
        "$WORK/outputs.json")
    note "sway as $COMPOSITOR_USER, $WAYLAND_DISPLAY, layout $LAYOUT_WIDTH x $LAYOUT_HEIGHT"

    install_opener
    hold_input_devices
    park_pointer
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

# window_node PID TITLE: prints the compositor's node of process PID's
# visible window titled exactly TITLE, as one line of JSON, once there is one.
window_node() {
    local deadline=$((SECONDS + E2E_WAIT)) node
    while :; do
        node=$(swaymsg -t get_tree | jq -c --argjson pid "$1" --arg title "$2" \
            'first(.. | objects | select(.pid? == $pid and .name == $title and .visible == true))' \
            2>/dev/null || true)
        if [ -n "$node" ] && [ "$node" != null ]; then
            echo "$node"
            return 0
        fi
        wait_exit "$1" 0 && fail "process $1 ended without showing its window"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled $2 within $E2E_WAIT s"
        sleep 0.05
    done
}

# The window's id is sway's id of its container.
main_window() {
    window_node "$APP_PID" Quorvane | jq -r .id
}

# The client area in the layout, from the container's node.
read_geometry() {
    local node
    node=$(swaymsg -t get_tree | jq -c --argjson id "$1" 'first(.. | objects | select(.id? == $id))')
    [ -n "$node" ] && [ "$node" != null ] || fail "sway has no window $1"
    read -r WX WY WW WH < <(jq -r \
        '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"' \
        <<<"$node")
}

# What the screen shows there: the compositor's picture, menus included.
capture_window() {
    read_geometry "$1"
    grim -g "$WX,$WY ${WW}x$WH" "$2" 2>/dev/null || fail "grim could not capture window $1"
}

# No hold_key: a Wayland compositor sends a held key's press once, and the
# program repeats it on its own.
# wtype holds a chord's modifiers (shift+F10) while it presses the key.
press_keys() {
    local arguments=() key modifier held
    for key in "$@"; do
        held=()
        while [[ $key == *+* ]]; do
            modifier=${key%%+*}
            key=${key#*+}
            arguments+=(-M "$modifier")
            held+=(-m "$modifier")
        done
        arguments+=(-k "$key" "${held[@]}")
    done
    wtype "${arguments[@]}" || fail "wtype ${arguments[*]} failed"
}

click_at() {
    read_geometry "$3"
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" click $((WX + $1)) $((WY + $2)) \
        "$LAYOUT_WIDTH" "$LAYOUT_HEIGHT" "${4:-1}" "${5:-1}" || fail "the virtual pointer failed"
}

move_to() {
    read_geometry "$3"
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" move $((WX + $1)) $((WY + $2)) \
        "$LAYOUT_WIDTH" "$LAYOUT_HEIGHT" || fail "the virtual pointer failed"
}

drag_to() {
    read_geometry "$3"
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" drag $((WX + $1)) $((WY + $2)) "$4" "$5" \
        "$LAYOUT_WIDTH" "$LAYOUT_HEIGHT" ${6:+"$6" "$E2E_WAIT"} || fail "the virtual pointer failed"
}

# sway centres a new floating window, over the program's: it is moved to the
# layout's lower left corner, as a person would move it aside.
other_window() {
    local node id
    node=$(window_node "$1" "$2")
    id=$(jq -r .id <<<"$node")
    swaymsg "[con_id=$id] move absolute position 0 $((LAYOUT_HEIGHT - $(jq -r .rect.height <<<"$node")))" \
        >/dev/null || fail "swaymsg could not move window $id"
    echo "$id"
}

# The layout's corner: sway centres the window, away from it.
park_pointer() {
    "$E2E_PYTHON" "$E2E_DIR/wl_pointer.py" move 0 0 "$LAYOUT_WIDTH" "$LAYOUT_HEIGHT" \
        || fail "the virtual pointer failed"
}

# Closes the window as the compositor closes windows and checks that the
# program ends with exit status 0 and writes nothing unexpected.
close_and_expect_success() {
    swaymsg "[con_id=$1] kill" >/dev/null || fail "swaymsg could not close window $1"
    expect_clean_end "the compositor's close"
}

# Window $1 is a native Wayland window titled exactly Quorvane, whose app_id
# is its desktop entry's name, so that a dock finds the entry's name and icon.
expect_window_identity() {
    local node desktop_id
    node=$(swaymsg -t get_tree | jq -c --argjson id "$1" 'first(.. | objects | select(.id? == $id))')
    desktop_id=$(basename "${E2E_DESKTOP_ENTRY:?E2E_DESKTOP_ENTRY names the desktop entry}" .desktop)
    [ "$(jq -r .name <<<"$node")" = Quorvane ] || fail "window title is '$(jq -r .name <<<"$node")'"
    [ "$(jq -r .shell <<<"$node")" = xdg_shell ] \
        || fail "the window is a $(jq -r .shell <<<"$node") window, not a native Wayland one"
    [ "$(jq -r .app_id <<<"$node")" = "$desktop_id" ] \
        || fail "app_id is '$(jq -r .app_id <<<"$node")', not the desktop entry's name '$desktop_id'"
    note "xdg_shell window, app_id $desktop_id"
}
