# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Start-up in a Wayland session that also offers X11 (a headless weston with XWayland):
the program comes up on XWayland by itself, where it can keep itself on top and open at its
place, and a platform the user chose (Wayland itself) stands.

Copies under the XWayland bridge (weston with a seat, on an Xvfb of its own, and the
commands on a session bus): 200 copies in a row each land exactly as a Wayland program
(wl-paste) and an X11 one (xclip) read them, and weston runs on. Weston takes the clipboard
back for Wayland whenever it finds it without an owner, so a copy must never leave it so."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import harness
from harness import check, fail

binary, artifacts = os.path.abspath(sys.argv[1]), sys.argv[2]


def kill_group(proc):
    """Ends a process that leads its own group, then whatever is left of the group: the
    leader is asked first, so that it can end and reap its children itself (weston ends
    XWayland and its clients, dbus-run-session its bus)."""
    try:
        proc.terminate()
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except OSError:
        pass
    proc.wait()


class WaylandSession:
    """A headless weston with XWayland, with its own runtime folder."""

    def __init__(self, xwayland=True, seat=False):
        """With `seat`, weston runs on an X server of its own (its x11 backend), which gives
        it the seat that its clipboard needs; the headless one has none, and weston's bridge
        then crashes at the first change of the X clipboard. A session bus comes with it."""
        self.xwayland = xwayland
        self.seat = seat

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="stashbay-wayland-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        log = os.path.join(self.tmp, "weston.log")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        self.procs = []
        backend = ["--backend=headless-backend.so"]
        weston_env = dict(self.env)
        if self.seat:
            backend = ["--backend=x11-backend.so", "--use-pixman"]
            weston_env["DISPLAY"] = self._own_x_server()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._own_bus()
        self.weston = subprocess.Popen(
            ["weston"] + backend + ["--socket=wayland-test", "--width=1280", "--height=1024",
                                    "--log=" + log]
            + (["--xwayland"] if self.xwayland else []),
            env=weston_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

        def display():
            if not os.path.exists(log):
                return None
            with open(log, errors="replace") as f:
                text = f.read()
            if not self.xwayland:
                # An X display that nobody serves, as when XWayland has gone.
                ready = os.path.exists(os.path.join(self.runtime, "wayland-test"))
                return ready and ":5999"
            found = re.search(r"xserver listening on display (:\d+)", text)
            return found and found.group(1)
        try:
            self.env.update(WAYLAND_DISPLAY="wayland-test", DISPLAY=harness.wait_until(
                display, what="weston and its XWayland display"), XDG_SESSION_TYPE="wayland")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for proc in self.procs:
            kill_group(proc)
        kill_group(self.weston)
        harness.wait_until(reap_orphans, what="weston's helper clients to end")
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _own_x_server(self):
        xvfb, display = harness.start_x_server(start_new_session=True)
        self.procs.append(xvfb)
        return display

    def _own_bus(self):
        read_fd, write_fd = os.pipe()
        self.procs.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=" + os.path.join(self.runtime, "bus"),
             "--print-address=%d" % write_fd], pass_fds=(write_fd,), env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            address = pipe.readline().strip()
        if not address:
            fail("dbus-daemon did not start")
        return address

    def weston_runs(self):
        return self.weston.poll() is None

    def run(self, args, timeout=60):
        """A command in the session: the program as a command, wl-copy, wl-paste, xclip."""
        return subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)

    def start(self, args=(), env=None, requests=False):
        """The program in a D-Bus session of its own (no stray bus autolaunched over X11).
        With `requests`, its Wayland requests, as the client library logs them, go to a file
        of the session's, for native_window()."""
        run_env = dict(self.env, **(env or {}))
        if requests:
            run_env["WAYLAND_DEBUG"] = "client"
        bus = [] if self.seat else ["dbus-run-session", "--"]
        self.requests = os.path.join(self.tmp, "requests-%d" % len(self.procs))
        with open(self.requests if requests else os.devnull, "w") as log:
            proc = subprocess.Popen(bus + [binary] + list(args), env=run_env,
                                    stdout=subprocess.DEVNULL, stderr=log,
                                    start_new_session=True)
        self.procs.append(proc)
        return proc

    def native_window(self):
        """Whether the program last started has shown its main window on Wayland itself: it
        has told the compositor the window's app id."""
        with open(self.requests, errors="replace") as requests:
            return "set_app_id(" in requests.read()

    def x_windows(self):
        """The program's windows on XWayland, by title."""
        result = subprocess.run(["xdotool", "search", "--name", "^Stashbay$"], env=self.env,
                                capture_output=True, timeout=20)
        return result.stdout.split()


def reap_orphans():
    """Weston leaves its helper clients and XWayland to be reaped by whoever adopts them;
    this script adopts them (below), so that none is left as a zombie. Whether all have
    ended and been reaped."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return True
        if pid == 0:
            return False


PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

if not shutil.which("weston"):
    fail("weston is missing (tools/packages-test.txt)")

with WaylandSession() as w:
    proc = w.start()
    harness.wait_until(w.x_windows, timeout=20, what="the main window on XWayland")
    check(proc.poll() is None, "unchosen, the program opens its window on XWayland")

for how, args, env in (("QT_QPA_PLATFORM=wayland", [], {"QT_QPA_PLATFORM": "wayland"}),
                       ("-platform wayland", ["-platform", "wayland"], {})):
    with WaylandSession() as w:
        proc = w.start(args, env, requests=True)
        # A native Wayland window never shows on the X server: once the window shows on
        # Wayland, none has come on XWayland.
        harness.wait_until(w.native_window, timeout=20, what="the window on Wayland")
        check(proc.poll() is None and not w.x_windows(),
              "%s, the user's choice, stands: running natively, nothing on XWayland" % how)

def copies_land(copies=200):
    texts = {1: "first text \u00e9 \u4e2d\u6587 \u05e9\u05dc\u05d5\u05dd",
             2: "  second\tline \U0001F600\r\nline two  "}
    with WaylandSession(seat=True) as w:
        proc = w.start()
        harness.wait_until(lambda: w.run([binary, "show"]).returncode == 0, timeout=20,
                           what="the program on the session bus")
        for slot, text in texts.items():
            # wl-copy leaves a server of its own behind, with its output open: none taken.
            subprocess.run(["wl-copy", "--", text], env=w.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=20)
            harness.wait_until(lambda: w.run(["xclip", "-o", "-selection", "clipboard"])
                               .stdout == text.encode(), what="wl-copy's text on XWayland")
            stored = w.run([binary, "store", str(slot)])
            check(stored.returncode == 0 and w.run([binary, "print", str(slot)]).stdout
                  == text.encode(), "slot %d stored from Wayland's clipboard" % slot)
        landed, started = 0, time.monotonic()
        for n in range(copies):
            slot = 1 + n % 2
            expected = texts[slot].strip(" ").encode()
            status = w.run([binary, "copy", str(slot)]).returncode

            def pasted():
                return w.run(["wl-paste", "-n"]).stdout == expected
            deadline = time.monotonic() + 5 * harness.PATIENCE
            while not pasted() and time.monotonic() < deadline:
                time.sleep(0.05)
            x11 = w.run(["xclip", "-o", "-selection", "clipboard"]).stdout
            if status == 0 and pasted() and x11 == expected and w.weston_runs():
                landed += 1
            else:
                print("copy %d of slot %d: status %d, XWayland has %r" % (n + 1, slot, status,
                                                                           x11[:40]))
                if not w.weston_runs():
                    break
        check(landed == copies, "%d of %d copies landed exactly, as wl-paste and xclip read "
              "them (%.1f s)" % (landed, copies, time.monotonic() - started))
        check(w.weston_runs() and proc.poll() is None, "weston and the program run on")


if shutil.which("wl-paste"):
    copies_land()
else:
    fail("wl-clipboard is missing (tools/packages-test.txt)")

with WaylandSession(xwayland=False) as w:
    proc = w.start(requests=True)
    harness.wait_until(lambda: w.native_window() or proc.poll() is not None, timeout=20,
                       what="the window on Wayland")
    check(proc.poll() is None, "with DISPLAY set but no X server answering, the program "
          "still starts, natively on Wayland")
