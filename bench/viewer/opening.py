#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The viewer's opening of a large slot, as the user meets it: under Xvfb, a text stored from
another program (xclip), a click on the slot's field, and the time from the click to the
answer of a _NET_WM_PING sent to the viewer's window once it is mapped (found by polling, as
coarse as a run of xdotool). Reference from the same run: the same
opening of an empty slot. Texts of 100 MB of UTF-8: ASCII, Latin-1 letters, and mixed
scripts (Latin-1, Hebrew, Chinese), which the slots keep in two forms.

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
    with harness.Session(binary, artifacts, wm=True, env={"QT_ACCESSIBILITY": "0"}) as s:
        s.start()
        main_wid = s.find_window("Stashbay")
        pinger = xclients.Client(s.display, windows=0)
        stamp = [0]

        def opening(slot):
            started = time.monotonic()
            s.click(*s.slot_point(slot, "text"))
            viewer = harness.wait_until(
                lambda: [w for w in s.windows("Stashbay") if w != main_wid], what="the viewer")[0]
            stamp[0] += 1
            assert pinger.ping(viewer, stamp[0], timeout=30) is not None, "no answer"
            took = time.monotonic() - started
            s.xdotool("windowactivate", "--sync", viewer)
            s.close_viewer(viewer)
            return took * 1e3

        slots = {}
        for i, kind in enumerate(LINES, start=2):
            s.store_from_clipboard(i, text_of(kind, 100 * MB))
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
    print("(medians of %d; click on the slot's field to the viewer's ping answered)" % runs)


if __name__ == "__main__":
    main()
