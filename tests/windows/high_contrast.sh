#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Windows' High Contrast Black under wine: in a prefix of its own whose
# system colours are that contrast theme's, the program asked for high
# contrast draws its window in them (the bar and the list black, the text
# white, the picked entry's row cyan with its focus frame in black round
# it), and in Silver's colours when it is not asked. Wine refuses to turn the
# high-contrast flag on (SystemParametersInfo with SPI_SETHIGHCONTRAST fails
# with error 1439), so SPI_GETHIGHCONTRAST never says it is on there; the
# program's own override, QUORVANE_HIGH_CONTRAST=1, says so instead. With
# E2E_SHOTS set, the pictures are kept there.
#
#   high_contrast.sh PROGRAM
source "$(dirname "$0")/../e2e/lib.sh"
e2e_begin "$@"
wine_run="$E2E_DIR/../../scripts/wine-run.sh"

export QUORVANE_WINEPREFIX="$WORK/prefix"
"$wine_run" cmd /c exit 0 || fail "no wine prefix in $QUORVANE_WINEPREFIX"
# The colours Windows' High Contrast Black theme gives the system, as
# Control Panel keeps them, imported by one program: each wine program more
# is one more start that a starved machine can fail.
colours="$WORK/contrast.reg"
{
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n'
    while read -r name colour; do
        printf '"%s"="%s"\r\n' "$name" "$colour"
    done <<'COLOURS'
Background 0 0 0
ButtonFace 0 0 0
ButtonText 255 255 255
GrayText 63 242 63
Hilight 26 235 255
HilightText 0 0 0
HotTrackingColor 255 255 0
InfoText 255 255 255
InfoWindow 0 0 0
Menu 0 0 0
MenuText 255 255 255
Window 0 0 0
WindowFrame 255 255 255
WindowText 255 255 255
COLOURS
} >"$colours"
"$wine_run" regedit /S "Z:${colours//\//\\}" >"$WORK/reg.log" 2>&1 \
    || fail "regedit could not import the contrast theme's colours: $(cat "$WORK/reg.log")"
"$wine_run" reg query 'HKCU\Control Panel\Colors' /v HilightText >"$WORK/reg.log" 2>&1 \
    && grep -E 'HilightText +REG_SZ +0 0 0' "$WORK/reg.log" >/dev/null \
    || fail "the contrast theme's colours are not in the registry: $(cat "$WORK/reg.log")"
WINEPREFIX=$QUORVANE_WINEPREFIX wineserver -w

# colour_at PICTURE X Y: the pixel's colour as six hex digits.
colour_at() {
    convert "$1" -alpha off -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

# look WID NAME BAR LIST: waits until the window's bar and the empty part of
# its list show the colours BAR and LIST, and keeps the picture as NAME.
look() {
    local wid=$1 name=$2 bar=$3 list=$4 deadline=$((SECONDS + E2E_WAIT)) picture got_bar got_list
    picture="$WORK/$name.png"
    while :; do
        capture_window "$wid" "$picture"
        # On the bar beside the chooser, and on the list below its last row.
        got_bar=$(colour_at "$picture" 260 36)
        got_list=$(colour_at "$picture" $((WW - 30)) $((WH - 40)))
        [ "$got_bar $got_list" != "$bar $list" ] || break
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "$name: the bar is #$got_bar and the list #$got_list, not #$bar and #$list"
        sleep 0.1
    done
    note "$name: the bar #$got_bar, the list #$got_list"
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        cp "$picture" "$E2E_SHOTS/high_contrast-$name.png"
        note "picture kept in $E2E_SHOTS/high_contrast-$name.png"
    fi
}

export QUORVANE_HIGH_CONTRAST=1
start_program
wid=$(main_window)
read_geometry "$wid"
look "$wid" contrast 000000 000000
# The report's text, white on black.
white=$(convert "$WORK/contrast.png" -crop 300x40+0+60 +repage -fill black +opaque '#ffffff' \
    -format '%[fx:mean>0]' info:)
[ "$white" = 1 ] || fail "no white text in the list's first rows"

# Down picks the first entry: its row turns the contrast theme's cyan, and
# the focus frame round it is black, drawn over the cyan.
focus_window "$wid"
press_keys Down
report_row 1
deadline=$((SECONDS + E2E_WAIT))
until capture_window "$wid" "$WORK/picked.png" \
    && [ "$(colour_at "$WORK/picked.png" 400 "$ROW_Y")" = 1AEBFF ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the picked row is not cyan (#1AEBFF) at 400,$ROW_Y"
    sleep 0.1
done
# From the middle of the row upwards: cyan, then the frame's two black rows.
y=$ROW_Y
while [ "$(colour_at "$WORK/picked.png" 400 "$y")" = 1AEBFF ]; do
    y=$((y - 1))
    [ "$y" -gt 40 ] || fail "no end to the picked row's cyan above it"
done
frame="$(colour_at "$WORK/picked.png" 400 "$y") $(colour_at "$WORK/picked.png" 400 $((y - 1)))"
[ "$frame" = "000000 000000" ] || fail "the focus frame above the picked row is #${frame// /, #}, not black"
note "the picked row cyan, its focus frame black above it at y=$((y - 1))..$y"
if [ -n "${E2E_SHOTS:-}" ]; then
    cp "$WORK/picked.png" "$E2E_SHOTS/high_contrast-picked.png"
fi
close_and_expect_success "$wid"

# Not asked for high contrast, the program is in Silver, whatever the
# system's colours.
unset QUORVANE_HIGH_CONTRAST
start_program
wid=$(main_window)
read_geometry "$wid"
look "$wid" silver E4E6E9 FBFBFC
close_and_expect_success "$wid"
