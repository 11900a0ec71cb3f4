# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The help window and the about box as a user meets them: one help window however often it
is chosen, its pages and Back, its life after the main window, and the about box."""

import sys

import harness
from harness import check, differing_pixels

binary, artifacts = sys.argv[1], sys.argv[2]
HELP = "Stashbay Help"
ABOUT = "About Stashbay"


def px(twips):
    return int(round(twips / harness.TWIPS_PER_PIXEL))


def page_point(g, left, top, dx=6, dy=6):
    """Screen point a little inside a control at left, top twips on a help page (the pages
    lie at 0, 360 in the client area, inside a 2-pixel border)."""
    return g["x"] + 2 + px(left) + dx, g["y"] + px(360) + 2 + px(top) + dy


def same_page(a, b):
    """Two screenshots show the same page, though a control on it may show the focus in one
    of them: a focused link differs in about 2100 pixels, another page in about 50000."""
    return differing_pixels(a, b) < 5000


def page(s, name, wid, like=None, unlike=None, what="", passed=None):
    """A screenshot of the help window once it shows the page of screenshot `like`, or
    another page than that of `unlike`."""
    return s.still_screenshot(
        name, wid, lambda shot: (like is None or same_page(like, shot))
        and (unlike is None or not same_page(unlike, shot)), what=what, passed=passed)


def tooltip_shot(s, name):
    harness.wait_until(s.tooltip, what="a tooltip for " + name)
    s.still_screenshot(name)


def menu(s, main, *keys):
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+" + keys[0])
    s.key(*keys[1:])


with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    main = s.find_window("Stashbay")

    # Naming slot 1: the name is the entry field's tooltip, shown as typed.
    s.clip_set(b"Letter to Ms. Jones")
    s.click(*s.slot_point(1, "store"))
    s.click(*s.slot_point(1, "name"))
    naming = s.find_window("Select Entry Caption")
    n = s.geometry(naming)
    check((n["width"], n["height"]) == (204, 82), "naming client area 3060 x 1230 twips (%s)" % n)
    s.still_screenshot("naming", naming)
    s.click(n["x"] + px(240) + 20, n["y"] + px(400) + 9)
    s.type("<b>Jones</b> & co")
    s.click(n["x"] + px(1560) + 40, n["y"] + px(720) + 12)
    s.gone("Select Entry Caption")
    s.xdotool("mousemove", "--sync", *s.slot_point(1, "text"))
    tooltip_shot(s, "naming-tooltip")
    s.xdotool("mousemove", "--sync", 5, 5)

    menu(s, main, "h", "h")
    help_wid = s.find_window(HELP)
    g = s.geometry(help_wid)
    check((g["width"], g["height"]) == (479, 402), "help client area 7185 x 6030 twips (%s)" % g)
    check(abs(g["x"] + g["width"] // 2 - 640) <= 2 and abs(g["y"] + g["height"] // 2 - 512) <= 30,
          "help window centred on the screen (%s)" % g)
    check("_NET_WM_STATE_ABOVE" in s.net_wm_state(help_wid), "help window kept on top")
    home = s.still_screenshot("help-1-home", help_wid)

    # Choosing Help again activates the same window on the page it shows.
    s.click(*page_point(g, 1335, 5040, 20, 8))  # "Using Stashbay"
    using = page(s, "help-2-using", help_wid, unlike=home, what="the page of the link",
                 passed="the link shows another page")
    menu(s, main, "h", "h")
    harness.wait_until(lambda: s.active_window() == help_wid, what="the help window active")
    check(s.answers(help_wid) and s.windows(HELP) == [help_wid],
          "Help chosen twice gives one help window")
    again = s.still_screenshot("help-2-using-again", help_wid)
    check(same_page(using, again), "choosing Help again keeps the page shown")

    s.click(*page_point(g, 4320, 1620, 30, 7))  # "a message box will appear"
    page(s, "help-3-protecting", help_wid, unlike=using, what="the page of the link")
    s.key("alt+b")
    page(s, "help-back-to-using", help_wid, like=using, what="Back to Using Stashbay",
         passed="Back on Protecting Entries leads to Using Stashbay")

    s.click(*page_point(g, 120, 4760, 20, 7))  # "new window"
    page(s, "help-4-viewing", help_wid, unlike=using, what="the page of the link")
    # A hot spot over the viewer's picture shows its tooltip.
    s.xdotool("mousemove", "--sync", *page_point(g, 140 + 1770, 1280 + 620, 30, 12))
    tooltip_shot(s, "help-4-viewing-tooltip")

    s.xdotool("mousemove", "--sync", g["x"] + 300, g["y"] + 10)  # over the bar, off Back
    harness.wait_until(lambda: not s.tooltip(), what="the tooltip to go")
    s.key("alt+b")
    page(s, "help-back-to-using-again", help_wid, like=using, what="Back to Using Stashbay")
    s.key("alt+b")
    page(s, "help-home-again", help_wid, like=home, what="Back to the home page",
         passed="Back, Back leads to the home page")
    s.key("alt+b")  # disabled on the home page
    check(s.answers(help_wid)
          and differing_pixels(home, s.still_screenshot("help-home-alt-b", help_wid)) == 0,
          "Back does nothing on the home page")

    # The about box is modal: the help window takes no click while it is open.
    menu(s, main, "h", "a")
    about = s.find_window(ABOUT)
    a = s.geometry(about)
    check((a["width"], a["height"]) == (303, 248), "about client area 4545 x 3720 twips (%s)" % a)
    s.still_screenshot("about", about)
    s.click(*page_point(g, 1335, 5040, 20, 8))
    check(s.answers(help_wid), "the help window's click has been read")
    s.xdotool("windowactivate", "--sync", about)
    s.key("Escape")
    s.gone(ABOUT)
    s.xdotool("windowactivate", "--sync", help_wid)
    check(s.answers(help_wid)
          and differing_pixels(home, s.still_screenshot("help-after-about", help_wid)) == 0,
          "a click on the help window while the about box is open does nothing")

    # File, Exit leaves the help window, and the program, running.
    menu(s, main, "f", "e")
    s.gone("Stashbay")
    check(s.answers(help_wid) and s.proc.poll() is None,
          "the program still runs after File, Exit with the help open")
    check(s.windows(HELP) == [help_wid], "the help window is still mapped")
    state = s._run(["xwininfo", "-id", str(help_wid)]).stdout.decode()
    check("IsViewable" in state, "the help window is viewable")
    s.screenshot("help-after-exit")

    s.xdotool("windowactivate", "--sync", help_wid)
    s.key("alt+F4")
    status = s.wait_exit(10)
    check(status == 0, "closing the help window ends the program with status 0 (got %s)" % status)
    out, err = s.output()
    check(out == b"", "nothing on standard output")
