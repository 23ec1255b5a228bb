# SPDX-License-Identifier: MIT
# The end-to-end tests' display on X11 (sourced by lib.sh when E2E_DISPLAY is
# x11): a private X server with no window manager, input through XTEST
# (xdotool), pictures of the window (import), and the window closed as a
# window manager closes it. lib.sh lists the functions each display gives.

source "$E2E_DIR/xserver.sh"

# Starts the X server and sets everything up; $1 is the program to test.
e2e_begin() {
    prepare_run e2e "${1:-}" Xvfb xdotool import compare convert setpriv

    start_xserver "$WORK" "$E2E_WAIT" "${E2E_SCREEN:-}" || fail "no X server"
    note "X server on $DISPLAY"
    unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
        QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
    install_opener
    park_pointer
}

end_display() {
    if [ "$EXIT_STATUS" -ne 0 ] && [ -s "$WORK/xvfb.log" ]; then
        echo "---- xvfb.log ----" >&2
        tail -n 40 "$WORK/xvfb.log" >&2
    fi
    stop_xserver
}

# Prints the id of the program's visible main window, titled exactly Quorvane.
main_window() {
    helper wait-window "$APP_PID" "$E2E_WAIT" --title Quorvane
}

read_geometry() {
    local geometry
    geometry=$(helper geometry "$1")
    read -r WX WY WW WH <<<"$geometry"
}

# What the screen shows where the window is, menus and hints over it
# included: with no compositing, the window's own picture holds nothing
# where another window covers it (Xvfb gives black there).
capture_window() {
    read_geometry "$1"
    import -window root -crop "${WW}x$WH+$WX+$WY" +repage "$2" 2>/dev/null || fail "could not capture window $1"
}

click_at() {
    local x=$1 y=$2 wid=$3 count=${4:-1} button=${5:-1}
    read_geometry "$wid"
    xdotool mousemove $((WX + x)) $((WY + y)) click --repeat "$count" "$button"
}

move_to() {
    read_geometry "$3"
    xdotool mousemove $((WX + $1)) $((WY + $2))
}

drag_to() {
    local to_x=$4 to_y=$5 x y step
    read_geometry "$3"
    x=$((WX + $1)) y=$((WY + $2))
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.05
        xdotool mousemove $((x + (to_x - x) * step / 10)) $((y + (to_y - y) * step / 10))
    done
    [ -z "${6:-}" ] || await_drag_over "$6" "$to_x" "$to_y" xdotool mousemove
    xdotool mouseup 1
}

# Without a window manager, another program places its own window.
other_window() {
    helper wait-window "$1" "$E2E_WAIT" --title "$2"
}

# Away from where the window will be, so that nothing shows hover effects.
park_pointer() {
    xdotool mousemove 0 0
}

# A chord goes through the helper, which holds its modifiers as a person does
# (xdotool may add one the keymap asks for); lone keys through xdotool.
press_keys() {
    local key
    for key in "$@"; do
        if [[ $key == *+* ]]; then
            helper press "$key"
        else
            xdotool key "$key"
        fi
    done
}

# The X server repeats a held key's press: the helper holds the key until the
# window has been sent that many repeats of it, and lets it go.
hold_key() {
    local presses
    presses=$(helper hold "$1" "$2" "$3" "$E2E_WAIT") || fail "could not hold $2 down until it repeated"
    note "$2 held down: the window was sent $presses presses of it"
}

sync_program() {
    helper sync "$1" "$E2E_WAIT"
}

close_and_expect_success() {
    helper close "$1"
    expect_program_ends WM_DELETE_WINDOW
}

# Without a window manager, the keyboard goes where the pointer is unless a
# window is given the focus.
focus_window() {
    xdotool windowfocus --sync "$1"
}

# Window $1 is titled exactly Quorvane and, as a desktop matches it to its
# entry by the instance name in WM_CLASS, of the entry's StartupWMClass.
# (Wine names its windows after the .exe: the Windows build sets no
# E2E_DESKTOP_ENTRY.)
expect_window_identity() {
    local title
    title=$(helper title "$1")
    [ "$title" = Quorvane ] || fail "window title is '$title'"
    if [ -n "${E2E_DESKTOP_ENTRY:-}" ]; then
        local startup_class wm_class
        startup_class=$(sed -n 's/^StartupWMClass=//p' "$E2E_DESKTOP_ENTRY")
        wm_class=$(xprop -id "$1" WM_CLASS)
        [[ $wm_class == "WM_CLASS(STRING) = \"$startup_class\", "* ]] \
            || fail "$wm_class; the desktop entry's StartupWMClass is '$startup_class'"
        note "$wm_class"
    fi
}

# The clipboard's text, as another X client reads it.
read_clipboard() {
    xclip -out -selection clipboard
}
