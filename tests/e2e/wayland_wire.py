# SPDX-License-Identifier: MIT
"""The Wayland wire format, spoken by the tests' own clients (wl_pointer.py,
kwin_input.py) without generated code: a connection to the compositor named
by WAYLAND_DISPLAY, its registry's globals, requests and round trips."""

import os
import socket
import struct

# Request opcodes, in the order the protocol files declare the requests.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0


class WireError(RuntimeError):
    """The compositor closed the connection or reported a protocol error."""


def string_argument(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    """A connection with the registry's globals read: `globals` maps each
    interface to its name and version."""

    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.callbacks = set()
        self.registry = self.new_id()
        self.send(1, DISPLAY_GET_REGISTRY, struct.pack("<I", self.registry))
        self.roundtrip()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, object_id, opcode, payload=b""):
        self.socket.sendall(struct.pack("<II", object_id, (8 + len(payload)) << 16 | opcode) + payload)

    def bind(self, interface, version):
        """Binds the global of that interface; returns its new object."""
        name, _ = self.globals[interface]
        object_id = self.new_id()
        self.send(self.registry, REGISTRY_BIND, struct.pack("<I", name) + string_argument(interface)
                  + struct.pack("<II", version, object_id))
        return object_id

    def read_events(self):
        data = self.socket.recv(65536)
        if not data:
            raise WireError("the compositor closed the Wayland connection")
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
            raise WireError(f"protocol error {code} on object {failed}: {message}")
        if object_id == self.registry and opcode == 0:  # wl_registry.global
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            (version,) = struct.unpack_from("<I", payload, 8 + (length + 3) // 4 * 4)
            self.globals[interface] = (name, version)
        elif object_id in self.callbacks and opcode == 0:  # wl_callback.done
            self.callbacks.discard(object_id)

    def roundtrip(self):
        """Returns once the compositor has handled every request before."""
        callback = self.new_id()
        self.callbacks.add(callback)
        self.send(1, DISPLAY_SYNC, struct.pack("<I", callback))
        while callback in self.callbacks:
            self.read_events()
