# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Where the windows sit and what the window manager may do with them, under six window
managers (WINDOW_MANAGERS below says how each differs): every centred window centred with its
frame to the pixel; every window above another application's active window; the confirmation
immovable; the confirmation and the viewer out of the task bar; the fixed-size main window,
help window and about box keeping their size when asked to fill the screen; Qt's idea of the
main window's place; the viewer's opening size, its Window menu, Enlarge and Default; a
modal dialog that is minimised coming back at once where it was, and the main window taking
input once it is closed.

Run with window manager names after the two usual arguments to try only those."""

import re
import subprocess
import sys
import time

import atspi
import harness
import xclients
from harness import check

arguments = [a for a in sys.argv[1:] if a != "--inside-bus"]
binary, artifacts = arguments[:2]
SCREEN = (1280, 1024)
HELP = "Stashbay Help"

# What each window manager does that matters here. openbox and icewm know a window's frame
# before mapping it, mutter, kwin_x11 and fluxbox frame it only after; xfwm4, kwin_x11, icewm
# and fluxbox let a fixed-size window fill the screen when asked; icewm reports a window's
# first place while mapping it, not the one it settles on. kwin_x11 and icewm offer Move
# whatever the Motif hints say (kwin_x11 reads them only from windows that know no EWMH);
# kwin_x11 moves the confirmation by its caption too, ignores the program's moves until the
# drag ends and says nothing when it ends, so that only the put-back after the drag keeps
# the confirmation in place there.
WINDOW_MANAGERS = {
    "openbox": {"honours_no_move": True, "drags_it": False},
    "mutter": {"honours_no_move": True, "drags_it": False},
    "xfwm4": {"honours_no_move": True, "drags_it": False},
    "kwin_x11": {"honours_no_move": False, "drags_it": True},
    "icewm": {"honours_no_move": False, "drags_it": False},
    "fluxbox": {"honours_no_move": True, "drags_it": False},
}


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
    """Checks, once the window has settled, that its frame is centred on the screen to the
    pixel: a window manager that frames late moves it after it has mapped."""
    def off_centre():
        x, y, w, h = outer(s, wid)
        return x - (SCREEN[0] - w) // 2, y - (SCREEN[1] - h) // 2

    deadline = time.monotonic() + 5 * harness.PATIENCE
    while off_centre() != (0, 0) and time.monotonic() < deadline:
        time.sleep(0.05)
    check(off_centre() == (0, 0), "%s: %s centred with its frame, off by %s px (frame %s, "
          "window %s)" % (s.wm, what, off_centre(), frame_extents(s, wid), outer(s, wid)))


def state(s, wid, prop="_NET_WM_STATE"):
    return s._run(["xprop", "-id", str(wid), prop], check=False).stdout.decode()


def new_window(s, name, known=()):
    return harness.wait_until(lambda: [w for w in s.windows(name) if w not in known],
                              what="a new window %r" % name)[0]


def top_level(d, wid):
    """The child of the root that holds the window: its frame, or the window itself."""
    window = d.create_resource_object("window", wid)
    while True:
        tree = window.query_tree()
        if tree.parent.id == tree.root.id:
            return window.id
        window = tree.parent


def stacked_above(s, upper, lower):
    """Whether the server stacks window `upper` (with its frame) above `lower`: what is
    really on the screen, whatever the window manager's lists say."""
    from Xlib import display
    d = display.Display(s.display)
    try:
        order = [w.id for w in d.screen().root.query_tree().children]  # bottom to top
        return order.index(top_level(d, upper)) > order.index(top_level(d, lower))
    finally:
        d.close()


def keeps_size(s, wid, what):
    """Asks the window manager to fill the screen with a fixed-size window, and to maximise
    it, and checks that each time the window comes back to its place and size."""
    before = s.geometry(wid)
    for request in ("add,fullscreen", "add,maximized_vert,maximized_horz"):
        # A window manager that carries the request out says so in the window's state;
        # one that refuses says nothing, and the wait is its chance to act.
        watch = xclients.WindowWatch(s.display, wid)
        subprocess.run(["wmctrl", "-i", "-r", str(wid), "-b", request], env=s.env,
                       check=True)
        print("info: %s %s %s" % (s.wm, "carries out" if watch.acted(
            ("_NET_WM_STATE",), timeout=0.5 * harness.PATIENCE) else "ignores", request))
        watch.close()
        harness.wait_until(lambda: s.geometry(wid) == before, timeout=5,
                           what="%s back at %s (%s)" % (what, before, s.geometry(wid)),
                           passed="%s: %s leaves %s at its place and size" % (s.wm, request, what))


def wm_state(s, wid):
    """The ICCCM state the window manager gives a window: "Normal", "Iconic" or ""."""
    found = re.search(r"window state: (\w+)", state(s, wid, "WM_STATE"))
    return found.group(1) if found else ""


def ask_minimised(s, wid, how):
    """Asks the window manager to minimise a window as another program (a task bar, a
    pager) would: by `windowminimize`, which is xdotool's WM_CHANGE_STATE client message
    (Iconic), or by a _NET_WM_STATE request that adds _NET_WM_STATE_HIDDEN."""
    if how == "WM_CHANGE_STATE":
        s.xdotool("windowminimize", wid)
        return
    from Xlib import X, display
    from Xlib.protocol import event
    d = display.Display(s.display)
    try:
        message = event.ClientMessage(
            window=d.create_resource_object("window", wid),
            client_type=d.intern_atom("_NET_WM_STATE"),
            data=(32, [1, d.intern_atom("_NET_WM_STATE_HIDDEN"), 0, 2, 0]))
        d.screen().root.send_event(
            message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        d.flush()
    finally:
        d.close()


def viewable(s, wid):
    return "IsViewable" in s._run(["xwininfo", "-id", str(wid)], check=False).stdout.decode()


def back_when_minimised(s, wid, main, what):
    """Minimises a modal dialog each way and checks that within a second it is back,
    viewable, normal, active and where it was, and the main window still on the screen."""
    before = outer(s, wid)
    offered = "_NET_WM_ACTION_MINIMIZE" in state(s, wid, "_NET_WM_ALLOWED_ACTIONS")
    print("info: %s %s Minimise for %s" % (s.wm, "offers" if offered else "offers no", what))
    for how in ("WM_CHANGE_STATE", "_NET_WM_STATE_HIDDEN"):
        watch = xclients.WindowWatch(s.display, wid)
        ask_minimised(s, wid, how)
        # The window manager unmaps it or marks it hidden; the program brings it back.
        acted = watch.acted(timeout=harness.PATIENCE)
        watch.close()
        print("info: %s %s %s by %s" % (s.wm, "minimises" if acted else "does not minimise",
                                         what, how))

        def back():
            return (viewable(s, wid) and wm_state(s, wid) == "Normal"
                    and "_NET_WM_STATE_HIDDEN" not in state(s, wid)
                    and s.active_window() == wid and outer(s, wid) == before
                    and viewable(s, main))
        harness.wait_until(back, timeout=1, what="%s: %s back after %s (viewable %s, state "
                           "%r, active %s, at %s, main window viewable %s)"
                           % (s.wm, what, how, viewable(s, wid), wm_state(s, wid),
                              s.active_window() == wid, outer(s, wid), viewable(s, main)),
                           passed="%s: minimised by %s, %s is back at once, active, where it was"
                                  % (s.wm, how, what))
    s.screenshot("%s-%s-back" % (s.wm, what[len("the "):].replace(" ", "-")))


def main_takes_input(s, main, what):
    """Once a dialog is closed the main window takes input again: its Help menu opens the
    about box, which Escape closes."""
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+h", "a")
    s.find_window("About Stashbay", timeout=5)
    s.key("Escape")
    s.gone("About Stashbay",
           passed="%s: the main window takes input after %s was minimised and closed"
                  % (s.wm, what))


def session(wm):
    with harness.Session(binary, artifacts, wm=wm, env=bus) as s:
        try:
            run(s, wm)
        finally:
            atspi.stop()


def run(s, wm):
    app = atspi.start(s)
    main = s.find_window("Stashbay")
    harness.wait_until(lambda: frame_extents(s, main), what="the main window's frame")
    # A title of its own: fluxbox shows an xmessage of its own when it has no wallpaper.
    other = subprocess.Popen(["xmessage", "-title", "Another application", "-geometry",
                              "1000x800+140+110", "another application"], env=s.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s._owners.append(other)
    other_wid = s.find_window("Another application")

    def above_other(wid, what):
        """Activates the other application's window, checks that `wid` stays above it
        and activates `wid` again."""
        s.xdotool("windowactivate", "--sync", other_wid)
        harness.wait_until(lambda: s.active_window() == other_wid, timeout=5,
                           what="the other application active")
        harness.wait_until(lambda: stacked_above(s, wid, other_wid), timeout=3,
                           what="%s: %s above the other application" % (wm, what),
                           passed="%s: %s stays above an activated window of another "
                                  "application" % (wm, what))
        s.xdotool("windowactivate", "--sync", wid)

    def from_main(*keys):
        s.xdotool("windowactivate", "--sync", main)
        s.key(*keys)

    above_other(main, "the main window")

    # Qt knows where the main window really is: its File menu opens on the menu bar's
    # lower edge, the top of the client area (icewm reports a place 19 px too low).
    def menus():
        found = s._run(["xdotool", "search", "--onlyvisible", "--class", "stashbay"],
                       check=False).stdout.split()
        return [int(w) for w in found
                if "DROPDOWN_MENU" in state(s, int(w), "_NET_WM_WINDOW_TYPE")]
    from_main("alt+f")
    menu = harness.wait_until(menus, timeout=5, what="the File menu")[0]
    check(s.geometry(menu)["y"] == harness.CLIENT_ORIGIN[1],
          "%s: the File menu opens on the menu bar's lower edge (at %s, the menu bar "
          "ending at %d)" % (wm, s.geometry(menu)["y"], harness.CLIENT_ORIGIN[1]))
    s.key("Escape", "Escape")

    # The help window and the about box.
    from_main("alt+h", "h")
    help_window = s.find_window(HELP)
    centred_with_frame(s, help_window, "the help window")
    above_other(help_window, "the help window")
    keeps_size(s, help_window, "the help window")
    s.screenshot("%s-help" % wm)
    from_main("alt+h", "a")
    about = s.find_window("About Stashbay")
    centred_with_frame(s, about, "the about box")
    above_other(about, "the about box")
    keeps_size(s, about, "the about box")
    back_when_minimised(s, about, main, "the about box")
    s.key("Escape")
    s.gone("About Stashbay")
    main_takes_input(s, main, "the about box")

    # A message box: naming a slot that holds nothing.
    s.click(*s.slot_point(2, "name"))
    box = s.find_window("Error!")
    back_when_minimised(s, box, main, "the message box")
    s.key("Return")
    s.gone("Error!")
    main_takes_input(s, main, "the message box")

    # The naming dialog, for a slot that holds text.
    s.clip_set(b"placed text")
    s.click(*s.slot_point(1, "store"))
    s.click(*s.slot_point(1, "name"))
    naming = s.find_window("Select Entry Caption")
    centred_with_frame(s, naming, "the naming dialog")
    above_other(naming, "the naming dialog")
    s.screenshot("%s-naming" % wm)
    back_when_minimised(s, naming, main, "the naming dialog")
    s.key("Escape")
    check(s.windows("Select Entry Caption") == [naming], "%s: Escape leaves the naming "
          "dialog open" % wm)
    s.key("Tab", "Return")  # the OK button
    s.gone("Select Entry Caption")
    main_takes_input(s, main, "the naming dialog")

    # The confirmation: centred, out of the task bar, and immovable.
    s.click(*s.slot_point(1, "store"))
    confirm = new_window(s, "Stashbay", known=[main])
    centred_with_frame(s, confirm, "the confirmation")
    if WINDOW_MANAGERS[wm]["honours_no_move"]:
        check("_NET_WM_ACTION_MOVE" not in state(s, confirm, "_NET_WM_ALLOWED_ACTIONS"),
              "%s: the window manager offers no Move for the confirmation" % wm)
    harness.wait_until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in state(s, confirm),
                       timeout=3, what="%s: the confirmation out of the task bar" % wm,
                       passed="%s: the confirmation is out of the task bar" % wm)
    above_other(confirm, "the confirmation")
    before = outer(s, confirm)
    # By the middle of the caption bar, where every one of these window managers starts a
    # move (kwin_x11 starts none 5 px from the frame's top).
    x, y = before[0] + before[2] // 2, before[1] + frame_extents(s, confirm)[2] // 2
    s.xdotool("mousemove", "--sync", x, y)
    s.xdotool("mousedown", 1)
    s.xdotool("mousemove", x + 120, y + 90)
    time.sleep(0.2)  # a user's drag, in two moves
    s.xdotool("mousemove", x + 150, y + 100)
    time.sleep(0.5)  # the user holds the window there for a moment
    if WINDOW_MANAGERS[wm]["drags_it"]:
        check(outer(s, confirm) != before, "%s: the window manager moves the confirmation "
              "while the user drags it (%s)" % (wm, outer(s, confirm)))
    s.xdotool("mouseup", 1)
    # kwin_x11 moves it once the drag ends and says nothing of the end; the others, which
    # move it not at all, say nothing either: the pause is the window manager's chance.
    time.sleep(0.5)
    harness.wait_until(lambda: outer(s, confirm) == before, timeout=3,
                       what="the confirmation back at %s (%s)" % (before, outer(s, confirm)),
                       passed="%s: a drag by the caption leaves the confirmation where it was"
                              % wm)
    # Another program may move it all the same (the window manager's no-move is for the
    # user): it goes back. The wait lets the window manager carry the move out first: it
    # tells the window it moved.
    watch = xclients.WindowWatch(s.display, confirm)
    s.xdotool("windowmove", confirm, 20, 30)
    check(watch.acted((), timeout=5 * harness.PATIENCE, moved=True),
          "%s: the window manager carries out another program's move" % wm)
    watch.close()
    harness.wait_until(lambda: outer(s, confirm) == before, timeout=3,
                       what="the confirmation put back at %s (%s)"
                       % (before, outer(s, confirm)),
                       passed="%s: moved by another program, the confirmation goes back" % wm)
    s.screenshot("%s-confirmation" % wm)
    back_when_minimised(s, confirm, main, "the confirmation")
    s.key("Return")  # Abort, which has the focus
    harness.wait_until(lambda: s.windows("Stashbay") == [main], what="the confirmation "
                       "to close")
    main_takes_input(s, main, "the confirmation")

    # The viewer: centred, out of the task bar, at its designed client size, and its
    # Window menu offering Enlarge and not Default.
    s.click(*s.slot_point(1, "text"))
    viewer = new_window(s, "Stashbay", known=[main])
    centred_with_frame(s, viewer, "the viewer")
    harness.wait_until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in state(s, viewer),
                       timeout=3, what="%s: the viewer out of the task bar" % wm,
                       passed="%s: the viewer is out of the task bar" % wm)
    g = s.geometry(viewer)
    check(g["width"] == 4335 // 15, "%s: the viewer opens 4335 twips wide (%s)" % (wm, g))
    s.screenshot("%s-viewer" % wm)
    opening = s.geometry(viewer)
    atspi.check_fresh_viewer_menu(s, app, wm)
    above_other(viewer, "the viewer")

    s.key("alt+w", "e")  # Enlarge: the whole window 8000 x 5600 twips
    harness.wait_until(lambda: outer(s, viewer)[2:] == (534, 374), timeout=5,
                       what="the enlarged viewer (%s)" % (outer(s, viewer),),
                       passed="%s: Enlarge makes the window with its frame 8000 x 5600 twips" % wm)
    s.key("alt+w", "d")  # Default: the opening size again
    harness.wait_until(lambda: (s.geometry(viewer)["width"], s.geometry(viewer)["height"])
                       == (opening["width"], opening["height"]), timeout=5,
                       what="the viewer at its opening size (%s)" % s.geometry(viewer),
                       passed="%s: Default gives the viewer its opening client area again" % wm)
    s.key("alt+f", "c")
    harness.wait_until(lambda: s.windows("Stashbay") == [main], what="the viewer to close")

    keeps_size(s, main, "the main window")


wanted = arguments[2:] or list(WINDOW_MANAGERS)
if len(wanted) > 1:
    # One process, accessibility bus and screen reader's view per window manager: a
    # screen reader's library stays with the first bus it has found.
    for wm in wanted:
        if subprocess.run([sys.executable, sys.argv[0], binary, artifacts, wm]).returncode:
            sys.exit(1)
else:
    bus = atspi.inside_bus()
    session(wanted[0])
