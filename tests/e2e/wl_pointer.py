#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A virtual pointer for the Wayland end-to-end tests, through wlroots'
zwlr_virtual_pointer_manager_v1 (wlr-virtual-pointer-unstable-v1), as a
person's mouse reaches the compositor. It speaks the Wayland wire format
itself: the few requests it sends need no generated code.

  hold
      Creates a pointer and keeps it until killed; prints "ready" once the
      compositor has it. While one is held, the seat keeps its pointer, so a
      client's wl_pointer outlives the short-lived pointers that click.
  click X Y WIDTH HEIGHT [COUNT]
      Moves the pointer to (X, Y) of the WIDTH x HEIGHT layout and clicks the
      left button COUNT times (default once), then waits until the compositor
      has handled all of it.

WAYLAND_DISPLAY names the compositor's socket, as a path or a name in
XDG_RUNTIME_DIR.
"""

import os
import socket
import struct
import sys
import time

BUTTON_LEFT = 0x110  # BTN_LEFT of linux/input-event-codes.h
PRESSED, RELEASED = 1, 0

# Request opcodes, in the order the protocol files declare the requests.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
MANAGER_CREATE_VIRTUAL_POINTER = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME, POINTER_DESTROY = 1, 2, 4, 8
MANAGER_INTERFACE = "zwlr_virtual_pointer_manager_v1"


def die(message):
    print(f"wl_pointer.py: {message}", file=sys.stderr)
    sys.exit(1)


def string_argument(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.registry = None
        self.pending = set()
        self.done = set()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, object_id, opcode, payload=b""):
        size = 8 + len(payload)
        self.socket.sendall(struct.pack("<II", object_id, size << 16 | opcode) + payload)

    def read_events(self):
        data = self.socket.recv(65536)
        if not data:
            die("the compositor closed the connection")
        self.buffer += data
        while len(self.buffer) >= 8:
            object_id, word = struct.unpack_from("<II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            if len(self.buffer) < size:
                break
            self.event(object_id, opcode, self.buffer[8:size])
            self.buffer = self.buffer[size:]

    def event(self, object_id, opcode, payload):
        if object_id == 1 and opcode == 0:  # wl_display.error
            failed, code, length = struct.unpack_from("<III", payload)
            message = payload[12:12 + length - 1].decode(errors="replace")
            die(f"protocol error {code} on object {failed}: {message}")
        if object_id == self.registry and opcode == 0:  # wl_registry.global
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            self.globals[interface] = name
        elif object_id in self.pending and opcode == 0:  # wl_callback.done
            self.done.add(object_id)

    def roundtrip(self):
        callback = self.new_id()
        self.pending.add(callback)
        self.send(1, DISPLAY_SYNC, struct.pack("<I", callback))
        while callback not in self.done:
            self.read_events()
        self.pending.discard(callback)

    def virtual_pointer(self):
        self.registry = self.new_id()
        self.send(1, DISPLAY_GET_REGISTRY, struct.pack("<I", self.registry))
        self.roundtrip()
        if MANAGER_INTERFACE not in self.globals:
            die(f"the compositor offers no {MANAGER_INTERFACE}")
        manager = self.new_id()
        self.send(self.registry, REGISTRY_BIND,
                  struct.pack("<I", self.globals[MANAGER_INTERFACE]) + string_argument(MANAGER_INTERFACE)
                  + struct.pack("<II", 1, manager))
        pointer = self.new_id()
        # No seat named: the compositor's default seat.
        self.send(manager, MANAGER_CREATE_VIRTUAL_POINTER, struct.pack("<II", 0, pointer))
        self.roundtrip()
        return pointer


def milliseconds():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def hold(args):
    connection = Connection()
    connection.virtual_pointer()
    print("ready", flush=True)
    while True:
        connection.read_events()


def click(args):
    if len(args) not in (4, 5):
        die("click X Y WIDTH HEIGHT [COUNT]")
    x, y, width, height = (int(value) for value in args[:4])
    count = int(args[4]) if len(args) == 5 else 1
    if not (0 <= x < width and 0 <= y < height):
        die(f"({x}, {y}) lies outside the {width} x {height} layout")
    connection = Connection()
    pointer = connection.virtual_pointer()
    connection.send(pointer, POINTER_MOTION_ABSOLUTE, struct.pack("<IIIII", milliseconds(), x, y, width, height))
    connection.send(pointer, POINTER_FRAME)
    for _ in range(count):
        for state in (PRESSED, RELEASED):
            connection.send(pointer, POINTER_BUTTON, struct.pack("<III", milliseconds(), BUTTON_LEFT, state))
            connection.send(pointer, POINTER_FRAME)
    connection.roundtrip()
    connection.send(pointer, POINTER_DESTROY)
    connection.roundtrip()


COMMANDS = {"hold": hold, "click": click}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        die("usage: wl_pointer.py hold | click X Y WIDTH HEIGHT [COUNT]")
    COMMANDS[sys.argv[1]](sys.argv[2:])
