# SPDX-License-Identifier: MIT
# The end-to-end tests' display on GNOME's compositor (sourced by lib.sh when
# E2E_DISPLAY is mutter): a private mutter, headless, on one virtual monitor,
# with PipeWire and its session manager, all on a session bus of their own
# and run as an unprivileged user (wayland.sh); the program on Qt's Wayland
# platform; real input, and pictures of the screen, through a
# remote-desktop session of mutter's with its screen cast
# (mutter_remote.py). lib.sh lists the functions each display gives.
#
# mutter without GNOME Shell tells nobody the windows it shows: the window is
# found in the screen's picture, as what the program's start changed there.

source "$E2E_DIR/wayland.sh"

SESSION_PID=
REMOTE_PID=
SHOTS=0
GNOME=
# What the program may write (wayland.sh): nothing. The lines of its
# Wayland requests and events, which libwayland writes among them as
# WAYLAND_DEBUG asks, are kept apart (lib.sh's start_program).
EXPECTED_OUTPUT=()
# mutter without GNOME Shell tells nobody a window's title, app_id or size
# (sway's tests read them): each run logs its side of the Wayland protocol
# (WAYLAND_DEBUG=client), which libwayland writes on standard error, one
# line a message, into wayland.N.log.
PROGRAM_ENV=(WAYLAND_DEBUG=client)
# GNOME leaves each window its own title bar and frame, which Qt draws on
# Wayland (its "bradient" decoration): 30 px above the client area and 3 px
# on each other side, in Qt 6.4 to 6.11.
FRAME_LEFT=3
FRAME_TOP=30
FRAME_RIGHT=3
FRAME_BOTTOM=3

# Ends the remote-desktop session and the compositor's, once e2e_cleanup has
# ended the program: it must not see its compositor go away.
end_display() {
    if [ -n "$REMOTE_PID" ]; then
        kill -TERM "$REMOTE_PID" 2>/dev/null
        wait "$REMOTE_PID" 2>/dev/null
    fi
    if [ -n "$SESSION_PID" ]; then
        # The session is a process group of its own: mutter, PipeWire and
        # its session manager, and the bus.
        kill -TERM -- "-$SESSION_PID" 2>/dev/null
        wait_exit "$SESSION_PID" 5 || kill -KILL -- "-$SESSION_PID" 2>/dev/null
        wait "$SESSION_PID" 2>/dev/null
    fi
    if [ "$EXIT_STATUS" -ne 0 ] && [ -n "$GNOME" ]; then
        local log
        for log in "$WORK"/wayland.*.log; do
            [ -s "$log" ] || continue
            echo "---- ${log##*/}, its end ----" >&2
            tail -n 20 "$log" >&2
        done
        for log in mutter remote pipewire wireplumber; do
            if [ -s "$GNOME/$log.log" ]; then
                echo "---- $log.log ----" >&2
                tail -n 40 "$GNOME/$log.log" >&2
            fi
        done
    fi
}

# Starts the compositor's session and the remote-desktop session; $1 is the
# program to test.
e2e_begin() {
    prepare_run gnome "${1:-}" mutter dbus-run-session pipewire wireplumber setpriv compare convert identify
    "$E2E_PYTHON" -c 'import gi; gi.require_version("Gst", "1.0")' 2>/dev/null \
        || fail "python3-gi and gir1.2-gstreamer-1.0 are not installed"

    choose_compositor_user
    make_compositor_folder gnome
    GNOME="$WORK/gnome"
    cat >"$GNOME/session.sh" <<'SESSION'
# On the session bus of dbus-run-session: PipeWire, which the screen cast
# needs, its session manager, which links a reader to a stream, and mutter;
# each dies with its parent, should the test be killed outright.
setpriv --pdeathsig KILL pipewire >"$HOME/pipewire.log" 2>&1 &
pipewire=$!
# wireplumber gives up at once when PipeWire does not answer yet: it starts
# once PipeWire's socket is there, however long a busy machine takes (the
# test's own wait for the session bounds it), and not at all without it.
until [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; do
    kill -0 "$pipewire" 2>/dev/null || exit 1
    sleep 0.05
done
setpriv --pdeathsig KILL wireplumber >"$HOME/wireplumber.log" 2>&1 &
echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus.new" && mv "$HOME/bus.new" "$HOME/bus"
exec setpriv --pdeathsig KILL mutter --headless --wayland --no-x11 --virtual-monitor "$SCREEN" --wayland-display wayland-0 \
    >"$HOME/mutter.log" 2>&1
SESSION
    chmod 644 "$GNOME/session.sh"
    # A process group of its own, so that it all ends together.
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$GNOME" XDG_RUNTIME_DIR="$GNOME" \
        SCREEN="${E2E_SCREEN:-1920x1080}" setsid "${AS_COMPOSITOR_USER[@]}" setpriv --pdeathsig KILL \
        dbus-run-session -- sh "$GNOME/session.sh" >"$WORK/session.log" 2>&1 &
    SESSION_PID=$!
    local deadline=$((SECONDS + E2E_WAIT))
    until [ -S "$GNOME/wayland-0" ] && [ -s "$GNOME/bus" ]; do
        wait_exit "$SESSION_PID" 0 && fail "mutter's session ended before taking clients: $(cat "$WORK/session.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "mutter took no clients within $E2E_WAIT s"
        sleep 0.05
    done

    mkdir "$GNOME/remote"
    chown "$COMPOSITOR_USER:" "$GNOME/remote"
    # A copy the compositor's user can read wherever the sources are.
    install -m 644 "$E2E_DIR/mutter_remote.py" "$GNOME/mutter_remote.py"
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$GNOME" XDG_RUNTIME_DIR="$GNOME" \
        DBUS_SESSION_BUS_ADDRESS="$(cat "$GNOME/bus")" \
        "${AS_COMPOSITOR_USER[@]}" setpriv --pdeathsig KILL \
        "$E2E_PYTHON" "$GNOME/mutter_remote.py" serve "$GNOME/remote" >"$GNOME/remote.log" 2>&1 &
    REMOTE_PID=$!
    # Its screen cast's first frame comes through PipeWire and wireplumber,
    # which on a saturated machine start slowest of all: the bound only
    # catches a hang.
    deadline=$((SECONDS + 4 * E2E_WAIT))
    until grep -q '^ready ' "$GNOME/remote.log" 2>/dev/null; do
        wait_exit "$REMOTE_PID" 0 && fail "mutter's remote-desktop session did not start: $(cat "$GNOME/remote.log")"
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "mutter's remote-desktop session did not start within $((4 * E2E_WAIT)) s: $(tail -n 5 "$GNOME/remote.log")"
        sleep 0.05
    done
    read -r _ LAYOUT_WIDTH LAYOUT_HEIGHT < <(grep '^ready ' "$GNOME/remote.log")
    use_compositor "$GNOME/wayland-0"
    note "mutter $(mutter --version | sed -n '1s/^mutter //p') as $COMPOSITOR_USER, $WAYLAND_DISPLAY," \
        "layout $LAYOUT_WIDTH x $LAYOUT_HEIGHT"

    install_opener
    park_pointer
    # The empty desktop, once its background is drawn.
    local previous="$WORK/desktop.0.png"
    screen_shot "$previous"
    while :; do
        screen_shot "$WORK/desktop.png"
        ! same_image "$previous" "$WORK/desktop.png" || break
        [ "$SECONDS" -lt "$deadline" ] || fail "mutter's screen did not hold still within $E2E_WAIT s"
        cp "$WORK/desktop.png" "$previous"
        sleep 0.1
    done
}

# remote COMMAND...: one command to the remote-desktop session, which must
# answer that it was done.
remote() {
    local answer
    wait_exit "$REMOTE_PID" 0 && fail "mutter's remote-desktop session ended: $(tail -n 5 "$GNOME/remote.log")"
    echo "$*" >"$GNOME/remote/commands"
    read -r answer <"$GNOME/remote/answers"
    [ "$answer" = ok ] || fail "mutter's remote-desktop session could not $1: ${answer#error }"
}

# The screen as mutter has drawn it, as a PNG file $1; with a box $2
# (WxH+X+Y), only what of the screen lies in it. mutter_remote.py says what
# "as drawn" means for a screen cast that sends frames only on change.
screen_shot() {
    SHOTS=$((SHOTS + 1))
    remote shot "shot.$SHOTS.png" ${2:+"$2"}
    mv "$GNOME/remote/shot.$SHOTS.png" "$1"
}

# The window's id is the program's process id. Its frame's size is what the
# program asked mutter to take as its window (xdg_surface's
# set_window_geometry, the frame Qt draws included); its place, which mutter
# chooses and tells nobody, is found in the screen's picture, once the
# program has drawn (await_drawn), as the box in which the screen changed
# that holds a box of that size. That box may lose a row or column at an
# edge whose pixels come close to the desktop's, and so is taken as the
# window's only when it is within two pixels of the size on each side; the
# window's box is then placed centred on it. The frame box is kept for
# read_geometry.
main_window() {
    local pid=$APP_PID deadline=$((SECONDS + E2E_WAIT)) current box geometry
    while :; do
        geometry=$(requests "$pid" xdg_surface set_window_geometry | tail -n 1)
        if [[ $geometry =~ ^-?[0-9]+,\ -?[0-9]+,\ ([0-9]+),\ ([0-9]+)$ ]]; then
            local width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
            await_drawn "$pid"
            current="$WORK/screen.$((SHOTS + 1)).png"
            screen_shot "$current"
            # mutter dithers the desktop's background anew whenever the
            # screen changes: by a few levels, where the window differs by
            # many.
            box=$(changed_box "$WORK/desktop.png" "$current" 3)
            if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] \
                && [ $((width - BASH_REMATCH[1])) -ge 0 ] && [ $((width - BASH_REMATCH[1])) -le 4 ] \
                && [ $((height - BASH_REMATCH[2])) -ge 0 ] && [ $((height - BASH_REMATCH[2])) -le 4 ]; then
                box="${width}x$height+$((BASH_REMATCH[3] - (width - BASH_REMATCH[1]) / 2))"
                box+="+$((BASH_REMATCH[4] - (height - BASH_REMATCH[2]) / 2))"
                break
            fi
        fi
        wait_exit "$pid" 0 && fail "the program ended without showing its window"
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "no window of the size the program set (${geometry:-none set}) showed within $E2E_WAIT s (last box: ${box:-none})"
        sleep 0.1
    done
    echo "$box" >"$WORK/window.$pid"
    cp "$current" "$WORK/window.$pid.png"
    echo "$pid"
}

# The sync around drawing (lib.sh's await_drawn) is the program's idle
# threads, not sync_program's key: a key reaches only a window that has the
# keyboard, which mutter gives a new window only once it is clicked
# (focus_window), and a key press stops Qt's wait to show a hint.
sync_drawing() {
    helper wait-idle "$1" "$E2E_WAIT"
}

# find_coloured PID COLOUR [OLD]: waits until the screen shows COLOUR in one
# box other than OLD, held still, and keeps that box grown by the frame
# around it, as process PID's window's frame, for read_geometry.
find_coloured() {
    local pid=$1 colour=$2 old=${3:-} deadline=$((SECONDS + E2E_WAIT)) previous= box frame
    while :; do
        screen_shot "$WORK/screen.png"
        box=$(convert "$WORK/screen.png" -fill black +opaque "$colour" -format %@ info:)
        [[ $box == 0x0* ]] || [ "$box" != "$previous" ] || break
        wait_exit "$pid" 0 && fail "process $pid ended without showing its window"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window of $colour held still on the screen within $E2E_WAIT s"
        previous=$box
        sleep 0.1
    done
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "'$box' is no box"
    frame="$((BASH_REMATCH[1] + FRAME_LEFT + FRAME_RIGHT))x$((BASH_REMATCH[2] + FRAME_TOP + FRAME_BOTTOM))"
    frame+="+$((BASH_REMATCH[3] - FRAME_LEFT))+$((BASH_REMATCH[4] - FRAME_TOP))"
    [ "$frame" != "$old" ] || return 1
    echo "$frame" >"$WORK/window.$pid"
}

# mutter places another program's window where it chooses: from mutter 48
# on, centred over the program's. mutter tells nobody its title: it is found
# by the colour of its client area; then dragged by its title bar to the
# screen's lower left corner, as a person moves a window aside, and found
# there.
other_window() {
    local placed
    find_coloured "$1" "$3"
    placed=$(cat "$WORK/window.$1")
    read_geometry "$1"
    remote drag $((WX + 40)) $((WY - FRAME_TOP / 2)) $((FRAME_LEFT + 40)) \
        $((LAYOUT_HEIGHT - WH - FRAME_BOTTOM - FRAME_TOP / 2))
    local deadline=$((SECONDS + E2E_WAIT))
    until find_coloured "$1" "$3" "$placed"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window of process $1 did not move from $placed"
    done
    echo "$1"
}

# The client area, inside the frame Qt draws.
read_geometry() {
    local box
    box=$(cat "$WORK/window.$1" 2>/dev/null) || fail "no window $1 was found"
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "window $1's box is '$box'"
    WX=$((BASH_REMATCH[3] + FRAME_LEFT))
    WY=$((BASH_REMATCH[4] + FRAME_TOP))
    WW=$((BASH_REMATCH[1] - FRAME_LEFT - FRAME_RIGHT))
    WH=$((BASH_REMATCH[2] - FRAME_TOP - FRAME_BOTTOM))
}

# What the screen shows there, menus included: cropped from the frame before
# it is written.
capture_window() {
    read_geometry "$1"
    screen_shot "$2" "${WW}x$WH+$WX+$WY"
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
        double_click $((WX + $1)) $((WY + $2)) "$3" "${5:-1}"
    else
        remote click $((WX + $1)) $((WY + $2)) "${4:-1}" "${5:-1}"
    fi
}

# double_click X Y PID BUTTON: a double click at X,Y in the layout, as a hand
# makes it. mutter stamps an event as it passes it on, and on a busy machine
# it passed a double click's press, release and press on at once, with one
# stamp, which no hand makes and in which Qt 6.11 saw no double click. So the
# first press goes alone, and the rest, in one command, as soon as the
# program's protocol log shows it arrived.
double_click() {
    remote move "$1" "$2"
    sleep 0.1
    double_click_as_one mutter "$3" press_then_second "$3" "$4"
}

# press_then_second PID BUTTON: the double click's first press, and once
# the program (process PID) was sent it, the rest.
press_then_second() {
    local log="$WORK/wayland.${PROGRAM_RUNS[$1]}.log" size deadline=$((SECONDS + E2E_WAIT))
    # Where the log has reached: the first press's line comes after it.
    size=$(stat -c %s "$log")
    remote button "$2" 1
    until tail -c +$((size + 1)) "$log" | grep 'wl_pointer[@#][0-9]*\.button(' >/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program was not sent the double click's first press within $E2E_WAIT s"
        sleep 0.01
    done
    remote second "$2"
}

sync_program() {
    sync_through_key "$1"
}

move_to() {
    remote_move_to "$@"
}

drag_to() {
    remote_drag_to "$@"
}

# The screen's corner: mutter places a window away from it.
park_pointer() {
    remote move 0 0
}

# Closes the window by the close button of the title bar that Qt draws, and
# checks that the program ends with exit status 0 and writes nothing.
close_and_expect_success() {
    read_geometry "$1"
    # The button is 18 px square, 8 px from the frame's right edge and
    # centred in the title bar's height.
    remote click $((WX + WW + FRAME_RIGHT - 8 - 9)) $((WY - FRAME_TOP + 15)) 1 1
    expect_clean_end "the title bar's close button"
}

# mutter gives a window that opens without a launcher's activation token no
# keyboard: a person clicks it first, here on the title bar, left of the
# title. Qt draws the title bar, so the program is sent the click; and when
# the press starts a move of the window, mutter keeps the release and takes
# the keyboard from the window until the move ends. A key sent meanwhile goes
# nowhere: the keys wait until the program's protocol log shows the click
# handled (its release, or the keyboard given back after it) and the
# keyboard last entering the window.
focus_window() {
    local log="$WORK/wayland.${PROGRAM_RUNS[$1]}.log" size last deadline=$((SECONDS + E2E_WAIT))
    read_geometry "$1"
    size=$(stat -c %s "$log")
    remote click $((WX + 40)) $((WY - FRAME_TOP + 15)) 1 1
    while :; do
        last=$(sed -n -E 's/^.* wl_keyboard[@#][0-9]+\.(enter|leave)\(.*$/\1/p' "$log" | tail -n 1)
        if [ "$last" = enter ] && tail -c +$((size + 1)) "$log" \
            | grep -E 'wl_pointer[@#][0-9]+\.button\([0-9]+, [0-9]+, [0-9]+, 0\)|wl_keyboard[@#][0-9]+\.enter\(' >/dev/null; then
            break
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "the window was given no keyboard within $E2E_WAIT s of a click on its title bar"
        sleep 0.02
    done
}

# requests PID INTERFACE REQUEST: the arguments of each REQUEST the program
# (process PID) made of an INTERFACE object, one line each, as libwayland
# logs them: "Quorvane" for a string. Older libwayland writes an object as
# xdg_toplevel@25, newer as xdg_toplevel#25, and stamps a line with the
# milliseconds of a clock ([ 1234.567]) where the newest writes the time of
# day ([20:50:47.696795]).
requests() {
    sed -n -E "s/^\[ *[0-9:]+\.[0-9]+\] (\{[^}]*\} )? -> $2[@#][0-9]+\.$3\((.*)\)\$/\2/p" \
        "$WORK/wayland.${PROGRAM_RUNS[$1]}.log"
}

# Window $1 is a native Wayland window (xdg_shell's toplevel: mutter runs
# with no X server) titled exactly Quorvane, whose app_id is its desktop
# entry's name, so that a dock finds the entry's name and icon: what the
# program asked of its toplevel, every time it asked. Qt's title bar is
# drawn above the client area, where the desktop was.
expect_window_identity() {
    local desktop_id titles app_ids deadline=$((SECONDS + E2E_WAIT))
    desktop_id=$(basename "${E2E_DESKTOP_ENTRY:?E2E_DESKTOP_ENTRY names the desktop entry}" .desktop)
    # The window shows only after it was given its title and app_id; their
    # lines may still be on their way to the log.
    until titles=$(requests "$1" xdg_toplevel set_title) && app_ids=$(requests "$1" xdg_toplevel set_app_id) \
        && [ -n "$titles" ] && [ -n "$app_ids" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program gave its toplevel no title or no app_id: $(
            grep -c . "$WORK/wayland.${PROGRAM_RUNS[$1]}.log") lines of its Wayland log, none of either"
        sleep 0.05
    done
    [ "$(sort -u <<<"$titles")" = '"Quorvane"' ] || fail "window title set as $(paste -s -d ' ' <<<"$titles")"
    [ "$(sort -u <<<"$app_ids")" = "\"$desktop_id\"" ] \
        || fail "app_id set as $(paste -s -d ' ' <<<"$app_ids"), not the desktop entry's name '$desktop_id'"
    note "xdg_shell toplevel, titled Quorvane, app_id $desktop_id"
    read_geometry "$1"
    local title_bar="$((WW + FRAME_LEFT + FRAME_RIGHT))x$FRAME_TOP+$((WX - FRAME_LEFT))+$((WY - FRAME_TOP))"
    ! same_region "$WORK/desktop.png" "$WORK/window.$1.png" "$title_bar" \
        || fail "no title bar is drawn above the window's client area"
    note "a title bar drawn at $title_bar, above the client area"
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        convert "$WORK/window.$1.png" -crop "$(cat "$WORK/window.$1")" +repage "$E2E_SHOTS/frame-mutter.png"
        note "the window with its frame kept in $E2E_SHOTS/frame-mutter.png"
    fi
}
