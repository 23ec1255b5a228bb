#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a Windows screen reader gets of the program, read through UI
# Automation by a client of ours (uia_walk.exe) beside the program under wine,
# on a desktop of its own (desktop.sh):
# - the window's tree in each view style: in the report a table named
#   "Catalogue" with its column headers and a cell for each description and
#   link of the catalogue; in the other styles a list of the descriptions;
#   the chooser's label, the link and the chooser; the status bar's credit
#   line; each straight in the window, with no unnamed container around it;
# - the focus through a keyboard walk: Down, End and Home on the list in each
#   style, Tab to the chooser, the link and back, Shift+Tab back again, and a
#   pick of the chooser, each step naming the element a person has reached,
#   once, inside the elements it is in.
#
#   uia_walk.sh PROGRAM CLIENT...
#
# PROGRAM starts the portable folder's program; CLIENT... runs uia_walk.exe
# under wine, the arguments for it to follow.
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
read_catalog
prepare_run uia "${1:-}" timeout diff
[ $# -ge 2 ] || fail "usage: $0 PROGRAM CLIENT..."
client=("${@:2}")
[ "$CATALOG_LINES" -ge 2 ] || fail "the walk moves from one entry to another: the catalogue has one"

descriptions=() links=()
while IFS= read -r line || [ -n "$line" ]; do
    split_catalog_line ENTRY "$line"
    descriptions+=("$ENTRY_DESCRIPTION")
    links+=("$ENTRY_LINK")
done <"$E2E_CATALOG"

# From the window definition (resources/Unit1.ui): the window's title, the
# list's name and columns, the chooser's label, name and items, the link's
# caption without its trailing blank (what is heard; what it opens keeps it),
# the status bar's text.
window="Window 'Quorvane'"
chooser="$window / ComboBox 'View style'"
link="$window / Hyperlink 'Link: https://github.com/quorvane/quorvane/discussions'"
table="Table 'Catalogue'"
list="List 'Catalogue'"
# A pick of the closed chooser is announced from the chooser's list, on its
# item (vcl/TComboBox.cpp).
picked() {
    echo "List '' / ListItem '$1'"
}

# The steps, and what each is expected to name: the element, after the
# element it is in; "tree" reads the tree.
steps=() expected=()
step() {
    steps+=("$1")
    expected+=("$1: $2")
}
tree() {
    steps+=(tree)
    expected+=(tree)
}
first=${descriptions[0]} last=${descriptions[$((CATALOG_LINES - 1))]}

tree
# The first Down picks the first entry, as no entry is current at start.
step Down "$table / DataItem '$first'"
step End "$table / DataItem '$last'"
step Home "$table / DataItem '$first'"
# The order of the window definition's tab stops: the list, the chooser, the
# link.
step Tab "$chooser"
step Tab "$link"
step Tab "$table / DataItem '$first'"
step Shift+Tab "$link"
step Shift+Tab "$chooser"
# The chooser's items, in order: Icon, SmallIcon, List, Report; Home picks
# the first, each Down the next.
for item in Icon SmallIcon List; do
    if [ "$item" = Icon ]; then
        step Home "$(picked "$item")"
    else
        step Tab "$chooser"
        step Down "$(picked "$item")"
    fi
    step Tab "$link"
    # The current entry stays the first through the change of style.
    step Tab "$list / ListItem '$first'"
    tree
    # Down goes to the entry shown below the first one, which the layout
    # decides: the tree just read tells where each entry is.
    step Down "$list / ListItem '(below the first)'"
    step End "$list / ListItem '$last'"
    step Home "$list / ListItem '$first'"
done
step Tab "$chooser"
step Down "$(picked Report)"
step Tab "$link"
step Tab "$table / DataItem '$first'"
step Down "$table / DataItem '${descriptions[1]}'"
# Last, a step whose event comes after any the one before could still cause.
step Tab "$chooser"

# The trees, as each style shows them.
report_tree() {
    echo "  $window"
    echo "    Table 'Catalogue'"
    echo "      Header 'Description'"
    echo "      Header 'Github link'"
    local i
    for i in "${!descriptions[@]}"; do
        echo "      DataItem '${descriptions[$i]}'"
        echo "      DataItem '${links[$i]}'"
    done
    rest_of_tree
}
list_tree() {
    echo "  $window"
    echo "    List 'Catalogue'"
    local description
    for description in "${descriptions[@]}"; do
        echo "      ListItem '$description'"
    done
    rest_of_tree
}
rest_of_tree() {
    echo "    Text 'View style:'"
    echo "    Hyperlink 'Link: https://github.com/quorvane/quorvane/discussions'"
    echo "    ComboBox 'View style'"
    echo "    StatusBar 'Quorvane, made by the Quorvane contributors'"
}

start_program
wid=$(main_window)
note "window $wid; ${#steps[@]} steps"
start=$SECONDS
status=0
timeout 300 "${client[@]}" "${steps[@]}" >"$WORK/walk.raw" 2>"$WORK/walk.err" || status=$?
took=$((SECONDS - start))
# A Windows program's text ends its lines with a carriage return.
tr -d '\r' <"$WORK/walk.raw" >"$WORK/walk.out"
sed 's/^/   /' "$WORK/walk.out"
if [ "$status" -ne 0 ] || [ -s "$WORK/walk.err" ]; then
    cat "$WORK/walk.err" >&2
    fail "the client ended with status $status after $took s"
fi
note "the client walked in $took s"

# The expected output, the trees and the entry below the first filled in.
trees=0 below=
{
    for line in "${expected[@]}"; do
        if [ "$line" = tree ]; then
            echo "tree:"
            trees=$((trees + 1))
            if [ "$trees" = 1 ]; then
                report_tree
                continue
            fi
            list_tree
            # The entries' places in this tree, in the output's tree of the
            # same number: the first entry's, then the highest one below it
            # at the same left edge.
            below=$(awk -v tree="$trees" -v q="'" '
                /^tree:$/ { n++; next }
                /^[^ ]/ { if (n == tree) exit }
                n == tree && / ListItem .* @ [0-9-]+,[0-9-]+$/ {
                    split($NF, at, ",")
                    name = $0
                    sub("^ *ListItem " q, "", name)
                    sub(q " @ [0-9-]+,[0-9-]+$", "", name)
                    if (!seen++) { x = at[1]; y = at[2]; next }
                    if (at[1] == x && at[2] > y && (best == "" || at[2] < best_y)) {
                        best = name; best_y = at[2]
                    }
                }
                END { print best }' "$WORK/walk.out")
            [ -n "$below" ] || fail "tree $trees shows no entry below the first"
        else
            echo "${line/"(below the first)"/$below}"
        fi
    done
} >"$WORK/expected.out"
sed 's/ @ [0-9-]*,[0-9-]*$//' "$WORK/walk.out" >"$WORK/walked.out"
if ! diff -u "$WORK/expected.out" "$WORK/walked.out" >"$WORK/walk.diff"; then
    cat "$WORK/walk.diff" >&2
    fail "the client read other than expected (- expected, + read)"
fi
note "every tree and every step as expected"

helper close "$wid"
expect_program_ends WM_DELETE_WINDOW
# Nothing said but what wine's missing parts make Qt say: wine has no monitor
# interface for its displays, nor the per-monitor scaling of a window's frame.
if said=$(grep -v -e '^qt\.qpa\.screen: "Unable to open monitor interface to .*DISPLAY1:" "Success\."$' \
    -e '^EnableNonClientDpiScaling() failed for HWND 0x[0-9a-f]* (120) (Call not implemented\.)$' \
    < <(tr -d '\r' <"$WORK/program.$APP_RUNS.log")); then
    fail "the program said: $said"
fi
