# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Drives the Windows program (stashbay.exe) under Wine on a private Xvfb with openbox, as a
Windows user and another Windows program would.

Usage in a test script (argv: stashbay.exe, wclip.exe, an artifacts folder; the wine prefix
in STASHBAY_WINE_PREFIX):

    with winharness.WineSession(*winharness.main_args()) as s:
        s.start()
        main = s.main_window()
        s.put_text("a\\r\\nb")                # wclip puts CF_UNICODETEXT on the clipboard
        s.click(*s.slot(main, 1, "store"))
        s.click(*s.slot(main, 1, "copy"))
        assert s.clipboard_block() == "a\\r\\nb\\0"

The prefix is made ready by tools/test-windows and kept; each session runs its own
wineserver on it, on its own display, and ends it with everything it started. Exactness is
checked in CF_UNICODETEXT on the Windows side: Wine's bridge to X11 turns CR LF into LF.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import check, fail, wait_until  # noqa: E402,F401


def windows_path(path):
    """A Linux path as Wine's programs name it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def utf16(text):
    """A text's UTF-16LE code units, unpaired surrogates included."""
    return text.encode("utf-16-le", "surrogatepass")


class WineSession(harness.Session):
    def __init__(self, exe, wclip, prefix, artifacts, screen="1280x1024x24", wm=True):
        super().__init__(exe, artifacts, wm=wm, screen=screen, env={
            "WINEPREFIX": os.path.abspath(prefix),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
        })
        self.wclip_exe = os.path.abspath(wclip)
        self._holds = []

    def __enter__(self):
        super().__enter__()
        # One wineserver for the session, on this display; the clipboard's bridge to X11 and
        # every program of the session go through it.
        # (persistent: the clipboard lives in it, and goes when it ends). One left from an
        # earlier session of this prefix would serve the wrong display.
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        # Wine's own services start with the first program and keep whatever output it was
        # given: start them here with none, so that no later program's pipe stays open.
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        self.files = tempfile.mkdtemp(prefix="wclip-", dir=self._tmp)
        return self

    def __exit__(self, *exc):
        for hold in self._holds:
            if hold.poll() is None:
                self._kill(hold)
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)
        return super().__exit__(*exc)

    # ----------------------------------------------------------------- programs
    def start(self, exe=None, args=()):
        """Starts the program (or another Windows program) under Wine."""
        self.proc = subprocess.Popen(["wine", exe or self.binary] + list(args), env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True)
        return self.proc

    def settled_window(self, name, timeout=30):
        """A window titled `name` that is mapped and stays so: Wine can map a window and
        make a new X window for it at once."""
        def viewable():
            for wid in self.windows(name):
                info = self._run(["xwininfo", "-id", str(wid)], check=False)
                if info.returncode == 0 and b"IsViewable" in info.stdout:
                    return wid
            return None
        return wait_until(viewable, timeout=timeout, what="a window titled %r" % name)

    def main_window(self, timeout=60):
        """The main window, once it is mapped; a first start of Wine can take a while."""
        return self.find_window("Stashbay", timeout=timeout)

    def program_windows(self, name="Stashbay"):
        return self.windows(name)

    def new_window(self, known, what, name="Stashbay", timeout=30):
        ids = wait_until(lambda: [w for w in self.windows(name) if w not in known],
                         timeout=timeout, what=what)
        return ids[0]

    def topmost(self, wid):
        """Wine maps HWND_TOPMOST to _NET_WM_STATE_ABOVE."""
        return "_NET_WM_STATE_ABOVE" in self.net_wm_state(wid)

    def screenshot(self, name, wid=None):
        """A PNG of the screen, or of one window as it shows there, frame included where Wine
        draws it, under the artifacts folder. Cut from the whole screen: `import -window`
        can wait for ever on a window Wine maps and unmaps."""
        path = os.path.join(self.artifacts, name + ".png")
        command = ["import", "-window", "root"]
        if wid:
            g = self.geometry(wid)
            command += ["-crop", "%dx%d+%d+%d" % (g["width"], g["height"], g["x"], g["y"]),
                        "+repage"]
        self._run(command + [path], timeout=60)
        print("screenshot: " + path, flush=True)
        return path

    def every_window_topmost(self):
        """Every window the program shows is WS_EX_TOPMOST, as Windows itself reports it."""
        shown = self.win32_windows()
        return bool(shown) and all(w["topmost"] for w in shown)

    # ----------------------------------------------------------------- the main window
    def slot(self, main, slot, control):
        """Screen centre of a slot's control on the main window where it is now: the X
        window holds the menu bar above the client area, as on Linux."""
        g = self.geometry(main)
        origin = (g["x"], g["y"] + g["height"] - harness.CLIENT_SIZE[1])
        return self.slot_point(slot, control, origin)

    def tab(self, main, page):
        g = self.geometry(main)
        return self.tab_point(page, (g["x"], g["y"] + g["height"] - harness.CLIENT_SIZE[1]))

    # ----------------------------------------------------------------- the other program
    def wclip(self, *args, timeout=120, check=True):
        result = subprocess.run(["wine", self.wclip_exe] + list(args), env=self.env,
                                capture_output=True, timeout=timeout)
        if check and result.returncode not in (0, 2):
            fail("wclip %s exited %d: %s" % (args[0], result.returncode,
                                             result.stderr.decode(errors="replace")))
        return result

    def put_text(self, text):
        """Another Windows program puts `text` (code units exactly) on the clipboard."""
        path = os.path.join(self.files, "put.u16")
        with open(path, "wb") as f:
            f.write(utf16(text))
        self.wclip("set", windows_path(path))
        os.remove(path)

    def clipboard_block(self):
        """The whole CF_UNICODETEXT block another program reads, terminator included, as a
        str of its code units; None when the clipboard holds no text."""
        path = os.path.join(self.files, "got.u16")
        if self.wclip("get", windows_path(path)).returncode == 2:
            return None
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data.decode("utf-16-le", "surrogatepass")

    def win32_windows(self, title=None):
        """The visible top-level windows as Windows itself reports them: dicts of the window
        rectangle `outer` (left, top, width, height), the `client` size, `topmost`
        (WS_EX_TOPMOST), `style` and `exstyle` (GWL_STYLE, GWL_EXSTYLE) and `title`; only
        those titled `title` when it is given."""
        found = []
        for line in self.wclip("windows").stdout.decode("utf-8", "replace").splitlines():
            fields = line.rstrip("\r").split(" ", 9)
            if len(fields) < 9:
                continue
            l, t, r, b, w, h, top = (int(v) for v in fields[:7])
            style, exstyle = (int(v, 16) for v in fields[7:9])
            name = fields[9] if len(fields) > 9 else ""
            if title is None or name == title:
                found.append({"outer": (l, t, r - l, b - t), "client": (w, h),
                              "topmost": top == 1, "style": style, "exstyle": exstyle,
                              "title": name})
        return found

    def sequence(self):
        """The clipboard's sequence number: it moves with every change."""
        return int(self.wclip("sequence").stdout)

    def hold_clipboard(self):
        """Another program opens the clipboard and keeps it open; returns a function that
        makes it close the clipboard again."""
        hold = subprocess.Popen(["wine", self.wclip_exe, "hold"], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                start_new_session=True)
        self._holds.append(hold)
        if hold.stdout.readline().strip() != b"held":
            fail("wclip could not open the clipboard")

        def release():
            hold.stdin.write(b"\n")
            hold.stdin.flush()
            hold.stdout.readline()
            hold.wait(timeout=60)
        return release


def main_args():
    """stashbay.exe, wclip.exe, the wine prefix and the artifacts folder of a test script."""
    prefix = os.environ.get("STASHBAY_WINE_PREFIX")
    if len(sys.argv) != 4 or not prefix:
        print("usage: STASHBAY_WINE_PREFIX=<prefix> %s stashbay.exe wclip.exe artifacts"
              % sys.argv[0])
        sys.exit(64)
    return sys.argv[1], sys.argv[2], prefix, sys.argv[3]
