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
    button BUTTON PRESSED    presses BUTTON (1 or 3), or with PRESSED 0
                             releases it, where the pointer is
    second BUTTON            the rest of a double click whose first press
                             was sent: releases BUTTON, presses and
                             releases it again
    move X Y                 moves the pointer there
    drag X Y TO_X TO_Y       presses the left button at X,Y, moves in ten
                             steps, as a hand does, to TO_X,TO_Y and lets go
    drag-held X Y TO_X TO_Y  the same, but the button stays down
    shot NAME [WxH+X+Y]      writes the screen as PNG, or the part of it in
                             that box (ImageMagick's geometry), to the file
                             NAME in DIR: commands are split at blanks, and
                             DIR's own path may hold some
"""

import os
import re
import struct
import sys
import threading
import time
import zlib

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
        self.cast = Cast(self.node)
        self.cast.start()
        self.unanswered = 0
        self.refusals = []
        # The seat has a keyboard only once a key has come from the session:
        # a client that asks for it then misses the key that brought it.
        # One key now, before any program starts, gives the seat its
        # keyboard for good.
        self.key("shift")
        self.settle()

    def stream_added(self, _bus, _sender, _path, _interface, _signal, parameters):
        self.node = parameters.unpack()[0]

    def notify(self, method, signature, *arguments):
        # Sent without waiting for mutter's answer: mutter stamps each event
        # with the time it handles it, so a wait for each answer on a busy
        # machine would stretch a click apart, or hold a key long enough to
        # repeat. Messages on one connection arrive in the order sent;
        # settle() collects the answers once the command is done. An answer
        # is no proof that the event has reached a client: mutter passes it
        # on later, and may pass several on at once with one stamp.
        self.unanswered += 1
        self.bus.call(REMOTE, self.remote, REMOTE + ".Session", method,
                      GLib.Variant(signature, arguments), None, Gio.DBusCallFlags.NONE, 10000,
                      None, self.answered)

    def answered(self, bus, result):
        self.unanswered -= 1
        try:
            bus.call_finish(result)
        except GLib.Error as error:
            self.refusals.append(error.message)

    def settle(self):
        """Waits for mutter's answer to every event sent; fails on a refusal."""
        deadline = time.monotonic() + 10
        context = GLib.MainContext.default()
        while self.unanswered > 0:
            if time.monotonic() > deadline:
                raise RuntimeError(f"mutter did not answer {self.unanswered} input events within 10 s")
            context.iteration(False) or time.sleep(0.005)
        refusals, self.refusals = self.refusals, []
        if refusals:
            raise RuntimeError(f"mutter refused input: {refusals[0]}")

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
            self.button(button, True)
            time.sleep(HOLD)
            self.button(button, False)
            time.sleep(HOLD)

    def button(self, button, pressed):
        self.notify("NotifyPointerButton", "(ib)", BUTTONS[button], pressed)

    def second(self, button):
        # In one go, at a hand's pace: the second press must follow the first
        # well within the double-click interval, and mutter stamps each
        # event as it handles it.
        self.button(button, False)
        time.sleep(HOLD)
        self.button(button, True)
        time.sleep(HOLD)
        self.button(button, False)

    def drag(self, x, y, to_x, to_y, release=True):
        # Each step once mutter has taken the one before: the program starts
        # its drag as the pointer moves, and mutter must have handled that
        # before the button goes up, not take it all at once.
        self.move(x, y)
        self.settle()
        time.sleep(0.1)
        self.notify("NotifyPointerButton", "(ib)", BUTTONS[1], True)
        self.settle()
        for step in range(1, 11):
            time.sleep(0.05)
            self.move(x + (to_x - x) * step / 10, y + (to_y - y) * step / 10)
            self.settle()
        if release:
            time.sleep(HOLD)
            self.notify("NotifyPointerButton", "(ib)", BUTTONS[1], False)

    def shot(self, path, box=None):
        self.cast.shot(path, box)


class Cast:
    """The screen cast's one reader for the whole session: a pipeline from
    mutter's PipeWire stream into an appsink, which keeps the latest frame.

    mutter sends a frame only when the screen changes, and one whole frame
    each time a reader starts streaming. So "a picture taken now" is the
    latest frame once the stream has been quiet for QUIET after the request:
    a change mutter had been sent before the request is painted at its next
    refresh (60 Hz) and reaches us well within that; a frame that comes
    later restarts the wait, so that a redraw in several steps is seen to
    its end. A screen that never holds still gives its latest frame after
    BUSY. The pictures are what grim gives on sway: the screen as the
    compositor has drawn it by then; a program that has not yet drawn what
    it was sent is seen as it was, which is why callers first wait for the
    program to have drawn it (lib.sh's await_drawn) or for a look that
    differs.
    (mutter draws a whole frame anew as a paused reader streams again; but
    a pause and resume of this one, tried on mutter 43 with PipeWire
    0.3.65, brought a frame only some of the times, so no picture waits on
    that.)

    A reader that gets no frame at its start did not get the stream (its
    negotiation failed, or the session manager has not linked it yet): it
    is torn down and set up again, within the caller's deadline, so that
    one failed negotiation fails no test."""

    QUIET = 0.15
    BUSY = 2.0
    FIRST_FRAME = 5.0

    def __init__(self, node):
        self.node = node
        self.pipeline = None
        self.condition = threading.Condition()
        self.sample = None
        self.frames = 0
        self.arrived = 0.0
        self.started = 0.0
        self.starts = 0

    def start(self):
        self.stop()
        self.starts += 1
        # Whichever order of colour bytes mutter gives (BGRx, or BGRA from
        # 48 on) comes through unconverted; the PNG is written from it here,
        # cropped first. Only system memory: no DMA-BUF to map.
        self.pipeline = Gst.parse_launch(
            f"pipewiresrc path={self.node}"
            " ! videoconvert"
            " ! appsink name=frames emit-signals=true max-buffers=1 drop=true sync=false"
            " caps=video/x-raw,format={BGRx,BGRA,RGBx,RGBA}")
        self.pipeline.get_by_name("frames").connect("new-sample", self.new_sample)
        with self.condition:
            self.sample = None
            self.started = time.monotonic()
        if self.pipeline.set_state(Gst.State.PLAYING) == Gst.StateChangeReturn.FAILURE:
            raise RuntimeError("the screen cast's reader did not start")

    def stop(self):
        if self.pipeline is not None:
            self.pipeline.set_state(Gst.State.NULL)
            self.pipeline = None

    def new_sample(self, sink):
        # On GStreamer's streaming thread.
        sample = sink.emit("pull-sample")
        with self.condition:
            self.sample = sample
            self.frames += 1
            self.arrived = time.monotonic()
            self.condition.notify_all()
        return Gst.FlowReturn.OK

    def failure(self):
        message = self.pipeline.get_bus().pop_filtered(Gst.MessageType.ERROR)
        return message.parse_error()[0].message if message else None

    def latest(self, deadline):
        """Waits for the reader's first frame, setting it up again while
        none comes, and then for the stream to be quiet; returns the frame
        and its number."""
        while True:
            if self.pipeline is None:
                self.start()
            with self.condition:
                if self.sample is None:
                    self.condition.wait_for(lambda: self.sample is not None,
                                            min(0.1, max(0.0, deadline - time.monotonic())))
                sample = self.sample
                started = self.started
            error = self.failure()
            if sample is not None and error is None:
                break
            now = time.monotonic()
            if error is None and now - started > self.FIRST_FRAME:
                error = f"no frame within {self.FIRST_FRAME:g} s of its start"
            if error is not None:
                print(f"screen cast reader {self.starts}: {error}; starting another", file=sys.stderr,
                      flush=True)
                self.stop()
            if now > deadline:
                raise RuntimeError(f"no frame from the screen cast: {error or 'none came yet'}")
        asked = time.monotonic()
        with self.condition:
            while True:
                now = time.monotonic()
                quiet_since = max(asked, self.arrived)
                if now - quiet_since >= self.QUIET or now - asked >= self.BUSY:
                    return self.sample, self.frames
                self.condition.wait(quiet_since + self.QUIET - now)

    def shot(self, path, box):
        sample, number = self.latest(time.monotonic() + 30)
        structure = sample.get_caps().get_structure(0)
        width, height = structure.get_value("width"), structure.get_value("height")
        order = (2, 1, 0) if structure.get_value("format").startswith("BGR") else (0, 1, 2)
        left, top, right, bottom = 0, 0, width, height
        if box is not None:
            match = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", box)
            if not match:
                raise ValueError(f"'{box}' is no box WxH+X+Y")
            w, h, x, y = (int(group) for group in match.groups())
            # As ImageMagick crops: what of the box lies on the screen.
            left, top, right, bottom = x, y, min(x + w, width), min(y + h, height)
            if left >= right or top >= bottom:
                raise ValueError(f"the box {box} lies off the {width}x{height} screen")
        buffer = sample.get_buffer()
        stride, rest = divmod(buffer.get_size(), height)
        if rest or stride < 4 * width:
            raise RuntimeError(f"a frame of {buffer.get_size()} bytes is no {width}x{height} picture")
        write_png(path, right - left, [
            buffer.extract_dup(row * stride + 4 * left, 4 * (right - left)) for row in range(top, bottom)
        ], order)
        print(f"{os.path.basename(path)}: frame {number}{'' if box is None else ' ' + box}",
              file=sys.stderr, flush=True)


def write_png(path, width, lines, order):
    """Writes lines of 4-byte pixels, the colour bytes at ORDER, as an RGB PNG."""
    red, green, blue = order
    row_size = 1 + 3 * width
    raw = bytearray(row_size * len(lines))
    for number, line in enumerate(lines):
        start = number * row_size + 1
        # Each row opens with its filter type, 0: none.
        raw[start:start + row_size - 1:3] = line[red::4]
        raw[start + 1:start + row_size - 1:3] = line[green::4]
        raw[start + 2:start + row_size - 1:3] = line[blue::4]

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    with open(path + ".new", "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        # 8 bits a channel, colour type 2 (RGB), no interlace.
        png.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(lines), 8, 2, 0, 0, 0)))
        png.write(chunk(b"IDAT", zlib.compress(raw, 1)))
        png.write(chunk(b"IEND", b""))
    os.rename(path + ".new", path)


# X keysyms of the keys the tests press, by the names xdotool and wtype take.
KEYSYMS = {
    "BackSpace": 0xFF08, "Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B,
    "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Page_Up": 0xFF55, "Page_Down": 0xFF56, "End": 0xFF57, "Menu": 0xFF67,
    "shift": 0xFFE1, "Shift_R": 0xFFE2, "ctrl": 0xFFE3, "alt": 0xFFE9, "space": 0x20, "Delete": 0xFFFF,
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
                run(session, folder, words)
                outgoing.write("ok\n")
            except Exception as error:  # noqa: BLE001: the caller reports it
                outgoing.write(f"error {error}\n")
            outgoing.flush()


def run(session, folder, words):
    command, arguments = words[0], words[1:]
    if command == "key":
        for chord in arguments:
            session.key(chord)
    elif command == "click":
        x, y, count, button = (int(word) for word in arguments)
        session.click(x, y, count, button)
    elif command == "button":
        button, pressed = (int(word) for word in arguments)
        session.button(button, bool(pressed))
    elif command == "second":
        session.second(int(arguments[0]))
    elif command == "move":
        session.move(*(int(word) for word in arguments))
    elif command == "drag":
        session.drag(*(int(word) for word in arguments))
    elif command == "drag-held":
        session.drag(*(int(word) for word in arguments), release=False)
    elif command == "shot":
        name, *box = arguments
        if os.sep in name:
            raise ValueError(f"{name} is no file name")
        session.shot(os.path.join(folder, name), *box)
    else:
        raise ValueError(f"no command {command}")
    session.settle()


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "serve":
        sys.exit(__doc__)
    serve(sys.argv[2])
