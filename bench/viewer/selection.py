#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The viewer's selection as X11's PRIMARY, with 100 MB of words selected, in the real program
under Xvfb with a window manager: its resident memory with the viewer open, after Ctrl+A
(which no program has asked for yet), after xclip has read PRIMARY three times, and once
nothing is selected; and the best of three reads of PRIMARY beside the best of three reads of
the same text copied to the clipboard with Ctrl+C, each checked to be exact.

    /usr/bin/python3 bench/viewer/selection.py build/stashbay [out-dir]"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402

binary = sys.argv[1]
artifacts = sys.argv[2] if len(sys.argv) > 2 else "/tmp/selection-bench"
MB = 1 << 20


def rss(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return -1


with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    main = s.find_window("Stashbay")
    data = (b"word " * (MB // 5)) * 100  # 100 MB of words
    owner = s.clip_set(data)
    s.click(*s.slot_point(1, "store"))
    harness.wait_until(lambda: owner.poll() is None, timeout=60, what="the store")
    s.click(*s.slot_point(1, "text"))
    viewer = harness.wait_until(
        lambda: [w for w in s.windows("Stashbay") if w != main], what="the viewer")[0]
    s.xdotool("windowactivate", "--sync", viewer)
    pid = [int(p) for p in s.main_pids()][0]
    time.sleep(3)
    before = rss(pid)
    s.key("ctrl+a")
    time.sleep(3)
    selected = rss(pid)

    def timed(selection):
        started = time.monotonic()
        out = subprocess.run(["xclip", "-o", "-selection", selection, "-t", "UTF8_STRING"],
                             env=s.env, capture_output=True, timeout=120).stdout
        return time.monotonic() - started, len(out) == len(data) and out == data

    primary = [timed("primary") for _ in range(3)]
    after = rss(pid)
    s.key("Right")
    time.sleep(3)
    deselected = rss(pid)
    s.key("ctrl+a")
    s.key("ctrl+c")
    time.sleep(2)
    clipboard = [timed("clipboard") for _ in range(3)]
    print("RSS MB: viewer open %d, after Ctrl+A %d, after 3 reads of PRIMARY %d, "
          "deselected %d" % (before, selected, after, deselected))
    print("PRIMARY reads (s, exact): %s" % primary)
    print("CLIPBOARD reads (s, exact): %s" % clipboard)
    p = min(t for t, _ in primary)
    c = min(t for t, _ in clipboard)
    print("best PRIMARY %.3f s, best CLIPBOARD %.3f s, PRIMARY/CLIPBOARD x%.2f" % (p, c, p / c))
