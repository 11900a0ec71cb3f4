"""Start-up in a Wayland session that also offers X11 (a headless weston with XWayland):
the program comes up on XWayland by itself, where it can keep itself on top and open at its
place, and a platform the user chose (Wayland itself) stands."""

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

    def __init__(self, xwayland=True):
        self.xwayland = xwayland

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="stashbay-wayland-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        log = os.path.join(self.tmp, "weston.log")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-test",
             "--width=1280", "--height=1024", "--log=" + log]
            + (["--xwayland"] if self.xwayland else []),
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

        self.procs = []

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
        time.sleep(0.2)
        reap_orphans()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def start(self, args=(), env=None):
        """The program in a D-Bus session of its own (no stray bus autolaunched over X11)."""
        run_env = dict(self.env, **(env or {}))
        proc = subprocess.Popen(["dbus-run-session", "--", binary] + list(args), env=run_env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.procs.append(proc)
        return proc

    def x_windows(self):
        """The program's windows on XWayland, by title."""
        result = subprocess.run(["xdotool", "search", "--name", "^Stashbay$"], env=self.env,
                                capture_output=True, timeout=20)
        return result.stdout.split()


def reap_orphans():
    """Weston leaves its helper clients and XWayland to be reaped by whoever adopts them;
    this script adopts them (below), so that none is left as a zombie."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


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
        proc = w.start(args, env)
        # A native Wayland window never shows on the X server; give it the time that the
        # XWayland start above takes.
        time.sleep(3)
        check(proc.poll() is None and not w.x_windows(),
              "%s, the user's choice, stands: running natively, nothing on XWayland" % how)

with WaylandSession(xwayland=False) as w:
    proc = w.start()
    time.sleep(3)
    check(proc.poll() is None, "with DISPLAY set but no X server answering, the program "
          "still starts, natively on Wayland")
