# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""At QT_SCALE_FACTOR=2 every window keeps its designed size in logical pixels, so in device
pixels its size doubles, and the art is drawn from SVG at that size. Each window is opened
in a session of its own at 1x and at 2x and measured; the 2x screenshots are kept."""

import os
import signal
import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]


def icon_sizes(s, wid):
    """The sizes offered in a window's _NET_WM_ICON (width, height, then the pixels)."""
    text = s._run(["xprop", "-id", str(wid), "-notype", "32c", "_NET_WM_ICON"]).stdout.decode()
    if "=" not in text:
        return []
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    sizes, i = [], 0
    while i + 1 < len(values):
        width, height = values[i], values[i + 1]
        sizes.append((width, height))
        i += 2 + width * height
    return sizes


def store_slot_1(s, scale):
    s.clip_set(b"some text")
    click_slot(s, scale, 1, "store")


def click_slot(s, scale, slot, control):
    x, y = s.slot_point(slot, control)
    s.click(x * scale, y * scale)


def open_warning(s, scale):
    store_slot_1(s, scale)
    click_slot(s, scale, 1, "store")


def open_naming(s, scale):
    store_slot_1(s, scale)
    click_slot(s, scale, 1, "name")


def open_from_help_menu(key):
    def action(s, scale):
        s.key("alt+h")
        s.key(key)
    return action


# name, caption, how the user opens it (None: the main window itself)
WINDOWS = [
    ("main", "Stashbay", None),
    ("warning", "Stashbay", open_warning),
    ("viewer", "Stashbay", lambda s, scale: click_slot(s, scale, 1, "text")),
    ("naming", "Select Entry Caption", open_naming),
    ("help", "Stashbay Help", open_from_help_menu("h")),
    ("about", "About Stashbay", open_from_help_menu("a")),
]


def measure(name, caption, action, scale):
    with harness.Session(binary, artifacts, wm=True, screen="1920x1200x24",
                         env={"QT_SCALE_FACTOR": str(scale)}) as s:
        s.start()
        main = s.find_window("Stashbay")
        if action is None:
            wid = main
        else:
            s.xdotool("windowactivate", "--sync", main)
            action(s, scale)
            others = harness.wait_until(lambda: [w for w in s.windows(caption) if w != main],
                                        what="the %s window" % name)
            wid = others[0]
        geometry = s.geometry(wid)
        icons = icon_sizes(s, wid)
        if scale == 2:
            s.screenshot("hidpi-%s-2x" % name, wid)
        # The whole process group, so that the program's D-Bus daemon goes with it.
        os.killpg(s.proc.pid, signal.SIGKILL)
        s.proc.wait()
        return geometry, icons


for name, caption, action in WINDOWS:
    one, _ = measure(name, caption, action, 1)
    two, icons = measure(name, caption, action, 2)
    check(two["width"] == 2 * one["width"] and two["height"] == 2 * one["height"],
          "%s window doubles at 2x: %dx%d -> %dx%d"
          % (name, one["width"], one["height"], two["width"], two["height"]))
    if name == "main":
        check(two["x"] == 2 * one["x"] and two["y"] == 2 * one["y"],
              "main window opens at its designed place at 2x: %d,%d -> %d,%d"
              % (one["x"], one["y"], two["x"], two["y"]))
        check(icons and max(icons) >= (64, 64),
              "the window icon is drawn up to %s, sharp at 2x (sizes %s)"
              % (max(icons) if icons else None, icons))
