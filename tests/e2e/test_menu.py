# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""`stashbay menu`, bound to a key, as a user works in another program: the menu of slots
opens at the mouse pointer above every window while Stashbay's window is covered or
minimised, takes the keys although the other program keeps the focus, and copies the slot
chosen by its number, by Enter or by a click exactly as the copy button does (spaces trimmed,
CR LF and NUL kept); Escape closes it and leaves the clipboard alone. The key is bound in
openbox, and in a hot key daemon of its own that holds the keyboard for as long as the key
is down, repeating its command; one menu opens all the same. A screen reader finds a menu of
named items. Under mutter, xfwm4, kwin, icewm and fluxbox the command's menu works the
same.

Runs itself inside its own D-Bus session, which the accessibility bus, the program and this
script's AT-SPI client share."""

import os
import subprocess
import sys
import threading
import time

import atspi
import harness
from harness import check

bus = atspi.inside_bus()
binary, artifacts = sys.argv[-2], sys.argv[-1]

# The slots the tests fill, and what the menu copies of them.
SLOTS = {1: b"first", 3: b"  a\r\nb\0c \r\n  ", 12: b"twelve", 15: b"\tfifteen "}
COPIED = {1: b"first", 3: b"a\r\nb\0c \r\n", 12: b"twelve", 15: b"\tfifteen"}
BINDING = "ctrl+alt+m"
# The menu's window, as it names itself.
MENU = "Copy an entry to the clipboard"


class HotKeyDaemon:
    """Another program that binds a key: it grabs ctrl+alt+j on the root window and runs a
    command at each press. The X server gives it the whole keyboard from the press until the
    key is released, and repeats the press while the key is held."""

    def __init__(self, display_name, command, env):
        from Xlib import X, XK, display
        self.d = display.Display(display_name)
        root = self.d.screen().root
        code = self.d.keysym_to_keycode(XK.string_to_keysym("j"))
        root.grab_key(code, X.ControlMask | X.Mod1Mask, False, X.GrabModeAsync,
                      X.GrabModeAsync)
        self.d.sync()
        self.presses = 0
        self.commands = []
        thread = threading.Thread(target=self._run, args=(command, env, X.KeyPress),
                                  daemon=True)
        thread.start()

    def _run(self, command, env, key_press):
        try:
            while True:
                if self.d.next_event().type == key_press:
                    self.presses += 1
                    self.commands.append(subprocess.Popen(
                        command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE))
        except Exception:
            return  # the X server has gone at the session's end

    def close(self):
        self.d.close()


def keyboard_grabbed(s):
    """Whether a program holds the keyboard: another one cannot have it now."""
    from Xlib import X, display
    d = display.Display(s.display)
    try:
        status = d.screen().root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync,
                                               X.CurrentTime)
        if status == X.GrabSuccess:
            d.ungrab_keyboard(X.CurrentTime)
        d.sync()
        return status == X.AlreadyGrabbed
    finally:
        d.close()


def openbox_config():
    """A configuration folder in which openbox runs `stashbay menu` on BINDING."""
    folder = os.path.join(artifacts, "menu-config")
    os.makedirs(os.path.join(folder, "openbox"), exist_ok=True)
    with open(os.path.join(folder, "openbox", "rc.xml"), "w") as rc:
        rc.write("""<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="C-A-m"><action name="Execute"><command>%s menu</command></action></keybind>
  </keyboard>
</openbox_config>
""" % os.path.abspath(binary))
    return folder


def menus(s):
    """The program's menus of slots on screen."""
    return s.windows(MENU)


def wait_menu(s, what, command=None):
    """The menu's window, once it shows; the test fails at once, saying why, where the
    command that was to open it has ended instead."""
    def shown():
        if command is not None and command.poll() is not None:
            out, err = command.communicate()
            harness.fail("%s: the command ended with status %d and no menu: %r"
                         % (what, command.returncode, err))
        return menus(s)
    return harness.wait_until(shown, what="the menu (%s)" % what)[0]


def wait_closed(s, what):
    harness.wait_until(lambda: not menus(s), what="the menu to close (%s)" % what)


def on_top(s):
    """The top window of the screen's stacking order."""
    tree = s._run(["xwininfo", "-root", "-children"]).stdout.decode().splitlines()
    children = [line.split()[0] for line in tree if line.strip().startswith("0x")]
    return int(children[0], 16) if children else None


def item_point(s, menu, slot):
    """The middle of a slot's item: the fifteen items share the menu's height."""
    g = s.geometry(menu)
    return g["x"] + g["width"] // 2, g["y"] + int((slot - 0.5) * g["height"] / 15)


def fill(s):
    for slot, text in SLOTS.items():
        s.clip_set(text)
        r = s.command("store", slot)
        check(r.returncode == 0, "slot %d stored by the command" % slot)


def clipboard_is(s, owner, slot, how):
    """The clipboard holds what the copy button would have put there of `slot`; the other
    program that held it before has lost it."""
    harness.wait_until(lambda: owner.poll() is not None, what="%s: the copy" % how)
    got = s.clip_get()
    check(got == COPIED[slot], "%s: the clipboard holds slot %d exactly (%r)" % (how, slot, got))


def keep_above(s, wid):
    """Asks the window manager to keep a window above others (_NET_WM_STATE_ABOVE), as a
    user does with a window of another program's."""
    from Xlib import X, display
    from Xlib.protocol import event
    d = display.Display(s.display)
    try:
        root = d.screen().root
        state, above = d.intern_atom("_NET_WM_STATE"), d.intern_atom("_NET_WM_STATE_ABOVE")
        message = event.ClientMessage(window=d.create_resource_object("window", wid),
                                      client_type=state, data=(32, [1, above, 0, 1, 0]))
        root.send_event(message, event_mask=X.SubstructureRedirectMask
                        | X.SubstructureNotifyMask)
        d.sync()
    finally:
        d.close()


def another_program(s, over):
    """Another program's window, kept above others and covering the geometry `over`, with the
    focus."""
    other = subprocess.Popen(
        ["xmessage", "-title", "Another application", "-geometry",
         "%dx%d+%d+%d" % (over["width"] + 200, over["height"] + 200, over["x"] - 100,
                          over["y"] - 100), "another application"],
        env=s.env, stderr=subprocess.DEVNULL)
    s._owners.append(other)
    wid = s.find_window("Another application")
    keep_above(s, wid)
    harness.wait_until(lambda: "ABOVE" in s.net_wm_state(wid), what="the other program above")
    s.xdotool("windowactivate", "--sync", wid)
    harness.wait_until(lambda: s.active_window() == wid, what="the other program's focus")
    return wid


def keys_and_mouse(s):
    s.start()
    main = s.find_window("Stashbay")
    harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                       what="the program to answer on the bus")
    fill(s)
    other = another_program(s, s.geometry(main))

    # ---------------------------------------------------------------- covered, by its number
    owner = s.clip_set(b"unrelated")
    pointer = (640, 420)
    s.xdotool("mousemove", "--sync", *pointer)
    s.key(BINDING)
    menu = wait_menu(s, "openbox's key binding")
    g = s.geometry(menu)
    check((g["x"], g["y"]) == pointer, "the menu opens at the pointer (%d, %d)" % (g["x"], g["y"]))
    check(on_top(s) == menu, "above every window")
    s.still_screenshot("menu-covered")
    check(s.active_window() == other, "the other program keeps the focus")
    s.key("3")
    wait_closed(s, "a digit")
    clipboard_is(s, owner, 3, "key binding, 3")
    check(s.active_window() == other, "the other program has the focus to paste into")

    # Up, Down, Enter; and two digits.
    for keys, slot in ((["Down", "Down", "Up", "Return"], 3), (["1", "2"], 12),
                       (["1", "Return"], 1), (["Down", "Down", "Down", "Return"], 15)):
        owner = s.clip_set(b"unrelated")
        s.key(BINDING)
        wait_menu(s, " ".join(keys))
        s.key(*keys)
        wait_closed(s, " ".join(keys))
        clipboard_is(s, owner, slot, "keys %s" % " ".join(keys))

    # ---------------------------------------------------------------- Escape
    owner = s.clip_set(b"unrelated")
    command = s.command_async("menu")
    wait_menu(s, "the command", command)
    s.key("Escape")
    wait_closed(s, "Escape")
    out, err = command.communicate(timeout=20)
    check(command.returncode == 0 and out == b"" and err == b"",
          "Escape: the command ends with status 0, silent (%d, %r)" % (command.returncode, err))
    check(owner.poll() is None and s.clip_get() == b"unrelated",
          "Escape leaves the clipboard to the other program")

    # ---------------------------------------------------------------- minimised, by the mouse
    s.xdotool("windowminimize", "--sync", main)
    harness.wait_until(lambda: "HIDDEN" in s.net_wm_state(main), what="the window minimised")
    owner = s.clip_set(b"unrelated")
    s.xdotool("mousemove", "--sync", 300, 200)
    command = s.command_async("menu")
    menu = wait_menu(s, "minimised", command)
    s.still_screenshot("menu-minimised")
    s.click(*item_point(s, menu, 2))
    s.answers(menu)
    check(menus(s) == [menu] and owner.poll() is None,
          "a click on an empty slot's item copies nothing, and the menu stays")
    s.click(*item_point(s, menu, 12))
    wait_closed(s, "a click")
    clipboard_is(s, owner, 12, "minimised, a click")
    out, err = command.communicate(timeout=20)
    check(command.returncode == 0 and err == b"", "the command ends with status 0")
    check("HIDDEN" in s.net_wm_state(main), "the window stays minimised")

    # A click elsewhere closes the menu.
    owner = s.clip_set(b"unrelated")
    s.xdotool("mousemove", "--sync", 300, 200)
    s.key(BINDING)
    menu = wait_menu(s, "to click elsewhere")
    g = s.geometry(menu)
    s.click(g["x"] + g["width"] + 50, g["y"] + 50)
    wait_closed(s, "a click elsewhere")
    check(owner.poll() is None, "a click elsewhere copies nothing")

    # ---------------------------------------------------------------- the focus moves
    # The menu opens while Stashbay's own window has the focus, and another program (a
    # window manager, a new window's program) moves the focus away while it is open: the
    # program hears that it is no longer the active one, which closes Qt's popups. The menu
    # keeps the keyboard, and stays.
    owner = s.clip_set(b"unrelated")
    s.xdotool("windowmap", "--sync", main)
    s.xdotool("windowactivate", "--sync", main)
    harness.wait_until(lambda: s.active_window() == main, what="Stashbay's window active")
    command = s.command_async("menu")
    menu = wait_menu(s, "before the focus moves", command)
    harness.wait_until(lambda: keyboard_grabbed(s), what="the menu to take the keyboard")
    s.xdotool("windowfocus", "--sync", other)
    # Qt waits 400 ms for the focus to come back before it takes its loss: the pause is
    # past that wait, and the ping after it sees the loss handled.
    time.sleep(0.5)
    s.answers(menu)
    check(menus(s) == [menu] and command.poll() is None,
          "the focus moved elsewhere while the menu is open: it stays open")
    s.key("1", "2")
    wait_closed(s, "1 2 after the focus moved")
    clipboard_is(s, owner, 12, "after the focus moved, 1 2")
    command.communicate(timeout=20)

    # ---------------------------------------------------------------- a key held down
    daemon = HotKeyDaemon(s.display, [s.binary, "menu"], s.env)
    try:
        owner = s.clip_set(b"unrelated")
        s.xdotool("windowactivate", "--sync", other)
        s.xdotool("mousemove", "--sync", 500, 300)
        s.xdotool("keydown", "ctrl+alt+j")
        wait_menu(s, "the hot key daemon")
        # While the key is down the daemon has the keyboard: the menu takes it once the key
        # is released. The user holds it for a second.
        time.sleep(1.0)
        s.xdotool("keyup", "ctrl+alt+j")
        harness.wait_until(lambda: keyboard_grabbed(s), what="the menu to take the keyboard")
        s.key("1", "5")
        wait_closed(s, "the hot key daemon's 15")
        clipboard_is(s, owner, 15, "a key held down in a hot key daemon, then 1 5")
        # Each command the held key started has ended, or has opened a second menu.
        harness.wait_until(lambda: menus(s) or all(c.poll() is not None
                                                   for c in daemon.commands),
                           what="the hot key daemon's commands to end")
        check(not menus(s), "no second menu after the choice (%d presses)" % daemon.presses)
        opened = [c for c in daemon.commands if c.wait(timeout=20) == 0]
        check(len(opened) == 1, "of %d commands one opened the menu, the others were told it "
              "was open" % len(daemon.commands))
    finally:
        daemon.close()
    check(s.proc.poll() is None, "the program runs on")


def other_window_managers():
    """The same menu under the other window managers, opened by the command while another
    program has the focus: none of them is asked anything, so each leaves it alone."""
    for wm in ("mutter", "xfwm4", "kwin_x11", "icewm", "fluxbox"):
        with harness.Session(binary, artifacts, wm=wm, bus=True) as s:
            s.start()
            main = s.find_window("Stashbay")
            harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                               what="the program to answer on the bus")
            s.clip_set(SLOTS[3])
            s.command("store", 3)
            other = another_program(s, s.geometry(main))
            owner = s.clip_set(b"unrelated")
            s.xdotool("mousemove", "--sync", 600, 500)
            command = s.command_async("menu")
            menu = wait_menu(s, wm, command)
            check(on_top(s) == menu, "%s: the menu is above every window" % wm)
            harness.wait_until(lambda: keyboard_grabbed(s), what="%s: the keyboard" % wm)
            s.key("3")
            wait_closed(s, wm)
            clipboard_is(s, owner, 3, "%s: 3" % wm)
            command.communicate(timeout=20)
            check(command.returncode == 0 and s.active_window() == other,
                  "%s: the command ends with status 0, the other program keeps the focus" % wm)


def screen_reader(s):
    """A screen reader hears of the menu as a popup's do, by the focus of its items: a popup
    is no child of the application's accessible."""
    app = atspi.start(s)
    s.find_window("Stashbay")
    harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                       what="the program to answer on the bus")
    fill(s)
    import pyatspi
    from gi.repository import GLib
    focused = []

    def heard(event):
        if event.detail1 and event.source is not None:
            focused.append(event.source)
    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")

    def heard_item(name_part):
        GLib.MainContext.default().iteration(False)
        return [a for a in focused if a.getRoleName() == "menu item" and name_part in a.name]
    s.xdotool("mousemove", "--sync", 300, 200)
    command = s.command_async("menu")
    wait_menu(s, "for a screen reader", command)
    s.key("Down")
    item = harness.wait_until(lambda: heard_item("Untitled"), interval=0.05,
                              what="the focus of a menu item on the accessibility bus")[-1]
    check(" 3 " in " %s " % item.name.replace("\u2007", " ") and "a\u21b5b" in item.name,
          "Down: the screen reader hears slot 3's item, its number, name and text (%r)"
          % item.name)
    menu = item.parent
    check(menu.getRoleName() == "popup menu" and menu.name == MENU,
          "in a popup menu called %r (%s)" % (menu.name, menu.getRoleName()))
    items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    check(len(items) == 15 and all(i.getRoleName() == "menu item" for i in items),
          "with fifteen menu items")
    check("12" in items[11].name and "twelve" in items[11].name,
          "each says its slot (%r)" % items[11].name)
    check(not atspi.has(items[1], "ENABLED") and atspi.has(items[2], "ENABLED"),
          "an empty slot's item is disabled, one in use enabled")
    s.key("Escape")
    wait_closed(s, "a screen reader's Escape")
    command.communicate(timeout=20)
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:focused")


def main():
    env = dict(bus, XDG_CONFIG_HOME=openbox_config())
    with harness.Session(binary, artifacts, wm=True, bus=True, env=env) as s:
        keys_and_mouse(s)
    other_window_managers()
    with harness.Session(binary, artifacts, wm=True, env=bus) as s:
        try:
            screen_reader(s)
        finally:
            atspi.stop()


if __name__ == "__main__":
    main()
