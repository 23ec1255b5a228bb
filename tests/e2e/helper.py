#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Chores for the end-to-end tests; on windows, done as a window manager would.

Run with Debian's /usr/bin/python3, which has python3-xlib.

  wait-window PID TIMEOUT [--title T] [--popup]
      Waits for a viewable top-level window of process PID (by _NET_WM_PID),
      titled exactly T if given, override-redirect (a popup) if --popup, else
      not; prints its id. Fails after TIMEOUT seconds.
  wait-unmapped WID TIMEOUT
      Waits until window WID is no longer viewable (or gone).
  geometry WID
      Prints "X Y WIDTH HEIGHT" of WID relative to the root window, after
      checking that it is a direct child of the root (no frame around it).
  title WID
      Prints the window's _NET_WM_NAME (or WM_NAME).
  close WID
      Asks the window to close: a WM_DELETE_WINDOW client message.
  sync WID TIMEOUT
      Sends _NET_WM_PING a few times in a row and waits for each answer, so
      that on return the program has handled every event sent to it before.
  records FILE
      Prints how many calls the stand-in opener recorded in FILE (0 when FILE
      does not exist); fails when FILE is not a sequence of whole records.
  wait-no-process PATH TIMEOUT
      Waits until no process has PATH among its command-line arguments.
  wait-idle PID TIMEOUT
      Waits until no thread of process PID has run, nor waited to run, for a
      while: where no display server answers for the program (Wayland), the
      sign that it has handled all its input. A thread that is runnable but
      left without a core by a busy machine counts as busy.
  press CHORD
      Presses and releases a chord such as shift+F10 through XTEST: the
      modifiers named (shift, ctrl, alt) and the key that gives the last
      keysym with no modifier held, as a person presses it.
  hold WID KEY REPEATS TIMEOUT
      Holds KEY down through XTEST until window WID, which has the keyboard
      focus, has been sent REPEATS presses of it beyond the first (the X
      server's own repeats), then lets it go; prints how many presses WID
      was sent in all. Fails when the server repeats no held key, or not
      this one (auto repeat off, as xset q reports it), or when the repeats
      do not come within TIMEOUT seconds.
"""

import os
import select
import sys
import time

from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event as xevent


def die(message):
    print(f"helper.py: {message}", file=sys.stderr)
    sys.exit(1)


def atom(d, name):
    return d.intern_atom(name)


def prop(window, name_atom, type_atom):
    try:
        value = window.get_full_property(name_atom, type_atom)
    except error.XError:
        return None
    return value.value if value is not None else None


def window_title(d, window):
    value = prop(window, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"))
    if value is None:
        value = prop(window, Xatom.WM_NAME, X.AnyPropertyType)
    if value is None:
        return None
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def window_pid(d, window):
    value = prop(window, atom(d, "_NET_WM_PID"), Xatom.CARDINAL)
    return int(value[0]) if value is not None and len(value) else None


def viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except error.XError:
        return False


def process_ended(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return True


def top_level_windows(root):
    # A window manager puts each program's window in a frame of its own.
    for window in root.query_tree().children:
        yield window
        try:
            yield from window.query_tree().children
        except error.XError:
            continue


def wait_window(args):
    if len(args) < 2:
        die("wait-window PID TIMEOUT [--title T] [--popup]")
    pid, timeout = int(args[0]), float(args[1])
    title, popup = None, False
    rest = args[2:]
    while rest:
        if rest[0] == "--title" and len(rest) > 1:
            title, rest = rest[1], rest[2:]
        elif rest[0] == "--popup":
            popup, rest = True, rest[1:]
        else:
            die(f"unknown option {rest[0]}")
    d = display.Display()
    root = d.screen().root
    deadline = time.monotonic() + timeout
    while True:
        for window in top_level_windows(root):
            try:
                attributes = window.get_attributes()
            except error.XError:
                continue
            if attributes.map_state != X.IsViewable:
                continue
            if bool(attributes.override_redirect) != popup:
                continue
            if window_pid(d, window) != pid:
                continue
            if title is not None and window_title(d, window) != title:
                continue
            print(window.id)
            return
        if process_ended(pid):
            die(f"process {pid} ended without showing the window")
        if time.monotonic() > deadline:
            die(f"no viewable window of process {pid} within {timeout} s")
        time.sleep(0.02)


def wait_unmapped(args):
    d = display.Display()
    window = d.create_resource_object("window", int(args[0], 0))
    deadline = time.monotonic() + float(args[1])
    while viewable(window):
        if time.monotonic() > deadline:
            die(f"window {window.id} still viewable after {args[1]} s")
        time.sleep(0.02)


def geometry(args):
    d = display.Display()
    root = d.screen().root
    window = d.create_resource_object("window", int(args[0], 0))
    if window.query_tree().parent.id != root.id:
        die("window is not a direct child of the root window")
    g = window.get_geometry()
    origin = root.translate_coords(window, 0, 0)
    print(origin.x, origin.y, g.width, g.height)


def title(args):
    d = display.Display()
    window = d.create_resource_object("window", int(args[0], 0))
    name = window_title(d, window)
    if name is None:
        die("window has no title")
    print(name)


def send_protocol(d, window, protocol_atom, stamp):
    message = xevent.ClientMessage(
        window=window,
        client_type=atom(d, "WM_PROTOCOLS"),
        data=(32, [protocol_atom, stamp, window.id, 0, 0]),
    )
    window.send_event(message, event_mask=0)
    d.flush()


def close(args):
    d = display.Display()
    window = d.create_resource_object("window", int(args[0], 0))
    delete = atom(d, "WM_DELETE_WINDOW")
    protocols = prop(window, atom(d, "WM_PROTOCOLS"), Xatom.ATOM)
    if protocols is None or delete not in protocols:
        die("window does not take part in WM_DELETE_WINDOW")
    send_protocol(d, window, delete, X.CurrentTime)
    d.sync()


def sync(args):
    d = display.Display()
    root = d.screen().root
    window = d.create_resource_object("window", int(args[0], 0))
    deadline = time.monotonic() + float(args[1])
    ping = atom(d, "_NET_WM_PING")
    protocols = prop(window, atom(d, "WM_PROTOCOLS"), Xatom.ATOM)
    if protocols is None or ping not in protocols:
        die("window does not answer _NET_WM_PING")
    # The answer goes to the root window: Qt's for StructureNotify listeners,
    # wine's for SubstructureNotify ones.
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    d.sync()
    # One answer only says the ping was read; input read just before it may
    # still wait in the toolkit's own queue, which later rounds let through.
    for stamp in range(1, 4):
        send_protocol(d, window, ping, stamp)
        answered = False
        while not answered:
            while d.pending_events():
                e = d.next_event()
                if (e.type == X.ClientMessage and e.window.id == root.id
                        and e.data[1][0] == ping and e.data[1][1] == stamp):
                    answered = True
            if answered:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                die(f"no answer to ping {stamp} within {args[1]} s")
            select.select([d], [], [], remaining)


def records(args):
    path = args[0]
    if not os.path.exists(path):
        print(0)
        return
    with open(path, "rb") as f:
        fields = f.read().split(b"\0")
    # Every field ends with a NUL, so the split leaves one empty tail.
    if fields[-1] != b"":
        die(f"{path}: unterminated record")
    fields.pop()
    count = 0
    i = 0
    while i < len(fields):
        if not fields[i].isdigit():
            die(f"{path}: bad argument count {fields[i]!r}")
        i += 1 + int(fields[i])
        if i > len(fields):
            die(f"{path}: truncated record")
        count += 1
    print(count)


def wait_no_process(args):
    path = os.fsencode(args[0])
    deadline = time.monotonic() + float(args[1])
    while True:
        running = []
        for entry in os.listdir("/proc"):
            # This very process has PATH among its arguments too.
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    arguments = f.read().split(b"\0")
            except OSError:
                continue
            if path in arguments:
                running.append(entry)
        if not running:
            return
        if time.monotonic() > deadline:
            die(f"processes {' '.join(running)} still run {args[0]} after {args[1]} s")
        time.sleep(0.02)


def activity(pid):
    """What all threads of PID have done so far: nanoseconds run and how often
    they ran, and whether any of them wants to run now."""
    ran_total = slices_total = 0
    wants_to_run = False
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                ran, _, slices = f.read().split()
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            continue  # a thread that has just ended
        ran_total += int(ran)
        slices_total += int(slices)
        # A thread the scheduler has left waiting for a core is as busy as
        # one running (both R), and its run time stands still meanwhile; one
        # in an uninterruptible wait (D) is in the middle of something too.
        wants_to_run = wants_to_run or state in ("R", "D")
    return ran_total, slices_total, wants_to_run


# A program idle this long with input sent before has handled it: Qt reads
# each event as it comes and has no timer of its own running in the window.
QUIET_SECONDS = 0.3


def wait_idle(args):
    pid = int(args[0])
    deadline = time.monotonic() + float(args[1])
    try:
        last = activity(pid)
        quiet_since = time.monotonic()
        while last[2] or time.monotonic() - quiet_since < QUIET_SECONDS:
            if time.monotonic() > deadline:
                die(f"process {pid} was still busy after {args[1]} s")
            time.sleep(0.05)
            now = activity(pid)
            # Idle is asleep the whole time: a sample that finds a thread
            # runnable, or that finds it has run, starts the count again.
            if now != last or now[2]:
                last, quiet_since = now, time.monotonic()
    except FileNotFoundError:
        die(f"process {pid} ended")


MODIFIER_KEYSYMS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}


def plain_keycode(d, name):
    keysym = XK.string_to_keysym(name)
    if keysym == X.NoSymbol:
        die(f"no keysym named {name}")
    for keycode, index in d.keysym_to_keycodes(keysym):
        if index == 0:
            return keycode
    die(f"no key gives {name} without a modifier")


def press(args):
    # xdotool may reach a keysym on a level that needs another modifier: with
    # the keymap of Debian testing it holds Alt down with F10, so its
    # shift+F10 arrives as Shift+Alt+F10.
    *modifiers, key = args[0].split("+")
    if any(m.lower() not in MODIFIER_KEYSYMS for m in modifiers):
        die(f"modifiers are {', '.join(MODIFIER_KEYSYMS)}: {args[0]}")
    d = display.Display()
    held = [plain_keycode(d, MODIFIER_KEYSYMS[m.lower()]) for m in modifiers]
    keycode = plain_keycode(d, key)
    for code in held:
        xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyPress, keycode)
    xtest.fake_input(d, X.KeyRelease, keycode)
    for code in reversed(held):
        xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def descendants(window):
    yield window
    for child in window.query_tree().children:
        yield from descendants(child)


def hold(args):
    d = display.Display()
    window = d.create_resource_object("window", int(args[0], 0))
    keycode = plain_keycode(d, args[1])
    repeats, timeout = int(args[2]), float(args[3])
    deadline = time.monotonic() + timeout
    # What xset q reports: the global setting and each key's own.
    control = d.get_keyboard_control()
    if control.global_auto_repeat != X.AutoRepeatModeOn:
        die("the X server's auto repeat is off")
    if not control.auto_repeats[keycode // 8] & (1 << (keycode % 8)):
        die(f"the X server does not repeat {args[1]}")
    # A key event goes to the focus window, or to the window of it that the
    # pointer is in, and the server sends a copy of it to every client that
    # takes key events there: this one sees what the program is sent.
    focus = d.get_input_focus().focus
    watched = list(descendants(window))
    if isinstance(focus, int) or focus.id not in {w.id for w in watched}:
        die(f"window {window.id} does not have the keyboard focus")
    for w in watched:
        w.change_attributes(event_mask=X.KeyPressMask)
    d.sync()
    presses = 0
    xtest.fake_input(d, X.KeyPress, keycode)
    d.sync()
    try:
        while presses < 1 + repeats:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.KeyPress and e.detail == keycode:
                    presses += 1
            if presses >= 1 + repeats:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                die(f"{args[1]} held for {args[3]} s: {presses} presses sent to the window")
            select.select([d], [], [], remaining)
    finally:
        xtest.fake_input(d, X.KeyRelease, keycode)
        d.sync()
    print(presses)


COMMANDS = {
    "wait-window": wait_window,
    "wait-unmapped": wait_unmapped,
    "geometry": geometry,
    "title": title,
    "close": close,
    "sync": sync,
    "records": records,
    "wait-no-process": wait_no_process,
    "wait-idle": wait_idle,
    "press": press,
    "hold": hold,
}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        die("usage: " + " | ".join(COMMANDS))
    try:
        COMMANDS[sys.argv[1]](sys.argv[2:])
    except error.XError as e:
        die(f"X error: {e}")
