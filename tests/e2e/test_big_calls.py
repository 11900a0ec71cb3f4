# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Calls of 64 and 120 MiB, on the session bus and on the accessibility bus, leave the
program answering on both: each is answered at once (the service refuses them with an error,
since no method of its takes such a call),
after them the commands still reach the running program and a screen reader still reads
its whole accessible tree. libdbus would stop reading a connection past 63 MiB of received
messages and could not start again under Qt.

Each call goes once to an existing method with a string it does not take, and once to an
interface that does not exist. A message past the bus's own bound (128 MiB) never reaches
the program: the bus drops its sender.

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


def past_the_bound(address, name, path):
    """Sends one message of 130 MiB down a connection of its own; whether the bus dropped
    the sender for it."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(address.split("unix:path=")[1].split(",")[0])
    sock.sendall(b"\0AUTH EXTERNAL %s\r\n" % str(os.getuid()).encode().hex().encode())
    if not sock.recv(256).startswith(b"OK"):
        return False
    sock.sendall(b"BEGIN\r\n")

    def message(serial, fields, signature, body):
        packed = b""
        for code, kind, value in fields + ([(8, "g", signature)] if signature else []):
            packed += b"\0" * (-len(packed) % 8) + bytes([code, 1]) + kind.encode() + b"\0"
            if kind == "g":
                packed += bytes([len(value)]) + value.encode() + b"\0"
            else:
                packed += b"\0" * (-len(packed) % 4)
                packed += struct.pack("<I", len(value)) + value.encode() + b"\0"
        header = b"l\x01\x00\x01" + struct.pack("<III", len(body), serial, len(packed)) + packed
        return header + b"\0" * (-len(header) % 8) + body

    sock.sendall(message(1, [(1, "o", "/org/freedesktop/DBus"), (2, "s", "org.freedesktop.DBus"),
                             (3, "s", "Hello"), (6, "s", "org.freedesktop.DBus")], "", b""))
    size = 130 * MIB
    body = struct.pack("<I", size) + b"x" * size + b"\0"
    sock.settimeout(30 * harness.PATIENCE)
    try:
        sock.sendall(message(2, [(1, "o", path), (2, "s", "org.stashbay.Stashbay"),
                                 (3, "s", "Copy"), (6, "s", name)], "s", body))
        while sock.recv(1 << 16):
            pass  # the bus's answers to Hello, up to its end of the connection
        dropped = True
    except socket.timeout:
        dropped = False
    except OSError:
        dropped = True  # dropped while the message was still being written
    sock.close()
    return dropped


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
