#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the window as a screen reader does, over AT-SPI: the list is a table
# named "Catalogue" whose first entry's description and link can be read, the
# chooser a combo box named "View style", and the discussion page's label a
# link whose default action opens the page, exactly once, as a click does.
# Then, in each view style picked with the keyboard, the list as a reader
# walks it: one object an entry (a row of two cells in the report), each
# with the description and link of its catalogue line, its link read once (its description, or in the report its own cell),
# nothing hidden beside them, no name read twice, no
# object shown without a name, and the status bar reading its credit line.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"
start_accessibility
# The tests' own doing: AT-SPI's libraries of Debian testing ask each
# application for a bus address of its own, which Qt 6.11 does not give, and
# says so as it answers.
EXPECTED_OUTPUT+=('qt\.accessibility\.atspi: AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress" "/org/a11y/atspi/accessible/root"')

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/window.png"

read_out=$("$E2E_PYTHON" "$E2E_DIR/a11y_probe.py" probe "$E2E_WAIT") || fail "the probe failed"
echo "$read_out" | sed 's/^/   /'
expect_line() {
    grep -qxF "$1" <<<"$read_out" || fail "the probe did not read: $1"
}
expect_line "window: frame 'Quorvane'"
expect_line "list: table 'Catalogue'"
expect_line "list size: $CATALOG_LINES rows, 2 columns"
expect_line "list columns: ['Description', 'Github link']"
expect_line "first entry: table cell '$FIRST_DESCRIPTION', description ''"
expect_line "first link: table cell '$FIRST_LINK'"
expect_line "chooser: combo box 'View style'"
# Its name without the caption's trailing blank, which what it opens keeps.
expect_line "link: link 'Link: https://github.com/quorvane/quorvane/discussions', actions ['Press', 'SetFocus']"
expect_one_open "$wid" "https://github.com/quorvane/quorvane/discussions "

# Every entry the audit read, in order, is a line of the catalogue split at
# its first equals sign: its description, then its link.
expect_entries() {
    local expected actual index
    expected=$(for index in "${!CATALOG_LINKS[@]}"; do
        printf "entry %d: '%s' ('%s')\n" $((index + 1)) "${CATALOG_DESCRIPTIONS[index]}" "${CATALOG_LINKS[index]}"
    done)
    actual=$(grep '^entry [0-9]*: ' <<<"$read_out" || true)
    if [ "$actual" != "$expected" ]; then
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        fail "the entries read are not the catalogue's lines (above: < the catalogue, > what was read)"
    fi
}

# audit_style KIND LAYOUT: waits until the list shows as KIND ("table" or
# "list") with its entries laid out as LAYOUT says, then checks what the tree
# shows of it.
audit_style() {
    local kind=$1 layout=$2 deadline=$((SECONDS + E2E_WAIT))
    # One entry alone tells nothing of the flow.
    [ "$CATALOG_LINES" -gt 1 ] || layout="${layout%%,*}, alone"
    while :; do
        read_out=$("$E2E_PYTHON" "$E2E_DIR/a11y_probe.py" audit "$E2E_WAIT") || fail "the audit failed"
        grep -qxF "entries laid out: $layout" <<<"$read_out" \
            && grep -q "^catalogue: $kind 'Catalogue'" <<<"$read_out" && break
        [ "$SECONDS" -lt "$deadline" ] || fail "the list did not become a $kind, $layout: $read_out"
        sleep 0.1
    done
    echo "$read_out" | sed 's/^/   /'
    if [ "$kind" = table ]; then
        expect_line "catalogue: table 'Catalogue', $((2 * CATALOG_LINES + 2)) children"
        expect_line "rows: $CATALOG_LINES of 2 cells"
        expect_line "rows read: $CATALOG_LINES with every cell named"
        expect_line "entry roles: ['table cell']"
    else
        expect_line "catalogue: list 'Catalogue', $CATALOG_LINES children"
        expect_line "entry roles: ['list item']"
    fi
    # The window's other controls, the panel and the frame that hold them
    # passed by; nothing of the view not shown.
    expect_line "catalogue beside: [\"label 'View style:'\", \"link 'Link: https://github.com/quorvane/quorvane/discussions'\", \"combo box 'View style'\", \"status bar 'Quorvane, made by the Quorvane contributors'\"]"
    expect_line "links: $CATALOG_LINES entries with their link read once"
    expect_line "entries: $CATALOG_LINES, named $CATALOG_LINES, hidden 0"
    expect_line "first entry: '$FIRST_DESCRIPTION' ('$FIRST_LINK')"
    expect_line "last entry: '$LAST_DESCRIPTION' ('$LAST_LINK')"
    expect_entries
    expect_line "names read twice: []"
    expect_line "shown without a name: []"
    expect_line "status bar: status bar 'Quorvane, made by the Quorvane contributors', 0 children"
}

note "Report"
audit_style table "small, the second below the first"
# The list has the keyboard focus; Tab goes on to the chooser, whose Home and
# Down keys pick its items one after the other.
focus_window "$wid"
press_keys Tab Home
note "Icon"
audit_style list "large, the second beside the first"
press_keys Down
note "SmallIcon"
audit_style list "small, the second beside the first"
press_keys Down
note "List"
audit_style list "small, the second below the first"
press_keys Down
note "Report again"
audit_style table "small, the second below the first"

close_and_expect_success "$wid"
