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


def probe(timeout):
    import pyatspi

    deadline = time.monotonic() + timeout

    def application():
        while True:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "quorvane" and app.childCount > 0:
                    return app
            if time.monotonic() > deadline:
                die("no accessible application named quorvane")
            time.sleep(0.1)

    def find(root, role, name=None):
        found = pyatspi.findDescendant(
            root, lambda a: a.getRole() == role and (name is None or a.name == name))
        if found is None:
            die(f"no {role} named {name!r}")
        return found

    app = application()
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
    print(f"first entry: {first.getRoleName()} {first.name!r}, description {first.description!r}")
    print(f"first link: {link.getRoleName()} {link.name!r}")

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
    else:
        die(__doc__)


if __name__ == "__main__":
    main()
