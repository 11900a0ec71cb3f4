# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Calls of 64 and 120 MiB, on the session bus and on the accessibility bus, leave the
program answering on both: each is answered at once (the service refuses them with an error,
since no method of its takes such a call),
after them the commands still reach the running program and a screen reader still reads
its whole accessible tree. libdbus would stop reading a connection past 63 MiB of received
messages and could not start again under Qt.

Each call goes once to an existing method with a string it does not take, and once to an
interface that does not exist. A burst of them, written faster than they are answered, costs
no more memory than a few at a time. A message past the bus's own bound (128 MiB) never
reaches the program: the bus drops its sender.

Runs itself inside its own D-Bus session, which the accessibility bus, the program and this
script share."""

import os
import socket
import struct
import sys

import atspi
import harness
from harness import check

bus_env = atspi.inside_bus()
binary, artifacts = sys.argv[-2], sys.argv[-1]

SERVICE = ("org.stashbay.Stashbay", "/org/stashbay/Stashbay")
ROOT = "/org/a11y/atspi/accessible/root"
MIB = 1 << 20


def a11y_bus():
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def tree_size(bus, name):
    """How many accessible objects the program's tree holds, read from the program itself
    (no cache between): the root and everything below it, each asked for its children with a
    few seconds' patience. 0 when the program does not answer."""
    from gi.repository import Gio, GLib
    seen, waiting = set(), [ROOT]
    while waiting:
        path = waiting.pop()
        if path in seen:
            continue
        try:
            children = bus.call_sync(name, path, "org.a11y.atspi.Accessible", "GetChildren",
                                     None, GLib.VariantType("(a(so))",), Gio.DBusCallFlags.NONE,
                                     int(5000 * harness.PATIENCE), None).unpack()[0]
        except GLib.Error:
            break
        seen.add(path)
        waiting += [child for owner, child in children if owner == name]
    return len(seen)


def big_call(bus, name, path, interface, method, size):
    """A call with one string of `size` bytes; the name of the error it is answered with, or
    "answered" for a reply."""
    from gi.repository import Gio, GLib
    try:
        bus.call_sync(name, path, interface, method, GLib.Variant("(s)", ("x" * size,)), None,
                      Gio.DBusCallFlags.NONE, int(30000 * harness.PATIENCE), None)
        return "answered"
    except GLib.Error as error:
        return Gio.DBusError.get_remote_error(error) or error.message


class RawCaller:
    """A connection to the session bus that writes calls and reads nothing back: a caller
    whose calls come as fast as the socket takes them."""

    def __init__(self, address):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(address.split("unix:path=")[1].split(",")[0])
        self.sock.sendall(b"\0AUTH EXTERNAL %s\r\n" % str(os.getuid()).encode().hex().encode())
        if not self.sock.recv(256).startswith(b"OK"):
            raise RuntimeError("the bus refused the connection")
        self.sock.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.send("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "Hello")

    def send(self, destination, path, interface, member, size=None):
        """One call, with one string of `size` bytes where `size` is given."""
        self.serial += 1
        fields = [(1, "o", path), (2, "s", interface), (3, "s", member), (6, "s", destination)]
        body = b""
        if size is not None:
            fields.append((8, "g", "s"))
            body = struct.pack("<I", size) + b"x" * size + b"\0"
        packed = b""
        for code, kind, value in fields:
            packed += b"\0" * (-len(packed) % 8) + bytes([code, 1]) + kind.encode() + b"\0"
            if kind == "g":
                packed += bytes([len(value)]) + value.encode() + b"\0"
            else:
                packed += b"\0" * (-len(packed) % 4)
                packed += struct.pack("<I", len(value)) + value.encode() + b"\0"
        header = b"l\x01\x00\x01" + struct.pack("<III", len(body), self.serial, len(packed))
        header += packed
        self.sock.sendall(header + b"\0" * (-len(header) % 8) + body)

    def close(self):
        self.sock.close()


def past_the_bound(address, name, path):
    """Sends one message of 130 MiB down a connection of its own; whether the bus dropped
    the sender for it."""
    caller = RawCaller(address)
    caller.sock.settimeout(30 * harness.PATIENCE)
    try:
        caller.send(name, path, "org.stashbay.Stashbay", "Copy", 130 * MIB)
        while caller.sock.recv(1 << 16):
            pass  # the bus's answers to Hello, up to its end of the connection
        dropped = True
    except socket.timeout:
        dropped = False
    except OSError:
        dropped = True  # dropped while the message was still being written
    caller.close()
    return dropped


def peak_and_reset(pid):
    """The process's peak resident memory since the last call, in bytes."""
    with open("/proc/%d/status" % pid) as status:
        peak = [int(line.split()[1]) for line in status if line.startswith("VmHWM:")][0]
    with open("/proc/%d/clear_refs" % pid, "w") as refs:
        refs.write("5")
    return peak * 1024


def run(s):
    app = atspi.start(s)
    s.find_window("Stashbay")
    harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                       what="the program to answer on the session bus")
    s.clip_set(b"kept through it all")
    check(s.command("store", 1).returncode == 0, "store 1 before the calls")

    from gi.repository import Gio
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    a11y = a11y_bus()
    name = app.app.bus_name
    whole = tree_size(a11y, name)
    check(whole > 50, "the accessible tree holds %d objects before the calls" % whole)

    # Each call and what answers it: the service refuses what it has no method for; Qt's
    # accessibility adaptor answers some calls whatever their arguments.
    refused = ("org.freedesktop.DBus.Error.UnknownMethod",
               "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.UnknownObject")
    calls = [
        ("the service's Copy", session, SERVICE[0], SERVICE[1], "org.stashbay.Stashbay", "Copy",
         refused),
        ("an unknown interface of the service", session, SERVICE[0], SERVICE[1],
         "org.example.Nothing", "Anything", refused),
        ("the accessible root's GetChildAtIndex", a11y, name, ROOT, "org.a11y.atspi.Accessible",
         "GetChildAtIndex", refused + ("answered",)),
        ("an unknown interface on the accessibility bus", a11y, name, ROOT, "org.example.Nothing",
         "Anything", refused),
    ]
    for size in (64 * MIB, 120 * MIB):
        for what, bus, destination, path, interface, method, answers in calls:
            answer = big_call(bus, destination, path, interface, method, size)
            check(answer in answers, "%d MiB to %s: answered (%s)"
                  % (size // MIB, what, answer))
            printed = s.command("print", 1)
            check(printed.returncode == 0 and printed.stdout == b"kept through it all",
                  "after it, print 1 still reaches the program (%d, %r)"
                  % (printed.returncode, printed.stderr))
            count = tree_size(a11y, name)
            check(count == whole, "and its accessible tree is whole (%d of %d objects)"
                  % (count, whole))

    # Calls that come faster than they are answered: each is freed once answered, so that
    # what the program holds does not grow with their number. A call costs three times its
    # size while it is held (the message, and its string as Qt's); all eight held at once
    # would cost 2880 MiB, one at a time 360.
    peak_and_reset(s.proc.pid)
    idle = peak_and_reset(s.proc.pid)
    burst = RawCaller(s.env["DBUS_SESSION_BUS_ADDRESS"])
    for _ in range(8):
        burst.send(*SERVICE, "org.stashbay.Stashbay", "Copy", 120 * MIB)
    printed = s.command("print", 1, timeout=60)
    burst.close()
    during = peak_and_reset(s.proc.pid)
    check(printed.returncode == 0 and printed.stdout == b"kept through it all",
          "after 8 calls of 120 MiB at once, print 1 still reaches the program (%r)"
          % printed.stderr)
    check(during <= idle + 4 * 3 * 120 * MIB,
          "and the program held at most %.0f MiB more than idle (%.0f MiB), no more than "
          "four such calls at once" % ((during - idle) / MIB, idle / MIB))

    check(past_the_bound(s.env["DBUS_SESSION_BUS_ADDRESS"], *SERVICE),
          "a sender of 130 MiB in one message is dropped by the bus")
    printed = s.command("print", 1)
    check(printed.returncode == 0 and printed.stdout == b"kept through it all",
          "and the program answers on (%r)" % printed.stderr)
    check(s.command("show").returncode == 0, "show still works")
    check(s.proc.poll() is None, "the program runs on")
    s.proc.terminate()
    out, err = s.output()
    check(b"QSocketNotifier" not in err, "Qt's D-Bus thread never lost its socket (%r)"
          % err[-300:])


with harness.Session(binary, artifacts, env=bus_env) as session:
    try:
        run(session)
    finally:
        atspi.stop()
