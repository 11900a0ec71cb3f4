# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Every window of the Windows program under Wine, as a Windows user meets it: the viewer and
its Window menu against the work area Wine reports, the naming dialog, the about box, and the
help window outliving the main window; each one topmost, each one photographed."""

import winharness
from winharness import check, wait_until

exe, wclip, prefix, artifacts = winharness.main_args()
TWIPS = 15

WS_THICKFRAME = 0x00040000
WS_MAXIMIZEBOX = 0x00010000
WS_SYSMENU = 0x00080000
WS_EX_DLGMODALFRAME = 0x00000001
WS_EX_TOOLWINDOW = 0x00000080
# _MOTIF_WM_HINTS, as Wine asks the window manager from the styles.
MWM_FUNC_RESIZE = 1 << 1
MWM_FUNC_MAXIMIZE = 1 << 4


def frame_extents(s, wid):
    """left, right, top, bottom of the window manager's frame, in pixels."""
    text = s._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False).stdout.decode()
    if "=" not in text:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in text.split("=", 1)[1].split(","))


def rects(s, wid):
    """The window's outer rectangle (the window manager's frame included) and its client
    rectangle: left, top, width, height in pixels."""
    g = s.geometry(wid)
    left, right, top, bottom = frame_extents(s, wid)
    client = (g["x"], g["y"], g["width"], g["height"])
    return (g["x"] - left, g["y"] - top, g["width"] + left + right, g["height"] + top + bottom), client


def centred(area, size):
    """Top left corner of a window of `size` pixels centred in `area` (left, top, right,
    bottom), as the program rounds it in twips."""
    l, t, r, b = area
    return (round((l * TWIPS + int(((r - l) * TWIPS - size[0] * TWIPS) / 2)) / TWIPS),
            round((t * TWIPS + int(((b - t) * TWIPS - size[1] * TWIPS) / 2)) / TWIPS))


def motif_functions(s, wid):
    """What the window manager is asked to offer for the window (_MOTIF_WM_HINTS)."""
    text = s._run(["xprop", "-id", str(wid), "_MOTIF_WM_HINTS"], check=False).stdout.decode()
    if "=" not in text:
        return None
    return int(text.split("=", 1)[1].split(",")[1], 0)


def fixed_frame(s, what, wid, title, width, icon=False):
    """The window titled `title` with a client area `width` pixels wide has, as Windows
    reports its style, neither a sizing border nor a maximise box, and the window manager is
    offered neither; with `icon`, its caption shows the window's icon (a system menu, and no
    modal frame)."""
    shown = [w for w in s.win32_windows(title) if w["client"][0] == width]
    check(len(shown) == 1, "the %s is one window titled %r (%s)" % (what, title, shown))
    style, exstyle = shown[0]["style"], shown[0]["exstyle"]
    check(not style & (WS_THICKFRAME | WS_MAXIMIZEBOX),
          "the %s has no sizing border and no maximise box (style %08x)" % (what, style))
    functions = motif_functions(s, wid)
    check(functions is not None and not functions & (MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE),
          "the window manager offers the %s no resizing and no maximising (functions %s)"
          % (what, functions))
    if icon:
        check(style & WS_SYSMENU and not exstyle & WS_EX_DLGMODALFRAME,
              "the %s's caption shows its icon (style %08x, extended %08x)"
              % (what, style, exstyle))


def near(a, b, slack=2):
    return all(abs(x - y) <= slack for x, y in zip(a, b))


with winharness.WineSession(exe, wclip, prefix, artifacts) as s:
    s.start()
    main = s.main_window()
    area = tuple(int(v) for v in s.wclip("workarea").stdout.split())
    check(len(area) == 4 and area[2] > area[0] and area[3] > area[1],
          "Wine reports a work area (%s)" % (area,))

    def menu(wid, top, item):
        """Opens a menu of a window by its access key and chooses an item once it shows."""
        s.xdotool("windowactivate", "--sync", wid)
        before = set(s.windows(""))
        s.key("alt+" + top)
        s.key(item)
        return before

    fixed_frame(s, "main window", main, "Stashbay", 152)
    s.put_text("first line\r\nsecond line\r\n\u2028third")
    s.click(*s.slot(main, 3, "store"))

    # The confirmation, of a slot in use: fixed, with its icon in the caption.
    s.click(*s.slot(main, 3, "store"))
    confirm = s.new_window({main}, "the overwrite confirmation")
    wait_until(lambda: s.topmost(confirm), timeout=30, what="the confirmation topmost")
    fixed_frame(s, "confirmation", confirm, "Stashbay", 192, icon=True)
    s.screenshot("win-confirmation-caption", confirm)
    g = s.geometry(confirm)
    s.click(g["x"] + (120 + 1215 // 2) // TWIPS, g["y"] + (720 + 375 // 2) // TWIPS)  # Abort
    wait_until(lambda: confirm not in s.windows("Stashbay"), what="the confirmation to close")

    def shown(title, what, size, twips):
        """The window titled `title` once it stays mapped, topmost with every other window and
        of its designed client area (`size` in pixels, `twips` as the design says it)."""
        wid = s.settled_window(title)
        check(s.topmost(wid), "the %s is topmost" % what)
        check(s.every_window_topmost(), "with the %s open, every window is WS_EX_TOPMOST" % what)
        g = s.geometry(wid)
        check((g["width"], g["height"]) == size,
              "the %s's client area is %s twips (%s)" % (what, twips, g))
        return wid, g

    # ---------------------------------------------------------------- the viewer
    s.click(*s.slot(main, 3, "text"))
    viewer = s.new_window({main}, "the viewer")
    wait_until(lambda: s.topmost(viewer), timeout=30, what="the viewer topmost",
               passed="the viewer is topmost")
    check(s.every_window_topmost(), "with the viewer open, every window is WS_EX_TOPMOST")
    framed = [w for w in s.win32_windows("Stashbay") if w["exstyle"] & WS_EX_TOOLWINDOW]
    check(len(framed) == 1 and framed[0]["style"] & WS_THICKFRAME
          and not framed[0]["style"] & WS_MAXIMIZEBOX,
          "the viewer alone keeps its sizable tool-window frame, without a maximise box (%s)"
          % framed)
    s.xdotool("windowactivate", "--sync", viewer)
    opening = rects(s, viewer)
    print("viewer at opening: outer %s, client %s" % opening, flush=True)
    s.screenshot("win-viewer", viewer)
    s.screenshot("win-viewer-screen")

    # Enlarge: 8000 x 5600 twips as whole pixels (534 x 374), centred in the work area.
    menu(viewer, "w", "e")
    enlarged = wait_until(lambda: (lambda r: r if r[0][2:] == (534, 374) or r[1][2:] == (534, 374)
                                   else None)(rects(s, viewer)),
                          timeout=30, what="the enlarged viewer, 534 x 374 px")
    print("enlarged: outer %s, client %s" % enlarged, flush=True)
    placed = [r for r in enlarged if r[2:] == (534, 374)][0]
    check(near(placed[:2], centred(area, (534, 374))),
          "Enlarge: 534 x 374 px centred in the work area %s (%s)" % (area, placed))
    s.screenshot("win-viewer-enlarged", viewer)

    menu(viewer, "w", "d")
    wait_until(lambda: rects(s, viewer)[1][2:] == opening[1][2:], timeout=30,
               what="the viewer at its opening size")
    default = rects(s, viewer)
    print("default: outer %s, client %s" % default, flush=True)
    check(near(default[0][:2], centred(area, default[0][2:]), 2)
          or near(default[1][:2], centred(area, default[1][2:]), 2),
          "Default: the opening size again, centred in the work area (%s)" % (default,))
    s.screenshot("win-viewer-default", viewer)
    s.xdotool("windowactivate", "--sync", viewer)
    s.key("alt+F4")
    wait_until(lambda: viewer not in s.windows("Stashbay"), what="the viewer to close")

    # ---------------------------------------------------------------- naming
    s.click(*s.slot(main, 3, "name"))
    naming, n = shown("Select Entry Caption", "naming dialog", (204, 82), "3060 x 1230")
    fixed_frame(s, "naming dialog", naming, "Select Entry Caption", 204)
    # The focus starts on Cancel, as designed: a click puts it in the text box.
    s.click(n["x"] + 240 // TWIPS + 20, n["y"] + 400 // TWIPS + 9)
    s.type("<b>Jones</b> & co")
    s.screenshot("win-naming", naming)
    s.click(n["x"] + 1560 // TWIPS + 40, n["y"] + 720 // TWIPS + 12)  # OK
    s.gone("Select Entry Caption", timeout=30, passed="the naming dialog closes with OK")

    # ---------------------------------------------------------------- about
    menu(main, "h", "a")
    about, _ = shown("About Stashbay", "about box", (303, 248), "4545 x 3720")
    fixed_frame(s, "about box", about, "About Stashbay", 303)
    s.screenshot("win-about", about)
    s.xdotool("windowactivate", "--sync", about)
    s.key("Escape")
    s.gone("About Stashbay", timeout=30)

    # ---------------------------------------------------------------- help
    menu(main, "h", "h")
    help_wid, _ = shown("Stashbay Help", "help window", (479, 402), "7185 x 6030")
    fixed_frame(s, "help window", help_wid, "Stashbay Help", 479)
    s.screenshot("win-help", help_wid)

    # File, Exit ends the main window; the help window and the program go on.
    menu(main, "f", "e")
    s.gone("Stashbay", timeout=30)
    check(s.proc.poll() is None, "the program runs on after File, Exit with the help open")
    check(s.windows("Stashbay Help") == [help_wid], "the help window is still shown")
    s.screenshot("win-help-after-exit")
    s.xdotool("windowactivate", "--sync", help_wid)
    s.key("alt+F4")
    status = s.wait_exit(60)
    check(status == 0, "closing the help window ends the program with status 0 (%s)" % status)
