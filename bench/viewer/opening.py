#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The viewer's opening of a large slot, as the user meets it: under Xvfb with a window
manager, a text stored from another program (xclip, stored by `stashbay store`), the pointer
on the slot's field, then an XTest click and the time from it to the answer of a
_NET_WM_PING to the main window sent after the answer of a first one (the window's thread
answers the second only once the viewer is built, filled and in its modal loop). Reference
from the same run: the same opening of an empty slot. Texts of 100 MB of UTF-8: ASCII,
Latin-1 letters, and mixed scripts (Latin-1, Hebrew, Chinese), which the slots keep in two
forms.

    /usr/bin/python3 bench/viewer/opening.py build/stashbay [runs]   (default: 7)

Prints the median of each and its difference from the empty slot's."""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
import xclients  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

MB = 1 << 20
LINES = {
    "ASCII": "%07d The quick brown fox jumps over the lazy dog\tx\r\n",
    "Latin-1": "%07d Le caf\u00e9 cr\u00e8me \u00e0 l'h\u00f4tel, d\u00e9j\u00e0 \u00e9t\u00e9\r\n",
    "mixed": "%07d The quick brown fox \u00e9t\u00e9 \u05e9\u05dc\u05d5\u05dd \u4e2d\u6587\tx\r\n",
}


def text_of(kind, size):
    parts, total, n = [], 0, 0
    while total < size:
        part = (LINES[kind] % n).encode()
        parts.append(part)
        total += len(part)
        n += 1
    return b"".join(parts)[:size].decode("utf-8", "ignore").encode()


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    artifacts = os.path.join(os.path.dirname(os.path.abspath(binary)), "bench-artifacts")
    with harness.Session(binary, artifacts, wm=True, bus=True,
                         env={"QT_ACCESSIBILITY": "0"}) as s:
        s.start()
        main_wid = s.find_window("Stashbay")
        pinger = xclients.Client(s.display, windows=0)
        stamp = [0]

        def opening(slot):
            x, y = s.slot_point(slot, "text")
            s.xdotool("mousemove", "--sync", x, y)
            time.sleep(0.1)
            started = time.monotonic()
            xtest.fake_input(pinger.d, X.ButtonPress, 1)
            xtest.fake_input(pinger.d, X.ButtonRelease, 1)
            pinger.d.flush()
            for _ in range(2):
                stamp[0] += 1
                assert pinger.ping(main_wid, stamp[0], timeout=30) is not None, "no answer"
            took = time.monotonic() - started
            viewer = harness.wait_until(
                lambda: [w for w in s.windows("Stashbay") if w != main_wid], what="the viewer")[0]
            s.xdotool("windowactivate", "--sync", viewer)
            s.close_viewer(viewer)
            s.xdotool("mousemove", "--sync", 0, 0)
            return took * 1e3

        slots = {}
        for i, kind in enumerate(LINES, start=2):
            s.clip_set(text_of(kind, 100 * MB))
            assert s.command("store", i, timeout=60).returncode == 0, "store %d" % i
            slots[kind] = i
        results = {"empty": []}
        for kind in LINES:
            results[kind] = []
        for _ in range(runs):
            results["empty"].append(opening(1))
            for kind, slot in slots.items():
                results[kind].append(opening(slot))
        pinger.close()
    empty = statistics.median(results["empty"])
    print("%-10s %10s %12s" % ("100 MB of", "open", "- empty"))
    print("%-10s %7.1f ms" % ("(empty)", empty))
    for kind in LINES:
        m = statistics.median(results[kind])
        print("%-10s %7.1f ms %9.1f ms" % (kind, m, m - empty))
    print("(medians of %d; XTest click on the slot's field to the second ping answered)" % runs)


if __name__ == "__main__":
    main()
