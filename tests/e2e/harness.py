# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Drives the built program under a private Xvfb, as a user and another application would.

Usage in a test script (argv[1] is the stashbay binary, argv[2] an artifacts folder):

    with harness.Session(sys.argv[1], sys.argv[2], wm=True) as s:
        s.start()
        wid = s.find_window("Stashbay")
        s.clip_set(b"abc")            # xclip owns the clipboard
        s.click(*s.slot_point(1, "store"))
        s.click(*s.slot_point(1, "copy"))
        assert s.clip_get() == b"abc"
        s.screenshot("main")

Each Session starts its own X server (a free display number chosen by Xvfb itself), an
optional window manager (openbox, or one of WINDOW_MANAGERS by name), a private 0700 XDG_RUNTIME_DIR and a D-Bus session, so
tests never touch the caller's display and leave nothing running behind them.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TWIPS_PER_PIXEL = 15


# The main window's design in twips, written down here from the design's own tables rather
# than read from the program, so that a control the program puts elsewhere fails the tests
# that click it. Rectangles are left, top, width, height in their container.
LAYOUT = {
    "clientPosition": [7305, 3285],         # the client area's top left on the screen
    "clientSize": [2280, 2880],
    "tabContainer": [0, 60, 2280, 2820],    # in the window's client area
    "tabHeight": 285,                       # 503 HIMETRIC
    "pageFrame": [60, 380, 2160, 2370],     # in the tab container
    "storeButton": [60, 340, 300],          # left, width, height; its top is kStoreButtonTop
    "slotFrame": [420, 1680, 400],          # left, width, height; its top is kSlotFrameTop
    "kStoreButtonTop": [290, 690, 1100, 1505, 1900],  # rows 1 to 5, in the page frame
    "kSlotFrameTop": [200, 600, 1010, 1415, 1810],
    "nameMarker": [120, 0, 120, 135],       # in the slot frame
    "entryField": [60, 140, 1320, 230],
    "copyButton": [1440, 150, 180, 195],
}

# Where the main window's client area (below the menu bar) opens, in screen pixels.
CLIENT_ORIGIN = tuple(t // TWIPS_PER_PIXEL for t in LAYOUT["clientPosition"])
CLIENT_SIZE = tuple(t // TWIPS_PER_PIXEL for t in LAYOUT["clientSize"])


# Window managers a session can run, by name (test_placement.py says how they differ for
# Stashbay); each but openbox runs in a D-Bus session of its own. kwin_x11 draws its
# frames with the Breeze decoration (kwin-style-breeze), and draws none without it.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "kwin_x11": ["kwin_x11", "--replace"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
}


def _px(twips):
    return int(round(twips / TWIPS_PER_PIXEL))


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message, flush=True)


# On a machine of few cores, or one busier than its cores, the X server, the window manager
# and the program share them with the builds that run beside the tests, and everything answers
# later: every wait gets more time there (a wait costs its time only when it fails).
_CORES = len(os.sched_getaffinity(0))
PATIENCE = max(1.0, 8.0 / _CORES, os.getloadavg()[0] / _CORES)


def freeze_bound(ms=100.0):
    """The longest a ping may go unanswered in a check that the window never froze: `ms` on
    an idle machine of eight cores or more, more where the machine is smaller or busier. A
    freeze the checks catch lasts a second or more; a busy machine's pings do not."""
    return ms * PATIENCE


def wait_until(predicate, timeout=10.0, interval=0.02, what="condition", passed=None):
    """Polls predicate until it returns a true value, which is returned; fails on timeout.
    Where the wait is itself a check, `passed` says what passed (or makes that line from the
    value) and is printed as the check's "ok: ..." line."""
    deadline = time.monotonic() + timeout * PATIENCE
    while True:
        value = predicate()
        if value:
            if passed is not None:
                print("ok: " + (passed(value) if callable(passed) else passed), flush=True)
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(interval)


def start_x_server(screen="1280x1024x24", options=(), start_new_session=False):
    """A private X server (Xvfb) on a display number it chooses itself: its process and its
    display name. End it with SIGTERM (Popen.terminate), so that it removes its socket and
    lock file."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"]
        + list(options), pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL, start_new_session=start_new_session)
    os.close(write_fd)
    with os.fdopen(read_fd, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode()


class Session:
    def __init__(self, binary, artifacts, wm=False, screen="1280x1024x24", env=None,
                 bus=False):
        self.binary = os.path.abspath(binary)
        self.bus = bus
        self.artifacts = os.path.abspath(artifacts)
        self.wm = "openbox" if wm is True else wm
        self.screen = screen
        self.extra_env = dict(env or {})
        self.proc = None
        self._procs = []
        self._owners = []
        self._tmp = None
        self._pings = 0
        self.display = None

    # ----------------------------------------------------------------- set-up and tear-down
    def __enter__(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self._tmp = tempfile.mkdtemp(prefix="stashbay-e2e-")
        self.runtime_dir = os.path.join(self._tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.home = os.path.join(self._tmp, "home")
        os.mkdir(self.home, 0o700)
        xvfb, self.display = start_x_server(self.screen, ["-noreset"])
        self._procs.append(xvfb)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        self.env.update(self.extra_env)
        if self.bus:
            self._start_bus()
        if self.wm:
            command = WINDOW_MANAGERS[self.wm]
            if self.wm == "fluxbox":
                # No background picture: fluxbox would run fbsetbg for it, which finds no
                # viewer here and opens an xmessage window of its own beside the program's.
                os.makedirs(os.path.join(self.home, ".fluxbox"), exist_ok=True)
                with open(os.path.join(self.home, ".fluxbox", "overlay"), "w") as f:
                    f.write("background: none\n")
            if self.wm != "openbox" and shutil.which("dbus-run-session"):
                command = ["dbus-run-session", "--"] + command  # mutter wants a session bus
            self._procs.append(subprocess.Popen(
                command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True))
            wait_until(lambda: self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                         check=False).stdout.count(b"window id"),
                       what="the window manager")
        return self

    def _start_bus(self):
        """One private session bus for the whole session, which the program and the commands
        run with, at the usual place ($XDG_RUNTIME_DIR/bus); without it each start of the
        program gets a bus of its own."""
        read_fd, write_fd = os.pipe()
        self._procs.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=" + os.path.join(self.runtime_dir, "bus"),
             "--print-address=%d" % write_fd],
            pass_fds=(write_fd,), env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True))
        os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            address = pipe.readline().decode().strip()
        if not address:
            fail("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self._kill(self.proc)
        for owner in self._owners:
            if owner.poll() is None:
                self._kill(owner)
        for proc in reversed(self._procs):
            if proc.poll() is None:
                if proc.args[0] == "Xvfb":
                    self._end_server(proc)
                else:
                    self._kill(proc)
        shutil.rmtree(self._tmp, ignore_errors=True)
        return False

    @classmethod
    def _end_server(cls, proc):
        """Ends an X server as its own end asks: on SIGTERM it removes its socket and lock
        file (/tmp/.X11-unix/X<n>, /tmp/.X<n>-lock), which a SIGKILL leaves behind."""
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            cls._kill(proc)

    @staticmethod
    def _kill(proc):
        """Ends a process started in a session of its own, with everything it started (the
        program under dbus-run-session, and that session's bus)."""
        for sig in (signal.SIGCONT, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except OSError:
                pass
        try:
            proc.kill()
            proc.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            pass

    def _run(self, args, check=True, timeout=20, input=None):
        result = subprocess.run(args, env=self.env, input=input, capture_output=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            fail("%s exited %d: %s" % (args[0], result.returncode,
                                       result.stderr.decode(errors="replace")))
        return result

    # ----------------------------------------------------------------- the program
    def start(self, args=(), env=None, wrapper=(), stdout=subprocess.PIPE,
              stderr=subprocess.PIPE):
        """Starts the program inside its own D-Bus session. `wrapper` goes in front of the
        program itself (e.g. strace), inside dbus-run-session. A variable given as None in
        `env` is unset."""
        run_env = dict(self.env)
        run_env.update(env or {})
        run_env = {k: v for k, v in run_env.items() if v is not None}
        command = list(wrapper) + [self.binary] + list(args)
        if not self.bus and shutil.which("dbus-run-session"):
            command = ["dbus-run-session", "--"] + command
        self.proc = subprocess.Popen(command, env=run_env, stdout=stdout, stderr=stderr,
                                     start_new_session=True)
        return self.proc

    def start_on_bus(self):
        """Starts the program and waits until it answers on the session bus; returns its
        main window's id."""
        self.start()
        wid = self.find_window("Stashbay")
        wait_until(lambda: self.command("print", 1).returncode == 0,
                   what="the program to answer on the bus")
        return wid

    def another_program(self, geometry="300x200+700+100"):
        """Another program's window (xmessage, titled "Another application") at `geometry`;
        returns its id once it is mapped."""
        other = subprocess.Popen(["xmessage", "-title", "Another application", "-geometry",
                                  geometry, "another application"],
                                 env=self.env, stderr=subprocess.DEVNULL)
        self._owners.append(other)
        return self.find_window("Another application")

    def command(self, *args, timeout=20, env=None):
        """Runs the program once more, as a command (`store 4`, `print 4`), on the session's
        bus; returns its CompletedProcess with the raw bytes of its output. A variable given
        as None in `env` is unset."""
        run_env = dict(self.env)
        run_env.update(env or {})
        run_env = {k: v for k, v in run_env.items() if v is not None}
        return subprocess.run([self.binary] + [str(a) for a in args], env=run_env,
                              capture_output=True, timeout=timeout)

    def command_async(self, *args):
        """The same, without waiting for it: the Popen, its output to be read by the test."""
        proc = subprocess.Popen([self.binary] + [str(a) for a in args], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True)
        self._owners.append(proc)
        return proc

    def _pids(self, argv_tail):
        """Processes of this session's display running the program with these arguments."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    argv = f.read().split(b"\0")[:-1]
                with open("/proc/%s/environ" % entry, "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            if (argv and os.path.basename(argv[0]) == b"stashbay"
                    and argv[1:] == [a.encode() for a in argv_tail]
                    and ("DISPLAY=" + self.display).encode() in environ):
                found.append(int(entry))
        return found

    def copy_over(self, slot, owner, timeout=60, origin=None):
        """Clicks slot `slot`'s copy button until the other program `owner` has lost the
        clipboard to the program: a click while a store still runs (its progress shown,
        modal) does nothing. `origin`: as for slot_point()."""
        point = self.slot_point(slot, "copy", origin)
        deadline = time.monotonic() + timeout * PATIENCE
        while owner.poll() is None:
            if time.monotonic() > deadline:
                fail("the program did not take the clipboard")
            self.xdotool("mousemove", point[0] + 1, point[1])
            self.click(*point)
            try:
                owner.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass

    def start_other(self, args):
        """Another program on this session's display (xmessage, say), ended with the session
        at the latest."""
        proc = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        self._owners.append(proc)
        return proc

    def main_pids(self):
        """The program itself, on this session's display."""
        return self._pids([])

    def holder_pids(self):
        """The program's holder of its clipboard text after its end, on this display."""
        return self._pids(["--hold-clipboard"])

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("the program did not end within %s s" % timeout)

    def output(self):
        """The program's standard output and error, once it has ended."""
        out, err = self.proc.communicate(timeout=10)
        return out or b"", err or b""

    # ----------------------------------------------------------------- windows
    def windows(self, name):
        """Ids of the mapped windows whose title is exactly `name`."""
        result = self._run(["xdotool", "search", "--onlyvisible", "--name",
                            "^%s$" % _regex_escape(name)], check=False)
        return [int(w) for w in result.stdout.split()]

    def new_window(self, name, before, timeout=10):
        """The id of a window titled `name` that was not among `before`."""
        ids = wait_until(lambda: [w for w in self.windows(name) if w not in before],
                         timeout=timeout, what="a new window titled %r" % name)
        return ids[0]

    def find_window(self, name, timeout=10, passed=None):
        ids = wait_until(lambda: self.windows(name), timeout=timeout,
                         what="a window titled %r" % name, passed=passed)
        return ids[0]

    def gone(self, name, timeout=10, passed=None):
        wait_until(lambda: not self.windows(name), timeout=timeout,
                   what="the window %r to close" % name, passed=passed)

    def geometry(self, wid):
        """Position and size of a window's client area in screen pixels."""
        info = {}
        for line in self._run(["xwininfo", "-id", str(wid)]).stdout.decode().splitlines():
            line = line.strip()
            for key, label in (("x", "Absolute upper-left X:"), ("y", "Absolute upper-left Y:"),
                               ("width", "Width:"), ("height", "Height:")):
                if line.startswith(label):
                    info[key] = int(line[len(label):])
        return info

    def tooltip(self):
        """The id of the program's tooltip on screen, or None."""
        pids = self.main_pids()
        shown = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(pids[0])],
                          check=False).stdout.split() if pids else []
        for wid in shown:
            kind = self._run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], check=False).stdout
            if b"_NET_WM_WINDOW_TYPE_TOOLTIP" in kind:
                return int(wid)
        return None

    def menu(self, timeout=10):
        """The id of the program's menu once it has popped up (a menu bar's or a context
        menu) and taken the keyboard: it is mapped, and answers a ping sent after, so that
        the next key goes to it. The menu's opening may read the clipboard first. A menu is
        known by the window manager's leaving it alone (override-redirect), being no
        tooltip: one made while a message about the clipboard was up has no menu type."""
        def shown():
            pids = self.main_pids()
            found = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(pids[0])],
                              check=False).stdout.split() if pids else []
            for wid in found:
                kind = self._run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"],
                                 check=False).stdout
                info = self._run(["xwininfo", "-id", wid], check=False).stdout
                if b"Override Redirect State: yes" in info and b"TOOLTIP" not in kind:
                    return int(wid)
            return None

        wid = wait_until(shown, timeout=timeout, what="the program's menu")
        if not self.answers(wid):
            fail("the menu answers no ping")
        return wid

    def answers(self, wid, timeout=5.0):
        """Whether the program answers a window manager's ping to its window `wid`. Once it
        has, it has read every event sent to it before: the ping is a mark in its input."""
        import xclients  # python3-xlib, which the tests that need no mark do without

        self._pings += 1
        client = xclients.Client(self.display, windows=0)
        try:
            return client.ping(wid, self._pings, timeout) is not None
        finally:
            client.close()

    def net_wm_state(self, wid):
        return self._run(["xprop", "-id", str(wid), "_NET_WM_STATE"]).stdout.decode()

    def active_window(self):
        result = self._run(["xdotool", "getactivewindow"], check=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    # ----------------------------------------------------------------- the user
    def xdotool(self, *args):
        return self._run(["xdotool"] + [str(a) for a in args])

    def pointer(self):
        out = self._run(["xdotool", "getmouselocation", "--shell"]).stdout.decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def click(self, x, y, button=1):
        """Clicks at a screen position."""
        # --sync waits for the pointer to move, which it never does when already there.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def key(self, *keys, delay=30):
        """Key strokes as xdotool names them ("alt+f", "Return", "Escape")."""
        self.xdotool("key", "--delay", delay, *keys)

    def type(self, text, delay=5):
        self.xdotool("type", "--delay", delay, text)

    def slot_point(self, slot, control, origin=None):
        """Screen centre of one of a slot's controls on the main window at its opening place:
        control is "store", "text", "name" or "copy". The slot's page must be current."""
        ox, oy = origin or CLIENT_ORIGIN
        row = (slot - 1) % len(LAYOUT["kStoreButtonTop"])
        # client -> tab container -> page frame, each offset converted on its own
        tab, page = LAYOUT["tabContainer"], LAYOUT["pageFrame"]
        fx, fy = ox + _px(tab[0]) + _px(page[0]), oy + _px(tab[1]) + _px(page[1])
        if control == "store":
            left, width, height = LAYOUT["storeButton"]
            top = LAYOUT["kStoreButtonTop"][row]
            return fx + _px(left) + _px(width) // 2, fy + _px(top) + _px(height) // 2
        sx = fx + _px(LAYOUT["slotFrame"][0])
        sy = fy + _px(LAYOUT["kSlotFrameTop"][row])
        inner = LAYOUT[{"text": "entryField", "name": "nameMarker", "copy": "copyButton"}[control]]
        return sx + _px(inner[0]) + _px(inner[2]) // 2, sy + _px(inner[1]) + _px(inner[3]) // 2

    def store_from_clipboard(self, slot, data):
        """Another program offers `data`; the user clicks slot `slot`'s store button (an
        empty slot on the page shown), and the store has read it."""
        owner = self.clip_set(data)
        self.click(*self.slot_point(slot, "store"))
        wait_until(lambda: owner.poll() is None, what="the store into %d" % slot)

    def open_viewer(self, main, slot):
        """Clicks slot `slot`'s text and returns the viewer's window, activated."""
        self.click(*self.slot_point(slot, "text"))
        viewer = wait_until(lambda: [w for w in self.windows("Stashbay") if w != main],
                            what="the viewer")[0]
        self.xdotool("windowactivate", "--sync", viewer)
        return viewer

    def close_viewer(self, viewer):
        """File, Close in the active viewer; returns once its window is gone."""
        self.key("alt+f", "c")
        wait_until(lambda: viewer not in self.windows("Stashbay"), what="the viewer to close")

    def tab_point(self, page, origin=None):
        """Screen centre of the tab "Page <page>" (three equal tabs over the container)."""
        ox, oy = origin or CLIENT_ORIGIN
        tab = LAYOUT["tabContainer"]
        width = _px(tab[2]) // 3
        return (ox + _px(tab[0]) + width * (page - 1) + width // 2,
                oy + _px(tab[1]) + _px(LAYOUT["tabHeight"]) // 2)

    # ----------------------------------------------------------------- the other application
    def clip_set(self, data, target="UTF8_STRING", selection="clipboard"):
        """Another program (xclip) takes the clipboard (or `selection`: "primary"), offering
        `data` as `target`. Returns the owner process, which serves requests until it is
        killed or loses ownership."""
        owner = subprocess.Popen(
            ["xclip", "-quiet", "-selection", selection, "-t", target, "-i"],
            env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        owner.stdin.write(data)
        owner.stdin.close()
        self._owners.append(owner)
        # xclip offers exactly TARGETS and its one target; any other owner (the program that
        # held the clipboard before) offers more, or others.
        offered = ("TARGETS\n%s\n" % target).encode()
        wait_until(lambda: self.clip_targets(timeout=5, selection=selection) == offered,
                   what="xclip to own the " + selection)
        return owner

    def clip_get(self, target="UTF8_STRING", timeout=20, selection="clipboard"):
        """What another program reads from the clipboard (or `selection`); None when it
        offers no such text."""
        try:
            result = subprocess.run(["xclip", "-o", "-selection", selection, "-t", target],
                                    env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None  # an owner that does not answer
        return result.stdout if result.returncode == 0 else None

    def clip_targets(self, timeout=10, selection="clipboard"):
        try:
            result = subprocess.run(["xclip", "-o", "-selection", selection, "-t", "TARGETS"],
                                    env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return b""  # an owner that does not answer
        return result.stdout if result.returncode == 0 else b""

    # ----------------------------------------------------------------- pictures
    def screenshot(self, name, wid=None):
        """Saves a PNG of the screen (or of one window) under the artifacts folder."""
        path = os.path.join(self.artifacts, name + ".png")
        target = str(wid) if wid else "root"
        self._run(["import", "-window", target, path])
        print("screenshot: " + path, flush=True)
        return path

    def still_screenshot(self, name, wid=None, shows=None, timeout=10, what=None, passed=None):
        """A screenshot, as screenshot() saves it, once the picture holds still (the same in
        two shots 0.1 s apart: what the program had to draw is drawn) and, where `shows` is
        given, `shows(path)` is true of it; fails when that takes longer than `timeout`."""
        shots = [os.path.join(self._tmp, "still-%d.png" % i) for i in range(2)]
        target = str(wid) if wid else "root"
        taken = []

        def still():
            path = shots[len(taken) % 2]
            self._run(["import", "-window", target, path])
            taken.append(path)
            if len(taken) < 2 or differing_pixels(taken[-2], path) != 0:
                return False
            return shows is None or shows(path)

        wait_until(still, timeout=timeout, interval=0.1,
                   what=what or "the picture of %s to hold still" % target, passed=passed)
        path = os.path.join(self.artifacts, name + ".png")
        shutil.copyfile(taken[-1], path)
        print("screenshot: " + path, flush=True)
        return path


def differing_pixels(a, b):
    """How many pixels differ between two pictures of the same size."""
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True)
    return int(float(result.stderr.split()[0]))


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)
