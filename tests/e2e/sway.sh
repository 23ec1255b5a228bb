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

# sway draws the pointer into the screen's pictures (wlroots' software
# cursor, with no hardware cursor on a headless output), as X11 and mutter's
# screen cast do not, and the pointer is whatever the cursor theme makes it:
# Adwaita's arrow, or Breeze's, larger. So sway and the program are given a
# cursor theme of the test's own, the only one on their XCURSOR_PATH, under
# the name a theme is looked for by default: every cursor in it one size and
# wholly transparent, whichever the machine's default theme is.
CURSOR_THEME=default
CURSOR_SIZE=24
# What X cursor names and CSS cursor names a program or the compositor may
# ask for; a name missing from the theme would make Qt warn.
CURSOR_NAMES=(
    left_ptr default top_left_arrow left_arrow arrow right_ptr up_arrow
    xterm text ibeam vertical-text hand1 hand2 pointer pointing_hand
    e29285e634086352946a0e7090d73106 9d800788f1b08800ae810202380a0822
    watch wait left_ptr_watch progress half-busy 08e8e1c95fe2fc01f976f1e063a24ccd
    3ecb610c1bf2410f44200f48c40d3599 crosshair cross tcross cell
    sb_v_double_arrow v_double_arrow size_ver ns-resize n-resize s-resize row-resize split_v
    00008160000006810000408080010102 2870a09082c103050810ffdffffe0204
    sb_h_double_arrow h_double_arrow size_hor ew-resize e-resize w-resize col-resize split_h
    028006030e0e7ebffc7f7070c0600140 14fef782d02440884392942c11205230
    size_bdiag nesw-resize ne-resize sw-resize fcf1c3c7cd4491d801f1e1c78f100000
    bottom_left_corner top_right_corner
    size_fdiag nwse-resize nw-resize se-resize c7088f0f3e6c8088236ef8e1e3e70000
    top_left_corner bottom_right_corner
    size_all fleur all-scroll move dnd-move 4498f0e0c1937ffe01fd06f973665830
    9081237383d90e509aa00f00170e968f
    openhand grab 9141b49c8149039304290b508d208c40 5aca4d189052212118709018842178c0
    closedhand grabbing dnd-none 208530c400c041818281048008011002
    forbidden not-allowed no-drop crossed_circle circle 03b6e0fcb3499374a867c041f52298f0
    dnd-copy copy 1081e37283d90000800003c07f3ef6bf 6407b0e94181790501fd1e167b474872
    dnd-link link alias 3085a0e285430894940527032f8b26df 640fb0e74195791501fd1ed57b41487f
    dnd-ask context-menu help question_arrow whats_this left_ptr_help
    d9ce0ab605698f320427677b458ad60b 5c6cd98b3f3ebcb1f9c7f1c204630408
    zoom-in zoom-out X_cursor pirate
)

# make_blank_cursors DIR: that theme, $CURSOR_THEME in DIR, readable by the
# compositor's user: one Xcursor file of a transparent image, hot spot in
# its corner, and every name a link to it.
make_blank_cursors() {
    mkdir -p "$1/$CURSOR_THEME/cursors"
    "$E2E_PYTHON" - "$1/$CURSOR_THEME/cursors/left_ptr" "$CURSOR_SIZE" <<'XCURSOR'
import struct
import sys

path, size = sys.argv[1], int(sys.argv[2])
image = 0xFFFD0002
# The file's header and its one table entry, then the image chunk: its
# header, a version, the size and hot spot, no delay, then ARGB pixels, all
# of them 0.
header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1) + struct.pack("<III", image, size, 28)
chunk = struct.pack("<IIIIIIIII", 36, image, size, 1, size, size, 0, 0, 0) + bytes(4 * size * size)
with open(path, "wb") as out:
    out.write(header + chunk)
XCURSOR
    local name
    for name in "${CURSOR_NAMES[@]}"; do
        [ "$name" = left_ptr ] || ln -sf left_ptr "$1/$CURSOR_THEME/cursors/$name"
    done
    printf '[Icon Theme]\nName=%s\nComment=Quorvane end-to-end tests: no pointer in the pictures\n' \
        "$CURSOR_THEME" >"$1/$CURSOR_THEME/index.theme"
    chmod -R a+rX "$1"
}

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
    make_blank_cursors "$WORK/cursors"
    cat >"$WORK/sway.config" <<CONFIG
output * mode ${E2E_SCREEN:-1920x1080} position 0 0 scale 1
seat * xcursor_theme $CURSOR_THEME $CURSOR_SIZE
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
        XCURSOR_PATH="$WORK/cursors" XCURSOR_THEME=$CURSOR_THEME XCURSOR_SIZE=$CURSOR_SIZE \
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
    # The program draws its own pointer (or, where sway offers the cursor
    # shape protocol, has sway draw it) from the same theme.
    export XCURSOR_PATH="$WORK/cursors" XCURSOR_THEME=$CURSOR_THEME XCURSOR_SIZE=$CURSOR_SIZE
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
