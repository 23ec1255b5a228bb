#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the pointer shows on its way, with real mouse input: resting on the
# link label, the label's text is underlined and the list below stays as it
# was; moved off, the window looks as before.
# Resting on the list, its hint shows near the pointer, and goes once the
# pointer leaves the window. Nothing is opened. With E2E_SHOTS set, the
# pictures are kept there.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The label is at x=328, y=16, 387 x 13 (lib.sh); its underline runs in its
# lowest rows. No display's pictures show the pointer (sway's is made
# transparent, sway.sh), and what is compared stays clear of where it rests
# all the same: the underline left of it, the list below it, and the hint
# right of it.
underline_region="50x4+330+25"
# The label's text, as lib.sh places it.
label_box="387x13+328+16"
list_region="1103x580+0+45"
# A point on the list's empty lower part; Qt shows the hint just below the
# pointer, starting a little right of it.
list_x=600
list_y=560
hint_region="60x12+650+580"

# rest_at X Y: the pointer comes to rest at X,Y in a few steps from the
# left, as a hand moves it: a compositor may tell the window of the pointer's
# arrival alone, with no motion, which shows no hover.
rest_at() {
    local step
    for step in 6 3 0; do
        move_to $(($1 - step)) "$2" "$wid"
        sleep 0.05
    done
}

start_program
wid=$(main_window)
# Qt shows hints in the active window only.
focus_window "$wid"
capture_drawn "$wid" "$WORK/plain.png"

# expect_underline: a line across the underline's region of the picture
# with the pointer on the label, in the colour of the text above it (the
# darkest of the label's glyphs in the plain picture), where the plain
# picture has none.
expect_underline() {
    local text colour y line
    text=$(convert "$WORK/plain.png" -crop "$label_box" +repage txt:-)
    colour=$(awk -F'[(),]' 'NR > 1 { sum = $2 + $3 + $4
                                    if (best == "" || sum < best) { best = sum; colour = $0 } }
                           END { sub(/^.*#/, "#", colour); print substr(colour, 1, 7) }' <<<"$text")
    [[ $colour == '#'?????? ]] || fail "no text found in the label's box $label_box"
    # Rows of the region, one at a time: WIDTHxHEIGHT+X+Y.
    [[ $underline_region =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no box: $underline_region"
    for ((y = BASH_REMATCH[4]; y < BASH_REMATCH[4] + BASH_REMATCH[2]; y++)); do
        line="${BASH_REMATCH[1]}x1+${BASH_REMATCH[3]}+$y"
        if [ "$(share_of_colour "$WORK/label.png" "$line" "$colour")" = 1 ] \
            && [ "$(share_of_colour "$WORK/plain.png" "$line" "$colour")" != 1 ]; then
            note "an underline in the text's colour $colour at y=$y"
            return 0
        fi
    done
    fail "no line in the text's colour $colour across $underline_region under the label"
}

# share_of_colour PICTURE REGION COLOUR: the share of the region's pixels
# that are COLOUR, from 0 to 1.
share_of_colour() {
    convert "$1" -crop "$2" +repage -fuzz 2% -fill white -opaque "$3" -fill black +opaque white \
        -colorspace gray -format '%[fx:mean]' info:
}

rest_at "$LABEL_X" "$LABEL_Y"
capture_drawn "$wid" "$WORK/label.png" "$WORK/plain.png" "$underline_region"
expect_underline
same_region "$WORK/plain.png" "$WORK/label.png" "$list_region" || fail "resting on the label changed the list"
note "resting on the label: the label is underlined, the list unchanged"

park_pointer
wait_for_look "$wid" "$WORK/plain.png"
note "off the label: the window looks as before"

# expect_hint: the hint's text, dark, on its light ground across the hint's
# region, once the hint is drawn: its window can be shown a moment before
# it is painted, all black on X11.
expect_hint() {
    local deadline=$((SECONDS + E2E_WAIT)) shades
    while :; do
        capture_drawn "$wid" "$WORK/hint.png" "$WORK/plain.png" "$hint_region"
        # The region's darkest and lightest grey and their mean, from 0 to 1.
        shades=$(convert "$WORK/hint.png" -crop "$hint_region" +repage -colorspace gray \
            -format '%[fx:minima] %[fx:maxima] %[fx:mean]' info:)
        awk '{ exit !($1 < 0.4 && $2 > 0.9 && $3 > 0.6) }' <<<"$shades" && break
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "no dark text on a light hint across $hint_region: its darkest, lightest and mean grey are $shades"
        sleep 0.1
    done
    note "resting on the list: a hint shows beside the pointer, dark text on light (greys $shades)"
}

rest_at "$list_x" "$list_y"
expect_hint
park_pointer
wait_for_look "$wid" "$WORK/plain.png"
note "off the window: the hint is gone"
if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$WORK/label.png" "$E2E_SHOTS/hover-label-$E2E_DISPLAY.png"
    cp "$WORK/hint.png" "$E2E_SHOTS/hover-hint-$E2E_DISPLAY.png"
fi
expect_no_open "$wid" "hovering"

close_and_expect_success "$wid"
