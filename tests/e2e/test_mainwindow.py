# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The main window as a user meets it: place, size, always on top, File, Exit from the keys."""

import subprocess
import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]

with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    wid = s.find_window("Stashbay")
    harness.wait_until(lambda: "_NET_WM_STATE_ABOVE" in s.net_wm_state(wid),
                       what="_NET_WM_STATE_ABOVE",
                       passed="the window manager keeps the main window above others")

    g = s.geometry(wid)
    # The X window holds the menu bar above the 2280 x 2880 twips client area, whose top
    # left corner opens at 7305, 3285 screen twips.
    check(g["width"] == harness.CLIENT_SIZE[0], "client width 152 px (%s)" % g)
    check(g["x"] == harness.CLIENT_ORIGIN[0], "client left at 487 px (%s)" % g)
    check(g["y"] + g["height"] == harness.CLIENT_ORIGIN[1] + harness.CLIENT_SIZE[1],
          "client area 192 px high ending at 411 px (%s)" % g)
    check(g["y"] < harness.CLIENT_ORIGIN[1], "menu bar above the client area")

    # Another application's window, opened later over it and active, stays below it.
    other = subprocess.Popen(["xmessage", "-geometry", "400x300+400+150", "another application"],
                             env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s._owners.append(other)
    other_wid = s.find_window("xmessage")
    s.xdotool("windowactivate", "--sync", other_wid)

    def stacking():
        text = s._run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout.decode()
        return [int(w, 16) for w in text.split("#", 1)[1].replace(",", " ").split()]
    order = stacking()
    check(order.index(wid) > order.index(other_wid),
          "the main window stays above an active window of another application")
    s.screenshot("main-window")
    s.screenshot("main-window-only", wid)

    # File, Exit from the keyboard.
    s.xdotool("windowactivate", "--sync", wid)
    s.key("alt+f")
    s.key("e")
    status = s.wait_exit(10)
    check(status == 0, "File, Exit ends the program with status 0 (got %s)" % status)
    out, err = s.output()
    check(out == b"", "nothing on standard output")
