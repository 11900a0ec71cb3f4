#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Key latency in the real program's viewer, as the user meets it: under Xvfb with a window
manager, a text stored from another program (xclip), the viewer opened and its lines all
wrapped; then 40 keys typed, 40 caret moves and 40 Shift+arrows at the text's start and at its
end, each timed from the XTest key to the answer of a _NET_WM_PING sent after the answer of a
first one (so that the paint, which follows the key in the same turn of the event loop, is in
it); and for 100 MB of words, the longest unanswered ping while the whole text is pasted at
its start (from another program, through the bounded reader), undone and redone.

Then the actions beside typing, timed the same way from the XTest key or the last click of
the mouse: word moves (Ctrl+Right from the start, Ctrl+Left from the end), a double click and
a triple click in the text at its start and at its end, Ctrl+C and Ctrl+X of everything
(Ctrl+A first; the cut undone after each), and Ctrl+Z after everything was replaced (Ctrl+A
and a key; Shift+Ctrl+End from the start and Delete).

    /usr/bin/python3 bench/viewer/keyping.py build/stashbay [out-dir] [0,3,4] [keys|actions]

Sizes are in bytes of UTF-8, as another program hands the text over. Prints the median and
the worst of each run, and the median's ratio to the 1 KB text's median."""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
import xclients  # noqa: E402
from Xlib import X, XK  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

MB = 1 << 20


def repeated(chunk, size):
    """`chunk` (random, 1 MB or so) over and over to `size` bytes, cut at a character."""
    data = chunk * (size // len(chunk) + 1)
    return data[:size].decode(errors="ignore").encode()


def words(size, lines):
    rng = random.Random(42)
    out, line, total = [], [], 0
    while total < min(size, MB):
        word = "".join(chr(97 + rng.randrange(26)) for _ in range(1 + rng.randrange(9)))
        line.append(word)
        total += len(word) + 1
        if lines and sum(map(len, line)) + len(line) > 75:
            out.append(" ".join(line) + "\n")
            line = []
    out.append(" ".join(line) + ("\n" if lines else " "))
    return repeated("".join(out).encode(), size)


def digits(size):
    table = bytes(48 + b % 10 for b in range(256))
    return random.Random(42).randbytes(size).translate(table)


def letters(size):
    return random.Random(42).randbytes(size).translate(bytes(97 + b % 26 for b in range(256)))


def emoji(size):
    rng = random.Random(42)
    chunk = "".join(chr(0x1F300 + rng.randrange(0x350)) for _ in range(MB // 4)).encode()
    return repeated(chunk, size)


def ideographs(size):
    rng = random.Random(42)
    chunk = "".join(chr(0x4E00 + rng.randrange(0x5000)) for _ in range(MB // 3)).encode()
    return repeated(chunk, size)


TEXTS = [
    ("1 KB, 80-char lines", lambda: words(1024, True)),
    ("100 MB, 80-char lines", lambda: words(100 * MB, True)),
    ("100 MB of words, one line", lambda: words(100 * MB, False)),
    ("100 MB of digits, one line", lambda: digits(100 * MB)),
    ("10 MB of CJK, one line", lambda: ideographs(10 * MB)),
    ("100 MB of CJK, one line", lambda: ideographs(100 * MB)),
    ("100 MB without spaces, one line", lambda: letters(100 * MB)),
    ("10 MB of emoji, one line", lambda: emoji(10 * MB)),
]


class Pinger:
    def __init__(self, display, wid):
        self.c = xclients.Client(display)
        self.wid = wid
        self.stamp = 1000
        self.d = self.c.d

    def ping(self, timeout=30.0):
        self.stamp += 1
        return self.c.ping(self.wid, self.stamp, timeout)

    def key(self, name, shift=False, ctrl=False):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        held = [self.d.keysym_to_keycode(XK.string_to_keysym(m))
                for m, on in (("Shift_L", shift), ("Control_L", ctrl)) if on]
        for m in held:
            xtest.fake_input(self.d, X.KeyPress, m)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for m in reversed(held):
            xtest.fake_input(self.d, X.KeyRelease, m)
        self.d.flush()

    def timed(self, name, shift=False, ctrl=False):
        """From the key to the answer of a second ping, in ms."""
        started = time.monotonic()
        self.key(name, shift, ctrl)
        self.ping()
        self.ping()
        return (time.monotonic() - started) * 1e3

    def click(self):
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.flush()

    def timed_clicks(self, count):
        """`count` clicks in a row where the pointer is, the last timed as a key is."""
        for _ in range(count - 1):
            self.click()
            self.ping()
        started = time.monotonic()
        self.click()
        self.ping()
        self.ping()
        return (time.monotonic() - started) * 1e3

    def longest_freeze(self, seconds):
        """The slowest ping answer (ms) over `seconds`, pinging as fast as answered."""
        worst = 0.0
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            answer = self.ping()
            worst = max(worst, (answer if answer is not None else 30.0) * 1e3)
            time.sleep(0.002)
        return worst


def actions(s, p, viewer):
    """The actions beside typing: each a list of times in ms."""
    rows = {}
    area = s.geometry(viewer)
    # Inside the text box, a few lines down from its top.
    point = (area["x"] + area["width"] // 2, area["y"] + area["height"] // 3)
    s.key("ctrl+Home")
    p.ping()
    rows["Ctrl+Right"] = [p.timed("Right", ctrl=True) for _ in range(40)]
    s.key("ctrl+End")
    p.ping()
    rows["Ctrl+Left"] = [p.timed("Left", ctrl=True) for _ in range(40)]
    s.xdotool("mousemove", "--sync", *point)
    for place, to in (("start", "ctrl+Home"), ("end", "ctrl+End")):
        for label, count in (("double-click", 2), ("triple-click", 3)):
            s.key(to)
            p.ping()
            times = []
            for _ in range(15):
                times.append(p.timed_clicks(count))
                time.sleep(0.6)  # past the double-click interval: the next is a first click
            rows["%s, %s" % (label, place)] = times
    for label, key in (("Ctrl+C of all", "c"), ("Ctrl+X of all", "x")):
        times = []
        for _ in range(10):
            p.key("a", ctrl=True)
            p.ping()
            times.append(p.timed(key, ctrl=True))
            if key == "x":
                p.key("z", ctrl=True)
            p.ping()
            time.sleep(0.5)
        rows[label] = times
    for label, replace in (("Ctrl+Z after Ctrl+A, key", (("a", False, True), ("y", False, False))),
                           ("Ctrl+Z after Shift+Ctrl+End, Del",
                            (("Home", False, True), ("End", True, True), ("Delete", False, False)))):
        times = []
        for _ in range(10):
            for key, shift, ctrl in replace:
                p.key(key, shift, ctrl)
                p.ping()
            times.append(p.timed("z", ctrl=True))
            time.sleep(0.5)
        rows[label] = times
    return rows


def run_text(binary, artifacts, name, data, freeze, tables):
    with harness.Session(binary, artifacts, wm=True) as s:
        s.start()
        main = s.find_window("Stashbay")
        owner = s.clip_set(data)
        s.click(*s.slot_point(1, "store"))
        harness.wait_until(lambda: owner.poll() is None, timeout=300, what="the store")
        s.click(*s.slot_point(1, "text"))
        viewer = harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w != main],
                                    timeout=120, what="the viewer")[0]
        s.xdotool("windowactivate", "--sync", viewer)
        p = Pinger(s.display, viewer)
        time.sleep(2 + len(data) / (40 * MB))  # its lines found in idle time
        rows = {}
        for place, to, arrow in (("start", "ctrl+Home", "Right"), ("end", "ctrl+End", "Left")):
            for kind, key, shift in (("key", "x", False), ("move", arrow, False),
                                     ("shift", arrow, True)):
                if "keys" not in tables:
                    continue
                s.key(to)
                p.ping()
                rows[(place, kind)] = [p.timed(key, shift) for _ in range(40)]
                time.sleep(0.3)
        done = actions(s, p, viewer) if "actions" in tables else {}
        freezes = None
        if freeze and "keys" in tables:
            s.key("ctrl+Home")
            owner = s.clip_set(data)
            # The clipboard read (with its progress) and the paste, then its undoing and redoing.
            freezes = {}
            for label, key, seconds in (("paste", "v", 3 + len(data) / (20 * MB)),
                                        ("Ctrl+Z", "z", 3), ("Ctrl+Y", "y", 3)):
                p.key(key, ctrl=True)
                freezes[label] = p.longest_freeze(seconds)
        p.c.close()
        return rows, done, freezes


def main():
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else "/tmp/keyping"
    # Which texts, by their number in TEXTS (the first is the reference): "0,3,4".
    chosen = [int(i) for i in sys.argv[3].split(",")] if len(sys.argv) > 3 else range(len(TEXTS))
    tables = sys.argv[4].split(",") if len(sys.argv) > 4 else ["keys", "actions"]
    results = []
    for name, make in [TEXTS[i] for i in chosen]:
        rows, done, freezes = run_text(binary, artifacts, name, make(),
                                       name.startswith("100 MB of words"), tables)
        results.append((name, rows, done, freezes))
        reference = results[0][1]
        print("%-28s" % name, flush=True)
        for place in ("start", "end") if rows else ():
            cells = []
            for kind in ("key", "move", "shift"):
                values = rows[(place, kind)]
                ref = statistics.median(reference[("start", kind)])
                med = statistics.median(values)
                cells.append("%s %6.2f worst %7.2f x%.2f" % (kind, med, max(values), med / ref))
            print("    %-6s %s" % (place, " | ".join(cells)), flush=True)
        for label, values in done.items():
            ref = statistics.median(results[0][2][label])
            med = statistics.median(values)
            print("    %-34s %6.2f worst %7.2f x%.2f" % (label, med, max(values), med / ref),
                  flush=True)
        if freezes:
            print("    longest unanswered ping: %s" % ", ".join(
                "%s %.1f ms" % item for item in freezes.items()), flush=True)


main()
