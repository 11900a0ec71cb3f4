"""Where the windows sit and what the window manager may do with them, under a window manager
that knows a window's frame before mapping it (openbox), one that frames it only after
(mutter) and one that lets a fixed-size window fill the screen when asked (xfwm4): every centred window centred with its frame; the confirmation immovable; the
confirmation and the viewer out of the task bar; the fixed-size main window keeping its size
when asked to fill the screen; the viewer's opening size, Enlarge and Default."""

import subprocess
import sys
import time

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]
SCREEN = (1280, 1024)
HELP = "Stashbay Help"


def frame_extents(s, wid):
    """left, right, top, bottom of the window manager's frame, in pixels, once it is set."""
    text = s._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False).stdout.decode()
    if "=" not in text:
        return None
    return tuple(int(v) for v in text.split("=", 1)[1].split(","))


def outer(s, wid):
    """The window's rectangle with its frame: left, top, width, height in pixels."""
    left, right, top, bottom = harness.wait_until(lambda: frame_extents(s, wid),
                                                  what="the frame of window %d" % wid)
    g = s.geometry(wid)
    return (g["x"] - left, g["y"] - top, g["width"] + left + right, g["height"] + top + bottom)


def centred_with_frame(s, wid, what):
    """Checks, once the window has settled, that its frame is centred on the screen within a
    pixel: a window manager that frames late moves it after it has mapped."""
    def off_centre():
        x, y, w, h = outer(s, wid)
        return abs(x - (SCREEN[0] - w) // 2), abs(y - (SCREEN[1] - h) // 2)

    def settled():
        return max(off_centre()) <= 1
    deadline = time.monotonic() + 5
    while not settled() and time.monotonic() < deadline:
        time.sleep(0.05)
    check(settled(), "%s: %s centred with its frame, off by %s px (window %s)"
          % (s.wm, what, off_centre(), outer(s, wid)))


def state(s, wid, prop="_NET_WM_STATE"):
    return s._run(["xprop", "-id", str(wid), prop], check=False).stdout.decode()


def new_window(s, name, known=()):
    return harness.wait_until(lambda: [w for w in s.windows(name) if w not in known],
                              what="a new window %r" % name)[0]


def session(wm):
    with harness.Session(binary, artifacts, wm=wm) as s:
        s.start()
        main = s.find_window("Stashbay")
        harness.wait_until(lambda: frame_extents(s, main), what="the main window's frame")

        def from_main(*keys):
            s.xdotool("windowactivate", "--sync", main)
            s.key(*keys)

        # The help window and the about box.
        from_main("alt+h", "h")
        help_window = s.find_window(HELP)
        centred_with_frame(s, help_window, "the help window")
        s.screenshot("%s-help" % wm)
        from_main("alt+h", "a")
        about = s.find_window("About Stashbay")
        centred_with_frame(s, about, "the about box")
        s.key("Escape")
        s.gone("About Stashbay")

        # The naming dialog, for a slot that holds text.
        s.clip_set(b"placed text")
        s.click(*s.slot_point(1, "store"))
        s.click(*s.slot_point(1, "name"))
        naming = s.find_window("Select Entry Caption")
        centred_with_frame(s, naming, "the naming dialog")
        s.screenshot("%s-naming" % wm)
        s.key("Escape")
        check(s.windows("Select Entry Caption") == [naming], "%s: Escape leaves the naming "
              "dialog open" % wm)
        s.key("Tab", "Return")  # the OK button
        s.gone("Select Entry Caption")

        # The confirmation: centred, out of the task bar, and immovable.
        s.click(*s.slot_point(1, "store"))
        confirm = new_window(s, "Stashbay", known=[main])
        centred_with_frame(s, confirm, "the confirmation")
        check("_NET_WM_ACTION_MOVE" not in state(s, confirm, "_NET_WM_ALLOWED_ACTIONS"),
              "%s: the window manager offers no Move for the confirmation" % wm)
        if wm == "openbox":
            check("_NET_WM_STATE_SKIP_TASKBAR" in state(s, confirm),
                  "%s: the confirmation is out of the task bar" % wm)
        before = outer(s, confirm)
        x, y = before[0] + before[2] // 2, before[1] + 5
        s.xdotool("mousemove", "--sync", x, y)
        s.xdotool("mousedown", 1)
        s.xdotool("mousemove", x + 120, y + 90)
        time.sleep(0.2)
        s.xdotool("mousemove", x + 150, y + 100)
        s.xdotool("mouseup", 1)
        time.sleep(0.5)
        harness.wait_until(lambda: outer(s, confirm) == before, timeout=3,
                           what="the confirmation back at %s (%s)" % (before, outer(s, confirm)))
        check(True, "%s: a drag by the caption leaves the confirmation where it was" % wm)
        # Another program may move it all the same (the window manager's no-move is for the
        # user): it goes back.
        s.xdotool("windowmove", confirm, 20, 30)
        harness.wait_until(lambda: outer(s, confirm) == before, timeout=3,
                           what="the confirmation put back at %s (%s)"
                           % (before, outer(s, confirm)))
        check(True, "%s: moved by another program, the confirmation goes back" % wm)
        s.screenshot("%s-confirmation" % wm)
        s.key("Return")  # Abort, which has the focus
        harness.wait_until(lambda: s.windows("Stashbay") == [main], what="the confirmation "
                           "to close")

        # The viewer: centred, out of the task bar, at its designed client size.
        s.click(*s.slot_point(1, "text"))
        viewer = new_window(s, "Stashbay", known=[main])
        centred_with_frame(s, viewer, "the viewer")
        if wm == "openbox":
            check("_NET_WM_STATE_SKIP_TASKBAR" in state(s, viewer),
                  "%s: the viewer is out of the task bar" % wm)
        g = s.geometry(viewer)
        check(g["width"] == 4335 // 15, "%s: the viewer opens 4335 twips wide (%s)" % (wm, g))
        s.screenshot("%s-viewer" % wm)
        opening = s.geometry(viewer)

        s.key("alt+w", "e")  # Enlarge: the whole window 8000 x 5600 twips
        harness.wait_until(lambda: outer(s, viewer)[2:] == (534, 374), timeout=5,
                           what="the enlarged viewer (%s)" % (outer(s, viewer),))
        check(True, "%s: Enlarge makes the window with its frame 8000 x 5600 twips" % wm)
        s.key("alt+w", "d")  # Default: the opening size again
        harness.wait_until(lambda: (s.geometry(viewer)["width"], s.geometry(viewer)["height"])
                           == (opening["width"], opening["height"]), timeout=5,
                           what="the viewer at its opening size (%s)" % s.geometry(viewer))
        check(True, "%s: Default gives the viewer its opening client area again" % wm)
        s.key("alt+f", "c")
        harness.wait_until(lambda: s.windows("Stashbay") == [main], what="the viewer to close")

        # A request to fill the screen leaves the fixed-size main window as it was.
        before = s.geometry(main)
        for request in ("add,fullscreen", "add,maximized_vert,maximized_horz"):
            subprocess.run(["wmctrl", "-i", "-r", str(main), "-b", request], env=s.env,
                           check=True)
            time.sleep(0.5)
            harness.wait_until(lambda: s.geometry(main) == before, timeout=5,
                               what="the main window back at %s (%s)"
                               % (before, s.geometry(main)))
            check(True, "%s: %s leaves the main window at its place and size" % (wm, request))


for wm in ("openbox", "mutter", "xfwm4"):
    session(wm)
