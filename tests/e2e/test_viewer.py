# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The entry viewer as a user meets it: opened from a slot's entry field, edited, written
back with Add New, closed, and the slot copied back to another application (xclip) with its
line breaks; Enlarge and Default sizes and places; a resize below the limit refused."""

import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]
TWIPS = harness.TWIPS_PER_PIXEL


def frame_extents(s, wid):
    """left, right, top, bottom of the window manager's frame, in pixels."""
    text = s._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False).stdout.decode()
    if "=" not in text:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in text.split("=", 1)[1].split(","))


def outer(s, wid):
    """The window's outer rectangle (frame included): left, top, width, height in pixels."""
    g = s.geometry(wid)
    left, right, top, bottom = frame_extents(s, wid)
    return (g["x"] - left, g["y"] - top, g["width"] + left + right, g["height"] + top + bottom)


def centred(area, size):
    """Top left corner, in pixels, of a window of `size` twips centred in `area` (pixels)."""
    l, t, w, h = area
    left = l * TWIPS + int((w * TWIPS - size[0]) / 2)
    top = t * TWIPS + int((h * TWIPS - size[1]) / 2)
    return (round(left / TWIPS), round(top / TWIPS))


def rects(s, wid):
    """The window's outer rectangle (frame included) and its client rectangle. Qt places and
    sizes by the outer one once it knows the window manager's frame; on a loaded machine it
    can miss the frame as the window maps (it works the frame out from a parent that is not
    placed yet), and then goes by the client rectangle alone, as with no frame at all."""
    g = s.geometry(wid)
    return outer(s, wid), (g["x"], g["y"], g["width"], g["height"])


def placed(s, wid, size, twips):
    """The window is `size` pixels (`twips` set) and centred by the rule, outer rectangle
    first, else (frame missed) client rectangle; returns the rectangle that matched."""
    area = work_area(s)
    for r in rects(s, wid):
        if r[2:] == size and r[:2] == centred(area, twips):
            return r
    return None


def work_area(s):
    text = s._run(["xprop", "-root", "_NET_WORKAREA"]).stdout.decode()
    return tuple(int(v) for v in text.split("=", 1)[1].split(",")[:4])


with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    main = s.find_window("Stashbay")

    pid = int(s._run(["xprop", "-id", str(main), "_NET_WM_PID"]).stdout.split(b"=")[1])

    def program_windows():
        found = s._run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
        return set(int(w) for w in found.stdout.split())

    def menu(top, item):
        """Opens a menu by its access key and chooses an item once the menu is showing."""
        before = program_windows()
        s.key("alt+" + top)
        harness.wait_until(lambda: program_windows() - before, what="the menu alt+" + top)
        s.key(item)

    def new_window(known, what):
        ids = harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w not in known],
                                 what=what)
        return ids[0]

    # Slot 3 holds a CR LF text that another application offered.
    owner = s.clip_set(b"first line\r\nsecond line")
    s.click(*s.slot_point(3, "store"))
    harness.wait_until(lambda: owner.poll() is None, what="the store")

    # A click on the entry field opens the viewer, modal, with the whole text.
    s.click(*s.slot_point(3, "text"))
    viewer = new_window({main}, "the viewer")
    harness.wait_until(lambda: "_NET_WM_STATE_ABOVE" in s.net_wm_state(viewer),
                       what="the viewer above other windows",
                       passed="the viewer is kept above other windows")
    check("_NET_WM_STATE_MODAL" in s.net_wm_state(viewer), "the viewer is modal")
    s.xdotool("windowactivate", "--sync", viewer)
    screen = tuple(int(v) for v in s.screen.split("x")[:2])

    def centred_on_screen():
        # Within the frame's own size: as the window maps, Qt may place it before it knows
        # the frame. Over the main window, as a plain dialog would be, it is far off.
        o, c = rects(s, viewer)
        dx = abs(c[0] + c[2] // 2 - screen[0] // 2)
        dy = abs(c[1] + c[3] // 2 - screen[1] // 2)
        return o if dx <= o[2] - c[2] + 1 and dy <= o[3] - c[3] + 1 else None
    opening = harness.wait_until(centred_on_screen, timeout=5,
                                 what="the viewer centred on the screen",
                                 passed=lambda at: "the viewer opens centred on the screen (%s)"
                                                   % (at,))
    client = rects(s, viewer)[1][2:]
    s.screenshot("viewer-opened")
    s.screenshot("viewer-opened-only", viewer)

    # Type at the end: the Enter key makes a new line, Escape does not close the viewer.
    s.key("ctrl+End")
    s.key("Return")
    s.type("typed here")
    s.key("Escape")
    check(viewer in s.windows("Stashbay"), "Escape leaves the viewer open")

    # Add New (its access key), then answer the message.
    s.key("alt+a")
    box = new_window({main, viewer}, "the Add New message")
    s.screenshot("viewer-added-message")
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    harness.wait_until(lambda: box not in s.windows("Stashbay"), what="the message to close",
                       passed="Add New shows its message, answered with OK")

    # File, Close; then the slot's copy button puts the written-back text on the clipboard.
    s.xdotool("windowactivate", "--sync", viewer)
    menu("f", "c")
    harness.wait_until(lambda: viewer not in s.windows("Stashbay"), what="the viewer to close",
                       passed="File, Close closes the viewer")
    s.click(*s.slot_point(3, "copy"))
    got = harness.wait_until(lambda: s.clip_get(), what="the slot's text on the clipboard")
    check(got == b"first line\r\nsecond line\r\ntyped here",
          "the slot holds the edited text with its CR LF line breaks (%r)" % got)

    # ---------------------------------------------------------------- Enlarge and Default
    s.click(*s.slot_point(3, "text"))
    viewer = new_window({main}, "the viewer, again")
    s.xdotool("windowactivate", "--sync", viewer)
    again = rects(s, viewer)[1][2:]
    check(again == client, "a new opening starts at the design size (%s)" % (again,))

    # Edit, Select All, then Edit, Copy: another application reads real line breaks.
    menu("e", "s")
    menu("e", "c")
    got = harness.wait_until(lambda: (lambda t: t if t and b"typed" in t else None)(s.clip_get()),
                             what="the copied selection on the clipboard")
    check(got == b"first line\r\nsecond line\r\ntyped here",
          "Edit, Copy puts the selection with its CR LF line breaks on the clipboard (%r)" % got)

    # 8000 x 5600 twips, each rounded up to whole pixels: 534 x 374 px (8010 x 5610).
    menu("w", "e")
    harness.wait_until(lambda: placed(s, viewer, (534, 374), (8010, 5610)),
                       what="the enlarged viewer, 534 x 374 px centred in the work area",
                       passed=lambda got: "Enlarge: 534 x 374 px, centred in the work area (%s)"
                                          % (got,))
    s.screenshot("viewer-enlarged")

    # Default gives back the opening size (4455 x 4110 twips as the frame the viewer was
    # designed in would draw it), whatever frame the window manager draws.
    menu("w", "d")
    size = opening[2:]
    got = harness.wait_until(lambda: placed(s, viewer, size, (size[0] * TWIPS, size[1] * TWIPS)),
                             what="the default viewer, %s px centred in the work area" % (size,))
    check(rects(s, viewer)[1][2:] == client,
          "Default: the opening size again, centred in the work area (%s)" % (got,))
    s.screenshot("viewer-default", viewer)

    # ---------------------------------------------------------------- below the limit
    s.xdotool("windowsize", viewer, 300, 60)
    box = new_window({main, viewer}, "the refusal message")
    s.screenshot("viewer-refused")
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    harness.wait_until(lambda: box not in s.windows("Stashbay"), what="the refusal to close",
                       passed="a resize below 1300 twips outer height brings a message")
    check(viewer in s.windows("Stashbay"), "the viewer stays open after the refusal")

    # The close box path: the window manager's close.
    s.xdotool("windowsize", viewer, 300, 300)
    s.xdotool("windowactivate", "--sync", viewer)
    s.key("alt+F4")
    harness.wait_until(lambda: viewer not in s.windows("Stashbay"), what="the viewer to close",
                       passed="the viewer closes from its frame")
    check(s.proc.poll() is None, "the program is still running")
