#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real input into KDE's KWin, and what KWin knows of its windows, for the
end-to-end tests (kwin.sh). Input goes through KWin's own fake-input
protocol (org_kde_kwin_fake_input, as KDE Connect's remote mouse uses it);
the windows are read and acted on by KWin scripts, loaded over KWin's
session bus, which report back by calling this process over the same bus.
One process serves a test's whole run, on the compositor's side:

    kwin_input.py serve DIR

connects to the compositor (WAYLAND_DISPLAY) and its bus
(DBUS_SESSION_BUS_ADDRESS), then reads commands from the FIFO DIR/commands,
one per line, and answers each with one line on the FIFO DIR/answers: "ok"
(with what was asked for after it) or "error WHY". Once ready it prints
"ready".

    key KEY...               presses and releases each key, by X keysym
                             name (KEYS); a chord's modifiers (shift+F10)
                             are held while its key goes down and up
    click X Y COUNT BUTTON   moves the pointer to X,Y on the screen and
                             clicks BUTTON (1 or 3) COUNT times
    button BUTTON PRESSED    presses BUTTON, or with PRESSED 0 releases it,
                             where the pointer is
    move X Y                 moves the pointer there
    drag X Y TO_X TO_Y       presses the left button at X,Y, moves in ten
                             steps, as a hand does, to TO_X,TO_Y and lets go
    drag-held X Y TO_X TO_Y  the same, but the button stays down
    windows                  "ok" and KWin's normal windows as one line of
                             JSON: a list of {id, pid, caption, app, frame,
                             client, active}, the boxes as [x, y, w, h]
    activate ID              makes the window KWin knows as ID the active
                             one, as a click on it would
    place ID X Y             moves that window's frame to X,Y, as a person
                             drags it by its title bar
    close ID                 closes it, as its title bar's close button does

KWin stamps each input event with the time it handles it, not the time it
was sent: each event is sent once KWin has handled the one before (a
round trip), and the pauses of a hand come between them, so that a click
is no double click and a double click is one.
"""

import json
import os
import struct
import sys
import time

import gi

from wayland_wire import Connection, string_argument

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# Request opcodes of org_kde_kwin_fake_input, in the order its protocol file
# declares them.
FAKE_AUTHENTICATE, FAKE_BUTTON, FAKE_MOTION_ABSOLUTE, FAKE_KEY = 0, 2, 9, 10
FAKE_INPUT = "org_kde_kwin_fake_input"
# pointer_motion_absolute came with version 3, keyboard_key with 4.
FAKE_INPUT_VERSION = 4

# Linux's codes (input-event-codes.h): the buttons, left and right, and the
# keys the tests press, by the X keysym each gives on a US keyboard.
BUTTONS = {1: 0x110, 3: 0x111}
KEYS = {
    "Escape": 1, "Tab": 15, "Return": 28, "Control_L": 29, "Shift_L": 42, "Shift_R": 54,
    "Alt_L": 56, "space": 57, "F10": 68, "Home": 102, "Up": 103, "Prior": 104, "Left": 105,
    "Right": 106, "End": 107, "Down": 108, "Next": 109, "Menu": 127,
}
for row, first in (("1234567890", 2), ("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    for offset, letter in enumerate(row):
        KEYS[letter] = first + offset
MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}
PRESSED, RELEASED = 1, 0
# How long a hand holds a button or key, and rests between the clicks of a
# double click: Qt must see them as clicks, and as one double click.
HOLD = 0.03

# The bus name, object and method through which the scripts report.
REPORT_INTERFACE = "io.github.quorvane.E2E"
REPORT_XML = f"""
<node><interface name="{REPORT_INTERFACE}">
  <method name="report"><arg type="s" name="text" direction="in"/></method>
</interface></node>"""

# What a script does with KWin's windows: the same on KWin 5.27, whose
# workspace has clientList() and activeClient, and on KWin 6, whose has
# windowList() and activeWindow. Geometry is in logical pixels, as real
# numbers from KWin 5.27 on. KWin 5.27 tells no client geometry: the
# surface's buffer is the client area, as Qt draws no frame or shadow of its
# own where KWin decorates.
SCRIPT_PRELUDE = """
function windows() {
    return workspace.windowList ? workspace.windowList() : workspace.clientList();
}
function active() {
    return workspace.windowList ? workspace.activeWindow : workspace.activeClient;
}
function box(r) {
    return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
}
function byId(id) {
    var all = windows();
    for (var i = 0; i < all.length; i++) {
        if (String(all[i].internalId) === id)
            return all[i];
    }
    return null;
}
function report(value) {
    callDBus(SERVICE, "/", "io.github.quorvane.E2E", "report", JSON.stringify(value));
}
"""
SCRIPTS = {
    "windows": """
var all = windows(), seen = [];
for (var i = 0; i < all.length; i++) {
    var w = all[i];
    if (!w.normalWindow)
        continue;
    seen.push({id: String(w.internalId), pid: w.pid, caption: w.caption, app: w.desktopFileName,
               frame: box(w.frameGeometry), client: box(w.clientGeometry || w.bufferGeometry), active: w === active()});
}
report(seen);
""",
    "activate": """
var w = byId(ARGUMENTS[0]);
if (w) {
    if (workspace.windowList)
        workspace.activeWindow = w;
    else
        workspace.activeClient = w;
}
report(w ? "done" : "no window " + ARGUMENTS[0]);
""",
    "place": """
var w = byId(ARGUMENTS[0]);
if (w) {
    var g = w.frameGeometry;
    w.frameGeometry = {x: ARGUMENTS[1], y: ARGUMENTS[2], width: g.width, height: g.height};
}
report(w ? "done" : "no window " + ARGUMENTS[0]);
""",
    "close": """
var w = byId(ARGUMENTS[0]);
if (w)
    w.closeWindow();
report(w ? "done" : "no window " + ARGUMENTS[0]);
""",
}


class CommandError(Exception):
    pass


def fixed(value):
    return struct.pack("<i", int(round(value * 256)))


class FakeInput(Connection):
    """A Wayland connection of its own, with KWin's fake-input device."""

    def __init__(self):
        super().__init__()
        if FAKE_INPUT not in self.globals:
            raise RuntimeError(f"KWin offers no {FAKE_INPUT}")
        _, version = self.globals[FAKE_INPUT]
        if version < FAKE_INPUT_VERSION:
            raise RuntimeError(f"KWin offers {FAKE_INPUT} version {version}, not {FAKE_INPUT_VERSION}")
        self.device = self.bind(FAKE_INPUT, FAKE_INPUT_VERSION)
        # KWin grants it without asking anyone when its environment has
        # KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 (kwin.sh).
        self.send(self.device, FAKE_AUTHENTICATE,
                  string_argument("Quorvane's end-to-end tests") + string_argument("real input for the tests"))
        self.roundtrip()

    def handled(self, opcode, payload):
        """Sends one event and returns once KWin has handled it."""
        self.send(self.device, opcode, payload)
        self.roundtrip()

    def move(self, x, y):
        self.handled(FAKE_MOTION_ABSOLUTE, fixed(x) + fixed(y))

    def button(self, button, state):
        self.handled(FAKE_BUTTON, struct.pack("<II", BUTTONS[button], state))

    def key(self, code, state):
        self.handled(FAKE_KEY, struct.pack("<II", code, state))


def key_code(name):
    name = MODIFIERS.get(name, name)
    if name not in KEYS:
        raise CommandError(f"no key {name} known")
    return KEYS[name]


class Scripts:
    """KWin's scripting, over KWin's session bus."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        node = Gio.DBusNodeInfo.new_for_xml(REPORT_XML)
        self.reports = []
        self.bus.register_object("/", node.interfaces[0], self.called, None, None)
        self.runs = 0
        deadline = time.monotonic() + 30
        while not self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", GLib.Variant("(s)", ("org.kde.KWin",)), None,
                                     Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]:
            if time.monotonic() > deadline:
                raise RuntimeError("KWin took no name on its session bus within 30 s")
            time.sleep(0.05)

    def called(self, _bus, _sender, _path, _interface, method, parameters, invocation):
        self.reports.append(parameters.unpack()[0])
        invocation.return_value(None)

    def call(self, path, interface, method, signature=None, *arguments):
        reply = self.bus.call_sync("org.kde.KWin", path, interface, method,
                                   GLib.Variant(signature, arguments) if signature else None,
                                   None, Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack() if reply else ()

    def run(self, what, *arguments):
        """Runs one of SCRIPTS in KWin and returns what it reported."""
        self.runs += 1
        # KWin runs a script's name once until it is unloaded: each run has a
        # name of its own.
        name = f"quorvane-e2e-{os.getpid()}-{self.runs}"
        path = os.path.join(os.environ["KWIN_SCRIPTS"], name + ".js")
        with open(path, "w", encoding="utf-8") as script:
            script.write(f"var SERVICE = {json.dumps(self.bus.get_unique_name())};\n"
                         f"var ARGUMENTS = {json.dumps(list(arguments))};\n"
                         + SCRIPT_PRELUDE + SCRIPTS[what])
        self.reports = []
        try:
            number = self.call("/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)", path, name)[0]
            if number < 0:
                raise CommandError(f"KWin did not load the script {name}")
            self.call("/Scripting", "org.kde.kwin.Scripting", "start")
            deadline = time.monotonic() + 10
            context = GLib.MainContext.default()
            while not self.reports:
                if time.monotonic() > deadline:
                    raise CommandError(f"KWin's script {what} reported nothing within 10 s")
                context.iteration(False) or time.sleep(0.005)
        finally:
            self.call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", "(s)", name)
            os.remove(path)
        return json.loads(self.reports[0])


class Session:
    def __init__(self):
        self.input = FakeInput()
        self.scripts = Scripts()

    def key(self, *chords):
        for chord in chords:
            codes = [key_code(name) for name in chord.split("+")]
            for code in codes:
                self.input.key(code, PRESSED)
                time.sleep(HOLD)
            for code in reversed(codes):
                self.input.key(code, RELEASED)
                time.sleep(HOLD)

    def move(self, x, y):
        self.input.move(float(x), float(y))

    def click(self, x, y, count, button):
        self.move(x, y)
        # A hand rests the pointer on the spot before it clicks: the program
        # sees it arrive first, as with a mouse.
        time.sleep(0.1)
        for _ in range(int(count)):
            self.button(button, PRESSED)
            time.sleep(HOLD)
            self.button(button, RELEASED)
            time.sleep(HOLD)

    def button(self, button, pressed):
        button = int(button)
        if button not in BUTTONS:
            raise CommandError(f"button {button} is none of {', '.join(map(str, BUTTONS))}")
        self.input.button(button, int(pressed))

    def drag(self, x, y, to_x, to_y, release=True):
        x, y, to_x, to_y = (float(value) for value in (x, y, to_x, to_y))
        self.move(x, y)
        time.sleep(0.1)
        self.button(1, PRESSED)
        for step in range(1, 11):
            time.sleep(0.05)
            self.move(x + (to_x - x) * step / 10, y + (to_y - y) * step / 10)
        if release:
            time.sleep(HOLD)
            self.button(1, RELEASED)

    def drag_held(self, *args):
        self.drag(*args, release=False)

    def windows(self):
        return json.dumps(self.scripts.run("windows"), separators=(",", ":"))

    def act(self, what, *arguments):
        answer = self.scripts.run(what, *arguments)
        if answer != "done":
            raise CommandError(answer)

    def activate(self, window):
        self.act("activate", window)

    def place(self, window, x, y):
        self.act("place", window, int(x), int(y))

    def close(self, window):
        self.act("close", window)


COMMANDS = {"key": Session.key, "click": Session.click, "button": Session.button,
            "move": Session.move, "drag": Session.drag, "drag-held": Session.drag_held,
            "windows": Session.windows, "activate": Session.activate, "place": Session.place,
            "close": Session.close}


def serve(folder):
    commands = os.path.join(folder, "commands")
    answers = os.path.join(folder, "answers")
    for fifo in (commands, answers):
        os.mkfifo(fifo, 0o600)
    os.environ["KWIN_SCRIPTS"] = folder
    session = Session()
    print("ready", flush=True)
    # Opened for writing too, each FIFO stays open between one caller's
    # command and the next: no end of file, and no wait for a reader.
    with open(os.open(commands, os.O_RDWR), encoding="utf-8") as incoming, \
            open(os.open(answers, os.O_RDWR), "w", encoding="utf-8") as outgoing:
        for line in incoming:
            words = line.split()
            try:
                if not words or words[0] not in COMMANDS:
                    raise CommandError(f"no command '{line.strip()}'")
                result = COMMANDS[words[0]](session, *words[1:])
                answer = "ok" if result is None else f"ok {result}"
            except Exception as error:  # noqa: BLE001: the caller reports it
                answer = f"error {error}"
            print(f"{line.strip()}: {answer[:200]}", file=sys.stderr, flush=True)
            outgoing.write(answer + "\n")
            outgoing.flush()


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "serve":
        sys.exit("usage: kwin_input.py serve DIR")
    serve(sys.argv[2])
