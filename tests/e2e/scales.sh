#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sharp at the output's scale, on Wayland (sway): at scales 1, 1.25 and 2, on
# an output of a full-HD layout at each, the window keeps its 1103 x 648 in
# the layout, and its picture, taken by the compositor at the output's
# pixels, is the one Qt draws itself at that scale on X11 (QT_SCALE_FACTOR):
# drawn for the output, not drawn at another scale and resampled by the
# compositor. With E2E_SHOTS set, the pictures are kept there.
#
# A Qt older than 6.5 knows no fractional scale on Wayland (it has no
# wp_fractional_scale_v1): it draws at the next whole scale, which the
# compositor shrinks. With E2E_WHOLE_SCALES_ONLY=1 a fractional scale's
# pictures are only compared and the difference told.
source "$(dirname "$0")/lib.sh"
[ "$E2E_DISPLAY" = sway ] || fail "scales.sh runs on sway (E2E_DISPLAY=sway)"
e2e_begin "$@"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# reference SCALE FILE SIZE: the window as Qt draws it at SCALE on a private
# X server of a screen of SIZE pixels, where no compositor comes between;
# found, given the keyboard (as the compositor gives a new window the
# keyboard) and pictured by the X11 display's own functions, in a subshell
# that has that display.
reference() {
    (
        source "$E2E_DIR/x11.sh"
        rm -rf "$WORK/x11"
        mkdir "$WORK/x11"
        start_xserver "$WORK/x11" "$E2E_WAIT" "$3" || exit 1
        QT_SCALE_FACTOR=$1 start_program
        wid=$(main_window)
        focus_window "$wid"
        capture_drawn "$wid" "$2"
        close_and_expect_success "$wid"
        stop_xserver
    ) || fail "could not draw the window at scale $1 on X11"
}

# Qt 6.8 draws the window's first frame before the compositor has told it
# the scale, and says so as the next frame is drawn at the right one.
fractional_warning='The cached device pixel ratio value was stale on window update\.  Please file a QTBUG which explains how to reproduce\.'
whole_scales_output=("${EXPECTED_OUTPUT[@]}")

for scale in 1 1.25 2; do
    EXPECTED_OUTPUT=("${whole_scales_output[@]}")
    [[ $scale != *.* ]] || EXPECTED_OUTPUT+=("$fractional_warning")
    pixels=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1920 * s, 1080 * s }')
    swaymsg "output * mode $pixels scale $scale" >/dev/null || fail "sway took no $pixels at scale $scale"
    start_program
    wid=$(main_window)
    read_geometry "$wid"
    [ "$WW $WH" = "1103 648" ] || fail "at scale $scale the window is $WW x $WH in the layout, not 1103 x 648"
    capture_drawn "$wid" "$WORK/wayland.$scale.png"
    close_and_expect_success "$wid"
    reference "$scale" "$WORK/x11.$scale.png" "$pixels"
    read -r width height < <(identify -format '%w %h\n' "$WORK/wayland.$scale.png")
    read -r x11_width x11_height < <(identify -format '%w %h\n' "$WORK/x11.$scale.png")
    # 1103 x 648 at 1.25 is 1378.75 x 810 pixels: grim takes the window's
    # area in the layout's units, and leaves out a part-covered last column
    # that Qt's window has. The pictures are compared where both have pixels.
    if [ $((width - x11_width)) -gt 1 ] || [ $((x11_width - width)) -gt 1 ] \
        || [ $((height - x11_height)) -gt 1 ] || [ $((x11_height - height)) -gt 1 ]; then
        fail "at scale $scale the window's picture is $width x $height on Wayland, $x11_width x $x11_height on X11"
    fi
    common="$((width < x11_width ? width : x11_width))x$((height < x11_height ? height : x11_height))+0+0"
    convert "$WORK/wayland.$scale.png" -crop "$common" +repage "$WORK/wayland.common.png"
    convert "$WORK/x11.$scale.png" -crop "$common" +repage "$WORK/x11.common.png"
    # ImageMagick 7 adds the share in brackets: "0 (0)".
    differ=$(compare -metric AE "$WORK/x11.common.png" "$WORK/wayland.common.png" null: 2>&1 || true)
    differ=${differ%% *}
    note "scale $scale: the window's picture is $width x $height pixels on Wayland, $x11_width x $x11_height on X11; of ${common%+0+0}, $differ differ"
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        cp "$WORK/wayland.$scale.png" "$E2E_SHOTS/sway-scale-$scale.png"
        cp "$WORK/x11.$scale.png" "$E2E_SHOTS/x11-scale-$scale.png"
    fi
    if [ "${E2E_WHOLE_SCALES_ONLY:-0}" = 1 ] && [[ $scale == *.* ]]; then
        note "scale $scale not checked: this Qt draws at a whole scale only"
    elif [ "$differ" != 0 ]; then
        fail "at scale $scale the window is not drawn as Qt draws it for that scale"
    fi
done
