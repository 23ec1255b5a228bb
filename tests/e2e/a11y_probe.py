#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the program's window as a screen reader does, over AT-SPI.

Run with Debian's /usr/bin/python3, which has python3-pyatspi.

  enable
      Turns accessibility on for the session, as a screen reader does when it
      starts (org.a11y.Status IsEnabled).
  probe TIMEOUT
      Waits for the application "quorvane", finds its list, chooser and link
      by role and name, prints what it read, one "what: value" line each, and
      performs the link's default action. Fails when anything is missing.
  audit TIMEOUT
      Prints what the tree shows of the list, one "what: value" line each:
      its role and size, its entries' names and descriptions (the first's,
      the last's, then every entry's, "entry N:" from 1), the names read
      twice (an object named as an object around it), the objects shown
      without a name, and the status bar's name.
"""

import sys
import time


def die(message):
    print(f"a11y_probe.py: {message}", file=sys.stderr)
    sys.exit(1)


def enable():
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def quoted(text):
    # As the tests write a text between quotes, whatever it holds: Python's
    # repr() would switch to double quotes for a text with an apostrophe.
    return f"'{text}'"


def application(timeout):
    import pyatspi

    deadline = time.monotonic() + timeout
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "quorvane" and app.childCount > 0:
                return app
        if time.monotonic() > deadline:
            die("no accessible application named quorvane")
        time.sleep(0.1)


def audit(timeout):
    import pyatspi

    # Containers that only group what is in them: readers pass them by.
    groupings = {pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_APPLICATION}

    def showing(accessible):
        return accessible.getState().contains(pyatspi.STATE_SHOWING)

    def describe(accessible):
        return f"{accessible.getRoleName()} {accessible.name!r}"

    twice, unnamed = [], []

    def walk(accessible, names):
        if showing(accessible) and not accessible.name and accessible.getRole() not in groupings:
            unnamed.append(describe(accessible))
        if accessible.name and accessible.name in names:
            twice.append(describe(accessible))
        inner = names | {accessible.name} if accessible.name else names
        for child in accessible:
            if child is not None:
                walk(child, inner)

    app = application(timeout)
    walk(app, set())

    catalogue = pyatspi.findDescendant(app, lambda a: a.name == "Catalogue" and showing(a))
    if catalogue is None:
        die("no object named Catalogue is shown")
    siblings = [describe(c) for c in catalogue.parent if c is not None and c != catalogue]
    children = [c for c in catalogue if c is not None]
    entries = [c for c in children if c.getRole() != pyatspi.ROLE_TABLE_COLUMN_HEADER]
    roles = sorted({c.getRoleName() for c in entries})
    print(f"catalogue: {describe(catalogue)}, {len(children)} children")
    print(f"catalogue beside: {siblings!r}")
    if catalogue.getRole() == pyatspi.ROLE_TABLE:
        table = catalogue.queryTable()
        print(f"rows: {table.nRows} of {table.nColumns} cells")
        headers = [table.getColumnHeader(c).name for c in range(table.nColumns)]
        print(f"column headers: {headers!r}")
        rows = [[table.getAccessibleAt(r, c) for c in range(table.nColumns)]
                for r in range(table.nRows)]
        print(f"rows read: {sum(1 for row in rows if all(cell.name for cell in row))} "
              f"with every cell named")
        firsts = [row[0] for row in rows]
        links = [row[1].name for row in rows]
        # The link has a cell of its own: the entry is not described by it.
        once = sum(1 for row in rows if row[1].name and not row[0].description)
    else:
        firsts = entries
        links = [e.description for e in entries]
        once = sum(1 for e in entries if e.description and e.description != e.name)
    print(f"links: {once} entries with their link read once")
    print(f"entry roles: {roles!r}")
    print(f"entries: {len(firsts)}, named {sum(1 for e in firsts if e.name)}, "
          f"hidden {sum(1 for e in entries if not e.getState().contains(pyatspi.STATE_VISIBLE))}")
    # Where the entries lie tells the styles apart: large icons side by side,
    # small icons side by side, a list down its columns, a report's rows.
    first = firsts[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    size = "large" if first.height >= 32 else "small"
    if len(firsts) > 1:
        second = firsts[1].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        place = "beside" if second.x > first.x and second.y == first.y else "below"
        print(f"entries laid out: {size}, the second {place} the first")
    else:
        print(f"entries laid out: {size}, alone")
    print(f"first entry: {quoted(firsts[0].name)} ({quoted(links[0])})")
    print(f"last entry: {quoted(firsts[-1].name)} ({quoted(links[-1])})")
    for number, (entry, link) in enumerate(zip(firsts, links), 1):
        print(f"entry {number}: {quoted(entry.name)} ({quoted(link)})")
    print(f"names read twice: {twice!r}")
    print(f"shown without a name: {unnamed!r}")
    bar = pyatspi.findDescendant(app, lambda a: a.getRole() == pyatspi.ROLE_STATUS_BAR)
    print(f"status bar: {describe(bar) if bar is not None else None}, "
          f"{bar.childCount if bar is not None else 0} children")


def probe(timeout):
    import pyatspi

    def find(root, role, name=None):
        found = pyatspi.findDescendant(
            root, lambda a: a.getRole() == role and (name is None or a.name == name))
        if found is None:
            die(f"no {role} named {name!r}")
        return found

    app = application(timeout)
    window = app[0]
    print(f"window: {window.getRoleName()} {window.name!r}")

    catalogue = find(app, pyatspi.ROLE_TABLE, "Catalogue")
    print(f"list: {catalogue.getRoleName()} {catalogue.name!r}")
    table = catalogue.queryTable()
    print(f"list size: {table.nRows} rows, {table.nColumns} columns")
    headers = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    print(f"list columns: {headers!r}")
    first = table.getAccessibleAt(0, 0)
    link = table.getAccessibleAt(0, 1)
    print(f"first entry: {first.getRoleName()} {quoted(first.name)}, "
          f"description {quoted(first.description)}")
    print(f"first link: {link.getRoleName()} {quoted(link.name)}")

    chooser = find(app, pyatspi.ROLE_COMBO_BOX, "View style")
    print(f"chooser: {chooser.getRoleName()} {chooser.name!r}")

    discussion = find(app, pyatspi.ROLE_LINK)
    actions = discussion.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    print(f"link: {discussion.getRoleName()} {discussion.name!r}, actions {names!r}")
    if not actions.doAction(0):
        die("the link's default action failed")
    print(f"performed: {names[0]}")


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "enable":
        enable()
    elif len(sys.argv) == 3 and sys.argv[1] == "probe":
        probe(float(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "audit":
        audit(float(sys.argv[2]))
    else:
        die(__doc__)


if __name__ == "__main__":
    main()
