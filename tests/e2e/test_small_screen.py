# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The main window on small screens: on 640 x 480 it opens at its designed place, which
just fits with its frame; on smaller screens that place would put part of it off the screen,
and it opens moved inside, as little as that takes (its right or bottom edge, frame and all, on
the work area's). Without a window manager, under one that frames a window before mapping it
(openbox) and under one that frames it only after (fluxbox). Its slot 1 takes a store there."""

import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]


def frame(s, wid):
    """left, right, top, bottom of the window manager's frame; none without one."""
    if not s.wm:
        return (0, 0, 0, 0)
    def extents():
        text = s._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False).stdout
        text = text.decode()
        return tuple(int(v) for v in text.split("=", 1)[1].split(",")) if "=" in text else None
    return harness.wait_until(extents, what="the frame")


def work_area(s, width, height):
    """left, top, right, bottom of the work area: the screen less the window manager's own
    bars (fluxbox's toolbar)."""
    text = s._run(["xprop", "-root", "_NET_WORKAREA"], check=False).stdout.decode()
    if "=" not in text:
        return (0, 0, width, height)
    x, y, w, h = (int(v) for v in text.split("=", 1)[1].split(",")[:4])
    return (x, y, x + w, y + h)


def run(s, screen_width, screen_height):
    wid = s.find_window("Stashbay")
    left, right, top, bottom = frame(s, wid)
    area = work_area(s, screen_width, screen_height)
    designed = harness.CLIENT_ORIGIN
    fits = (designed[0] + harness.CLIENT_SIZE[0] + right <= area[2]
            and designed[1] + harness.CLIENT_SIZE[1] + bottom <= area[3])
    where = "%s, %d x %d" % (s.wm or "no window manager", screen_width, screen_height)

    def placed():
        g = s.geometry(wid)
        # left, top, right, bottom of the window with its frame; the X window holds the menu
        # bar above the client area
        outer = (g["x"] - left, g["y"] - top, g["x"] + g["width"] + right,
                 g["y"] + g["height"] + bottom)
        inside = (outer[0] >= area[0] and outer[1] >= area[1] and outer[2] <= area[2]
                  and outer[3] <= area[3])
        client = (g["x"], g["y"] + g["height"] - harness.CLIENT_SIZE[1])
        if fits:
            return inside and client == designed
        # Moved no further than it takes: on each axis it keeps its designed place or meets
        # the edge it overhung.
        return (inside and (client[0] == designed[0] or outer[2] == area[2])
                and (client[1] == designed[1] or outer[3] == area[3]))
    harness.wait_until(placed, timeout=5, what="%s: the window inside the work area %s (%s, "
                       "frame %s)" % (where, area, s.geometry(wid), (left, right, top, bottom)),
                       passed="%s: the window lies in the work area, %s (%s)"
                       % (where, "at its designed place" if fits else "moved inside",
                          s.geometry(wid)))
    s.screenshot("small-screen-%s-%dx%d" % (s.wm or "none", screen_width, screen_height))

    # Its controls are where the window is: slot 1 takes a store.
    g = s.geometry(wid)
    origin = (g["x"], g["y"] + g["height"] - harness.CLIENT_SIZE[1])
    owner = s.clip_set(b"small screen")
    s.click(*s.slot_point(1, "store", origin=origin))
    s.copy_over(1, owner, origin=origin)
    check(s.clip_get() == b"small screen",
          "%s: slot 1 stores and copies where the window is" % where)


# On 320 x 240 the window is taller than fluxbox's work area (the screen less its toolbar),
# and fluxbox places such a window itself once it has framed it.
for wm, screens in ((False, ((640, 480), (480, 360), (320, 240))),
                    ("openbox", ((640, 480), (480, 360), (320, 240))),
                    ("fluxbox", ((640, 480), (480, 360)))):
    for width, height in screens:
        with harness.Session(binary, artifacts, wm=wm, screen="%dx%dx24" % (width, height)) as s:
            s.start()
            run(s, width, height)
