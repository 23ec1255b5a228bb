#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real input into GNOME's compositor, and pictures of its screen, for the
end-to-end tests (mutter.sh). mutter takes input from a remote-desktop
session on the session bus, and shows its screen through a screen-cast
stream of the same session (PipeWire); a session lives as long as the bus
connection that made it, so this is one process that serves a test's whole
run:

    mutter_remote.py serve DIR

makes the session, then reads commands from the FIFO DIR/commands, one per
line, and answers each with one line on the FIFO DIR/answers: "ok" or
"error WHY". Once ready it prints "ready WIDTH HEIGHT", the screen's size.

    key KEYSYM...            presses and releases each key (X keysyms, by
                             name); a chord's modifiers (shift+F10) are held
    click X Y COUNT BUTTON   moves the pointer to X,Y in the layout and
                             clicks BUTTON (1 or 3) COUNT times
    move X Y                 moves the pointer there
    drag X Y TO_X TO_Y       presses the left button at X,Y, moves in ten
                             steps, as a hand does, to TO_X,TO_Y and lets go
    shot FILE                writes the screen's next frame as PNG
"""

import os
import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gio, GLib, Gst  # noqa: E402

MUTTER = "org.gnome.Mutter"
REMOTE = MUTTER + ".RemoteDesktop"
CAST = MUTTER + ".ScreenCast"
# Linux's codes for the buttons (input-event-codes.h): left, right.
BUTTONS = {1: 0x110, 3: 0x111}
# How long a hand holds a button, and rests between the clicks of a double
# click: Qt must see them as clicks, and as one double click.
HOLD = 0.03


def call(bus, service, path, interface, method, signature=None, *arguments):
    parameters = GLib.Variant(signature, arguments) if signature else None
    reply = bus.call_sync(service, path, interface, method, parameters, None,
                          Gio.DBusCallFlags.NONE, 10000, None)
    return reply.unpack() if reply else ()


def get(bus, service, path, interface, name):
    return call(bus, service, path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                interface, name)[0]


class Session:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.remote = call(self.bus, REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE,
                           "CreateSession")[0]
        session_id = get(self.bus, REMOTE, self.remote, REMOTE + ".Session", "SessionId")
        cast = call(self.bus, CAST, "/org/gnome/Mutter/ScreenCast", CAST, "CreateSession", "(a{sv})",
                    {"remote-desktop-session-id": GLib.Variant("s", session_id)})[0]
        # The whole screen (mutter's one monitor), without the pointer.
        self.stream = call(self.bus, CAST, cast, CAST + ".Session", "RecordMonitor", "(sa{sv})",
                           "", {"cursor-mode": GLib.Variant("u", 0)})[0]
        self.node = None
        self.bus.signal_subscribe(CAST, CAST + ".Stream", "PipeWireStreamAdded", self.stream,
                                  None, Gio.DBusSignalFlags.NONE, self.stream_added)
        call(self.bus, REMOTE, self.remote, REMOTE + ".Session", "Start")
        deadline = time.monotonic() + 30
        context = GLib.MainContext.default()
        while self.node is None:
            if time.monotonic() > deadline:
                raise RuntimeError("the screen cast gave no PipeWire stream")
            context.iteration(True)
        self.size = tuple(get(self.bus, CAST, self.stream, CAST + ".Stream", "Parameters")["size"])
        # The seat has a keyboard only once a key has come from the session:
        # a client that asks for it then misses the key that brought it.
        # One key now, before any program starts, gives the seat its
        # keyboard for good.
        self.key("shift")

    def stream_added(self, _bus, _sender, _path, _interface, _signal, parameters):
        self.node = parameters.unpack()[0]

    def notify(self, method, signature, *arguments):
        call(self.bus, REMOTE, self.remote, REMOTE + ".Session", method, signature, *arguments)

    def key(self, chord):
        keysyms = [keysym(name) for name in chord.split("+")]
        for held in keysyms:
            self.notify("NotifyKeyboardKeysym", "(ub)", held, True)
            time.sleep(HOLD)
        for held in reversed(keysyms):
            self.notify("NotifyKeyboardKeysym", "(ub)", held, False)
            time.sleep(HOLD)

    def move(self, x, y):
        self.notify("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

    def click(self, x, y, count, button):
        self.move(x, y)
        time.sleep(0.1)
        for _ in range(count):
            self.notify("NotifyPointerButton", "(ib)", BUTTONS[button], True)
            time.sleep(HOLD)
            self.notify("NotifyPointerButton", "(ib)", BUTTONS[button], False)
            time.sleep(HOLD)

    def drag(self, x, y, to_x, to_y):
        self.move(x, y)
        time.sleep(0.1)
        self.notify("NotifyPointerButton", "(ib)", BUTTONS[1], True)
        for step in range(1, 11):
            time.sleep(0.05)
            self.move(x + (to_x - x) * step / 10, y + (to_y - y) * step / 10)
        time.sleep(HOLD)
        self.notify("NotifyPointerButton", "(ib)", BUTTONS[1], False)

    def shot(self, path):
        # Until PipeWire's session manager is up, nothing links a reader to
        # the stream: the first pictures may fail while it starts.
        deadline = time.monotonic() + 30
        while True:
            try:
                self.frame(path)
                return
            except RuntimeError as error:
                if time.monotonic() > deadline:
                    raise
                print(f"no picture yet: {error}", file=sys.stderr, flush=True)
                time.sleep(0.2)

    def frame(self, path):
        pipeline = Gst.parse_launch(
            f"pipewiresrc path={self.node} num-buffers=1 always-copy=true ! videoconvert"
            f" ! pngenc ! filesink location={path}")
        pipeline.set_state(Gst.State.PLAYING)
        message = pipeline.get_bus().timed_pop_filtered(
            10 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
        pipeline.set_state(Gst.State.NULL)
        if message is None:
            raise RuntimeError("no frame from the screen cast within 10 s")
        if message.type == Gst.MessageType.ERROR:
            raise RuntimeError(message.parse_error()[0].message)


# X keysyms of the keys the tests press, by the names xdotool and wtype take.
KEYSYMS = {
    "BackSpace": 0xFF08, "Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B,
    "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Page_Up": 0xFF55, "Page_Down": 0xFF56, "End": 0xFF57, "Menu": 0xFF67,
    "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9, "space": 0x20, "Delete": 0xFFFF,
    **{f"F{number}": 0xFFBD + number for number in range(1, 13)},
}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and " " < name < "\x7f":
        return ord(name)
    raise ValueError(f"no key named {name}")


def serve(folder):
    Gst.init(None)
    session = Session()
    commands = os.path.join(folder, "commands")
    answers = os.path.join(folder, "answers")
    for fifo in (commands, answers):
        os.mkfifo(fifo, 0o600)
    print(f"ready {session.size[0]} {session.size[1]}", flush=True)
    # Opened for writing too, each FIFO stays open between one caller's
    # command and the next: no end of file, and no wait for a reader.
    with open(os.open(commands, os.O_RDWR), encoding="utf-8") as incoming, \
            open(os.open(answers, os.O_RDWR), "w", encoding="utf-8") as outgoing:
        for line in incoming:
            words = line.split()
            try:
                run(session, words)
                outgoing.write("ok\n")
            except Exception as error:  # noqa: BLE001: the caller reports it
                outgoing.write(f"error {error}\n")
            outgoing.flush()


def run(session, words):
    command, arguments = words[0], words[1:]
    if command == "key":
        for chord in arguments:
            session.key(chord)
    elif command == "click":
        x, y, count, button = (int(word) for word in arguments)
        session.click(x, y, count, button)
    elif command == "move":
        session.move(*(int(word) for word in arguments))
    elif command == "drag":
        session.drag(*(int(word) for word in arguments))
    elif command == "shot":
        session.shot(arguments[0])
    else:
        raise ValueError(f"no command {command}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "serve":
        sys.exit(__doc__)
    serve(sys.argv[2])
