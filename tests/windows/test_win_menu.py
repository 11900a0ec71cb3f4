# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""`stashbay menu` from the Windows command line, under Wine: the menu of slots opens at the
mouse pointer, topmost; the slot's number copies it as the copy button does (spaces trimmed,
CR LF and tabs kept, as CF_UNICODETEXT); Escape leaves the clipboard alone. With Stashbay's
window minimised and another program (Notepad) in use, a click copies a slot and an empty
slot's item copies nothing. The command ends with status 0 each time.

Wine hands the keys to a Windows program through the X window that has the focus, whatever
the program in the foreground: with Notepad's X window focused, the keys go to Notepad even
while the menu is the foreground window, so the keys are tried with Stashbay's window
focused and the mouse with Notepad's."""

import os
import subprocess

import winharness
from winharness import check, wait_until

exe, wclip, prefix, artifacts = winharness.main_args()
com = os.path.join(os.path.dirname(os.path.abspath(exe)), "stashbay.com")
MENU = "Copy an entry to the clipboard"  # the menu's window, as it names itself
SLOTS = {3: "  a\r\nb\tc  ", 12: "twelve"}
COPIED = {3: "a\r\nb\tc", 12: "twelve"}


with winharness.WineSession(exe, wclip, prefix, artifacts) as s:

    def command(*args, timeout=120):
        return subprocess.run(["wine", com] + [str(a) for a in args], env=s.env,
                              capture_output=True, timeout=timeout)

    def menu_windows():
        return s.win32_windows(title=MENU)

    def open_menu(what):
        """`stashbay menu`, not waited for; its process and the menu's window once shown."""
        proc = subprocess.Popen(["wine", com, "menu"], env=s.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)
        s._owners.append(proc)

        def shown():
            if proc.poll() is not None:
                winharness.fail("%s: the command ended with status %d and no menu: %r"
                                % (what, proc.returncode, proc.stderr.read()))
            return menu_windows()
        return proc, wait_until(shown, timeout=60, what="the menu (%s)" % what)[0]

    def closed(proc, what):
        wait_until(lambda: not menu_windows(), timeout=30, what="the menu to close (%s)" % what)
        out, err = proc.communicate(timeout=60)
        check(proc.returncode == 0 and out == b"",
              "%s: the command ends with status 0 (%d, %r)" % (what, proc.returncode, err))

    def item_point(menu, slot):
        """The middle of a slot's item: the fifteen items share the menu's height."""
        left, top, width, height = menu["outer"]
        return left + width // 2, top + int((slot - 0.5) * height / 15)

    s.start()
    main = s.main_window()
    wait_until(lambda: command("print", 1).returncode == 0, timeout=60,
               what="the program to answer its commands")
    for slot, text in SLOTS.items():
        s.put_text(text)
        check(command("store", slot).returncode == 0, "slot %d stored by the command" % slot)

    # ---------------------------------------------------------------- by its number
    # Under Wine the keys reach a Windows program through the X window that has the focus:
    # Stashbay's own here. (On Windows the menu takes the foreground from the program in use.)
    s.xdotool("windowactivate", "--sync", main)
    wait_until(lambda: s.active_window() == main, timeout=30, what="Stashbay's window active")
    s.put_text("unrelated")
    s.xdotool("mousemove", "--sync", 500, 400)
    proc, menu = open_menu("a digit")
    check(menu["topmost"], "the menu is topmost")
    check(abs(menu["outer"][0] - 500) <= 2 and abs(menu["outer"][1] - 400) <= 2,
          "the menu opens at the pointer (%r)" % (menu["outer"],))
    s.screenshot("win-menu")
    s.key("3")
    closed(proc, "3")
    got = s.clipboard_block()
    check(got == COPIED[3] + "\0", "3 copies slot 3 trimmed, CR LF and tab kept (%r)" % got)

    # ---------------------------------------------------------------- Escape
    s.put_text("unrelated")
    proc, menu = open_menu("Escape")
    s.key("Escape")
    closed(proc, "Escape")
    check(s.clipboard_block() == "unrelated\0", "Escape leaves the clipboard alone")

    # ---------------------------------------------------------------- minimised, by a click
    # Another Windows program in use, and Stashbay's window minimised.
    notepad = subprocess.Popen(["wine", "notepad"], env=s.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    s._owners.append(notepad)
    editor = s.settled_window("Untitled - Notepad", timeout=60)
    s.xdotool("windowminimize", main)
    wait_until(lambda: not s.windows("Stashbay"), timeout=30, what="the window minimised")
    s.xdotool("windowactivate", "--sync", editor)
    s.put_text("unrelated")
    proc, menu = open_menu("a click")
    s.screenshot("win-menu-minimised")
    s.click(*item_point(menu, 2))
    check(menu_windows() and s.clipboard_block() == "unrelated\0",
          "a click on an empty slot's item copies nothing, and the menu stays")
    s.click(*item_point(menu, 12))
    closed(proc, "a click on slot 12")
    got = s.clipboard_block()
    check(got == COPIED[12] + "\0", "minimised, a click copies slot 12 (%r)" % got)
    check(not s.windows("Stashbay"), "the window stays minimised")
    check(s.proc.poll() is None, "the program runs on")
