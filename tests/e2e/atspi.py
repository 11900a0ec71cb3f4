# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""A screen reader's side of an end-to-end test: an accessibility bus inside the test's own
D-Bus session, the program on it, and look-ups by role and name.

A script calls `inside_bus()` first (it runs itself again inside dbus-run-session), then
within a harness.Session `start(s)`, which starts the bus and the program and returns the
program's accessible application; `stop()` ends the bus."""

import os
import signal
import subprocess
import sys

import harness
from harness import check

_launcher = None


def inside_bus():
    """Runs the calling script again inside a D-Bus session of its own, unless it already
    runs in one; returns the environment the harness session must pass on."""
    if "--inside-bus" not in sys.argv:
        script = os.path.abspath(sys.argv[0])
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, script,
                                       "--inside-bus"] + sys.argv[1:])
    sys.argv.remove("--inside-bus")
    return {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}


def start(s, env=None):
    """Starts the accessibility bus and the program on it; returns the program's accessible
    application once it is on the bus."""
    global _launcher
    _launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                 env=s.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
    # The launcher owns org.a11y.Bus before the program asks for it: asked earlier, the
    # session bus would start a second launcher of its own, whose bus the program could join
    # while this script's screen reader looks at the first.
    def launcher_ready():
        asked = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"], env=s.env, capture_output=True)
        return b"boolean true" in asked.stdout
    harness.wait_until(launcher_ready, timeout=30, interval=0.05,
                       what="the accessibility bus's launcher")
    # The program joins this script's bus: harness.Session.start() would give it a bus of
    # its own, where no screen reader could see it.
    run_env = dict(s.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    run_env.update(env or {})
    s.proc = subprocess.Popen([s.binary], env=run_env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, start_new_session=True)
    os.environ.update(DISPLAY=s.display, XDG_RUNTIME_DIR=s.runtime_dir)
    import pyatspi

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == s.proc.pid:
                return app
        return None
    return harness.wait_until(application, timeout=30, interval=0.2,
                              what="the program on the accessibility bus")


def stop():
    """Ends the accessibility bus: the launcher and the dbus-daemon it started, which shares
    its process group (killing the launcher alone would leave that daemon behind)."""
    if _launcher is None:
        return
    try:
        os.killpg(_launcher.pid, signal.SIGTERM)
        _launcher.wait(timeout=5)
    except (OSError, subprocess.TimeoutExpired):
        os.killpg(_launcher.pid, signal.SIGKILL)


def find_now(root, role, name):
    """The first descendant with this role name ("push button", or None for any) and
    accessible name, or None."""
    import pyatspi
    try:
        return pyatspi.utils.findDescendant(
            root, lambda a: a is not None and role in (None, a.getRoleName())
            and a.name == name)
    except Exception:  # the tree can change under a search while windows open and close
        return None


def find(root, role, name, timeout=15):
    return harness.wait_until(lambda: find_now(root, role, name), timeout=timeout,
                              interval=0.2, what="%s %r on the accessibility bus" % (role, name))


def call(accessible, interface, method, signature, args, reply, timeout=25):
    """Calls `method` of an AT-SPI interface ("Text") on `accessible` itself, over the
    accessibility bus, where pyatspi would read the answer wrongly; returns the answer's
    values."""
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        return bus.call_sync(accessible.app.bus_name, accessible.path,
                             "org.a11y.atspi." + interface, method, GLib.Variant(signature, args),
                             GLib.VariantType(reply), Gio.DBusCallFlags.NONE, timeout * 1000,
                             None).unpack()
    finally:
        bus.close_sync(None)


def has(accessible, state_name):
    import pyatspi
    return accessible.getState().contains(getattr(pyatspi, "STATE_" + state_name))


def focused(root):
    """The showing descendant that has the keyboard focus, or None. Qt marks the current tab
    of a tab strip focused too, so that one counts only when nothing else is."""
    import pyatspi
    try:
        found = pyatspi.utils.findAllDescendants(
            root, lambda a: a is not None and a.getState().contains(pyatspi.STATE_FOCUSED)
            and a.getRoleName() not in ("frame", "dialog", "window", "alert"))
    except Exception:
        return None
    found = [a for a in found if a.getState().contains(pyatspi.STATE_SHOWING)]
    others = [a for a in found if a.getRoleName() != "page tab"]
    return (others or found or [None])[0]


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "%r offers the Press action (%s)" % (accessible.name, names))
    action.doAction(names.index("Press"))


def check_fresh_viewer_menu(s, app, where):
    """Opens the Window menu of a viewer that has just opened and checks, as a screen reader
    reads it, that it offers Enlarge and not Default; closes the menu again."""
    s.key("alt+w")
    default = find(app, "menu item", "Default")
    enlarge = find(app, "menu item", "Enlarge")
    harness.wait_until(lambda: has(default, "SHOWING"), what="the Window menu")
    check(not has(default, "ENABLED") and not has(default, "SENSITIVE"),
          "%s: a fresh viewer's Window menu has Default disabled" % where)
    check(has(enlarge, "ENABLED"), "%s: and Enlarge enabled" % where)
    s.key("Escape")
    harness.wait_until(lambda: not has(default, "SHOWING"), what="the Window menu to close")
    s.key("Escape")  # and the menu bar, which keeps the keys after its menu closes
