#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A virtual pointer for the Wayland end-to-end tests, through wlroots'
zwlr_virtual_pointer_manager_v1 (wlr-virtual-pointer-unstable-v1), as a
person's mouse reaches the compositor. It speaks the Wayland wire format
through wayland_wire.py: the few requests it sends need no generated code.

  hold
      Creates a pointer and keeps it until killed; prints "ready" once the
      compositor has it. While one is held, the seat keeps its pointer, so a
      client's wl_pointer outlives the short-lived pointers that click.
  click X Y WIDTH HEIGHT [COUNT [BUTTON]]
      Moves the pointer to (X, Y) of the WIDTH x HEIGHT layout and clicks
      BUTTON (1, the left, by default; 3 the right) COUNT times (default
      once), then waits until the compositor has handled all of it.
  move X Y WIDTH HEIGHT
      Only moves the pointer there.
  drag X Y TO_X TO_Y WIDTH HEIGHT
      Presses the left button at (X, Y), moves in ten steps, as a hand does,
      to (TO_X, TO_Y) and lets go there.

WAYLAND_DISPLAY names the compositor's socket, as a path or a name in
XDG_RUNTIME_DIR.
"""

import struct
import sys
import time

from wayland_wire import Connection, WireError

# BTN_LEFT and BTN_RIGHT of linux/input-event-codes.h, by X11's numbers.
BUTTONS = {1: 0x110, 3: 0x111}
PRESSED, RELEASED = 1, 0

# Request opcodes, in the order the protocol files declare the requests.
MANAGER_CREATE_VIRTUAL_POINTER = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME, POINTER_DESTROY = 1, 2, 4, 8
MANAGER_INTERFACE = "zwlr_virtual_pointer_manager_v1"


def die(message):
    print(f"wl_pointer.py: {message}", file=sys.stderr)
    sys.exit(1)


def virtual_pointer(connection):
    if MANAGER_INTERFACE not in connection.globals:
        die(f"the compositor offers no {MANAGER_INTERFACE}")
    manager = connection.bind(MANAGER_INTERFACE, 1)
    pointer = connection.new_id()
    # No seat named: the compositor's default seat.
    connection.send(manager, MANAGER_CREATE_VIRTUAL_POINTER, struct.pack("<II", 0, pointer))
    connection.roundtrip()
    return pointer


def milliseconds():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def hold(args):
    connection = Connection()
    virtual_pointer(connection)
    print("ready", flush=True)
    while True:
        connection.read_events()


def motion(connection, pointer, x, y, width, height):
    connection.send(pointer, POINTER_MOTION_ABSOLUTE, struct.pack("<IIIII", milliseconds(), x, y, width, height))
    connection.send(pointer, POINTER_FRAME)


def press(connection, pointer, button, state):
    """Presses or releases BUTTON, and waits until the compositor has it."""
    connection.send(pointer, POINTER_BUTTON, struct.pack("<III", milliseconds(), BUTTONS[button], state))
    connection.send(pointer, POINTER_FRAME)
    connection.roundtrip()


def pointer_at(args):
    """A new pointer, moved to the point ARGS give; and the connection."""
    x, y, width, height = (int(value) for value in args[:4])
    if not (0 <= x < width and 0 <= y < height):
        die(f"({x}, {y}) lies outside the {width} x {height} layout")
    connection = Connection()
    pointer = virtual_pointer(connection)
    motion(connection, pointer, x, y, width, height)
    return connection, pointer


def done_with(connection, pointer):
    connection.roundtrip()
    connection.send(pointer, POINTER_DESTROY)
    connection.roundtrip()


def click(args):
    if len(args) not in (4, 5, 6):
        die("click X Y WIDTH HEIGHT [COUNT [BUTTON]]")
    count = int(args[4]) if len(args) > 4 else 1
    button = int(args[5]) if len(args) > 5 else 1
    if button not in BUTTONS:
        die(f"button {button} is none of {', '.join(map(str, BUTTONS))}")
    connection, pointer = pointer_at(args)
    # A hand rests the pointer on the spot before it clicks: the program sees
    # it arrive first, as with a mouse. (Qt 6.11 takes no double-click in the
    # same instant as the pointer's entry into the window.)
    connection.roundtrip()
    time.sleep(0.1)
    for _ in range(count):
        for state in (PRESSED, RELEASED):
            # A finger takes its time over each press and release, which
            # their time stamps tell: events of one instant are not taken
            # for a double-click by every toolkit.
            time.sleep(0.03)
            press(connection, pointer, button, state)
    done_with(connection, pointer)


def reached(record):
    try:
        with open(record, encoding="utf-8") as lines:
            return any(line.rstrip("\n") == "over" for line in lines)
    except FileNotFoundError:
        return False


def drag(args):
    if len(args) not in (6, 8):
        die("drag X Y TO_X TO_Y WIDTH HEIGHT [OVER SECONDS]")
    x, y, to_x, to_y, width, height = (int(value) for value in args[:6])
    if not (0 <= to_x < width and 0 <= to_y < height):
        die(f"({to_x}, {to_y}) lies outside the {width} x {height} layout")
    connection, pointer = pointer_at([x, y, width, height])
    connection.roundtrip()
    time.sleep(0.1)
    press(connection, pointer, 1, PRESSED)
    for step in range(1, 11):
        time.sleep(0.05)
        motion(connection, pointer, x + (to_x - x) * step // 10, y + (to_y - y) * step // 10, width, height)
        connection.roundtrip()
    if len(args) == 8:
        # The button stays down until the drop target has seen the drag,
        # which it hears of as the pointer moves over it.
        deadline = time.monotonic() + float(args[7])
        nudge = 1
        while not reached(args[6]):
            if time.monotonic() > deadline:
                press(connection, pointer, 1, RELEASED)
                die(f"the drag did not reach the drop target within {args[7]} s")
            time.sleep(0.05)
            nudge = -nudge
            motion(connection, pointer, to_x + nudge, to_y, width, height)
            connection.roundtrip()
        motion(connection, pointer, to_x, to_y, width, height)
        connection.roundtrip()
    press(connection, pointer, 1, RELEASED)
    done_with(connection, pointer)


def move(args):
    if len(args) != 4:
        die("move X Y WIDTH HEIGHT")
    done_with(*pointer_at(args))


COMMANDS = {"hold": hold, "click": click, "move": move, "drag": drag}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        die("usage: wl_pointer.py hold | click X Y WIDTH HEIGHT [COUNT [BUTTON]] | move X Y WIDTH HEIGHT"
            " | drag X Y TO_X TO_Y WIDTH HEIGHT [OVER SECONDS]")
    try:
        COMMANDS[sys.argv[1]](sys.argv[2:])
    except WireError as error:
        die(str(error))
