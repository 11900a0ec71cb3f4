# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Store and copy in the Windows program under Wine, against another Windows program (wclip)
that sets and reads CF_UNICODETEXT exactly: texts kept to the code unit, the overwrite
confirmation, a clipboard another program holds open, and one row through Wine's bridge to an
X11 program (xclip)."""

import subprocess
import time

import winharness
from winharness import check, fail, wait_until

exe, wclip, prefix, artifacts = winharness.main_args()

# The overwrite confirmation's buttons, relative to its client area (twips).
ABORT = (120 + 1215 // 2, 720 + 375 // 2)
YES = (1560 + 1215 // 2, 720 + 375 // 2)


def trimmed(text):
    return text.strip(" ")


def big_text(units):
    """Lines with CR LF, a lone CR now and then, characters outside Latin-1 and a character
    outside the BMP; about `units` UTF-16 code units long, spaces at both ends."""
    line = "Zeile %07d: gr\u00fc\u00dfe \u05e9\u05dc\u05d5\u05dd \U0001F600\tend\r\n"
    parts, size, n = [], 0, 0
    while size < units:
        part = line % n
        if n % 7 == 3:
            part = part.replace("\r\n", "\r")
        parts.append(part)
        size += len(winharness.utf16(part)) // 2
        n += 1
    return "  " + "".join(parts) + " "


with winharness.WineSession(exe, wclip, prefix, artifacts) as s:
    s.start()
    main = s.main_window()
    check(wait_until(lambda: s.topmost(main), timeout=30, what="the main window topmost"),
          "the main window is topmost (_NET_WM_STATE_ABOVE)")

    def store(slot):
        s.click(*s.slot(main, slot, "store"))

    def copy_back(slot):
        """Copies the slot; returns the CF_UNICODETEXT block another program then reads."""
        before = s.sequence()
        s.click(*s.slot(main, slot, "copy"))
        wait_until(lambda: s.sequence() != before, timeout=120,
                   what="the copy to reach the clipboard")
        # The program clears and then sets: wait for the text itself.
        return wait_until(lambda: s.clipboard_block(), timeout=120, what="a text on the clipboard")

    def page(number):
        s.click(*s.tab(main, number))

    def dialog():
        return s.new_window({main}, "the overwrite confirmation")

    def press_in(wid, point):
        g = s.geometry(wid)
        s.click(g["x"] + point[0] // 15, g["y"] + point[1] // 15)

    # ------------------------------------------------------------------ texts kept exactly
    samples = [
        ("CR LF, lone CR, lone LF", "one\r\ntwo\rthree\nfour\r"),
        ("spaces and a tab around", "   \tabc def \r\n  "),
        ("U+2028, U+2029, no-break space, emoji, right to left, an unpaired surrogate",
         "a\u2028b\u2029c\u00a0d \U0001F600 \u05e9\u05dc\u05d5\u05dd \ud800x"),
        ("10 MB", big_text(5 * 1024 * 1024)),
    ]
    for slot, (what, text) in enumerate(samples, start=1):
        s.put_text(text)
        started = time.monotonic()
        store(slot)
        block = copy_back(slot)
        check(block == trimmed(text) + "\0",
              "%s: stored and copied back to the code unit, trimmed of spaces only "
              "(%d of %d units, %.2f s)" % (what, len(block) - 1, len(trimmed(text)),
                                           time.monotonic() - started))
    # A NUL ends a CF_UNICODETEXT text for every Windows program that reads it.
    s.put_text("before\0after")
    store(5)
    check(copy_back(5) == "before\0", "NUL: the text up to the NUL is stored and copied back")
    check(not s.windows("Error!"), "no message for any text")
    s.screenshot("win-main-five-slots", main)

    # ------------------------------------------------------------------ the confirmation
    s.put_text("replacement")
    store(1)
    confirm = dialog()
    check(s.topmost(confirm), "the confirmation is topmost")
    g = s.geometry(confirm)
    check((g["width"], g["height"]) == (192, 78),
          "the confirmation's client area is 2880 x 1170 twips (%s)" % g)
    s.screenshot("win-confirmation", confirm)
    press_in(confirm, ABORT)
    wait_until(lambda: confirm not in s.windows("Stashbay"), what="the confirmation to close")
    check(copy_back(1) == trimmed(samples[0][1]) + "\0", "Abort keeps the slot's text")
    s.put_text("replacement")
    store(1)
    press_in(dialog(), YES)
    wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the confirmation to close")
    check(copy_back(1) == "replacement\0", "Yes replaces the slot's text")

    # ------------------------------------------------------------------ a clipboard held open
    page(2)
    s.put_text("never read")
    release = s.hold_clipboard()
    store(6)  # empty
    box = s.find_window("Error!", timeout=30)
    check(s.topmost(box), "the message is topmost")
    shot = s.screenshot("win-store-held", box)
    # The exclamation icon is a yellow triangle: the box shows yellow only there.
    yellow = subprocess.run(
        ["convert", shot, "-fuzz", "25%", "-fill", "black", "+opaque", "#ffd700", "-fill",
         "white", "-opaque", "#ffd700", "-format", "%[fx:mean*w*h]", "info:"],
        capture_output=True, text=True).stdout
    check(float(yellow or 0) > 50, "the message shows the exclamation icon (%s yellow pixels)"
          % yellow)
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!", timeout=30)

    # Yes on an occupied slot reads the clipboard too, and keeps the dialog for another try.
    page(1)
    store(2)
    confirm = dialog()
    press_in(confirm, YES)
    box = s.find_window("Error!", timeout=30)
    s.screenshot("win-yes-held", box)
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!", timeout=30)
    check(confirm in s.windows("Stashbay"), "the confirmation stays open after the failure")
    press_in(confirm, ABORT)
    wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the confirmation to close")

    # The copy cannot clear a clipboard held open: it says so, and changes no slot and
    # nothing on the clipboard.
    sequence = s.sequence()
    s.click(*s.slot(main, 3, "copy"))
    box = s.find_window("Error!", timeout=30)
    s.screenshot("win-copy-held", box)
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!", timeout=30)
    check(s.sequence() == sequence, "the held clipboard is unchanged by the copy")
    release()

    check(copy_back(2) == trimmed(samples[1][1]) + "\0", "slot 2 kept its text")
    page(2)
    check(copy_back(6) == "\0", "slot 6 is still empty: its copy puts the empty text")
    page(1)
    check(copy_back(3) == trimmed(samples[2][1]) + "\0", "slot 3 kept its text")
    # A copy that works shows nothing.
    check(not s.windows("Error!") and s.windows("Stashbay") == [main],
          "a copy that works shows nothing")

    # ------------------------------------------------------------------ an X11 program
    owner = s.clip_set("from X11\nline two \u00fc\u2028end".encode())
    page(2)

    def outcome():
        if owner.poll() is not None:
            return "copied"
        return "message" if s.windows("Error!") else None

    # Wine's bridge holds the Windows clipboard open while it reads an X11 program's text for
    # someone: a store in that moment shows the usual message and leaves the slot empty, as on
    # Windows when another program holds the clipboard. Then the message is answered and the
    # store tried again.
    for attempt in range(5):
        store(7)
        s.click(*s.slot(main, 7, "copy"))
        got = wait_until(outcome, timeout=120, what="xclip to lose the clipboard to the program")
        if got == "copied":
            break
        s.screenshot("win-x11-store-message-%d" % attempt, s.windows("Error!")[0])
        s.key("Return")
        s.gone("Error!", timeout=30)
    else:
        fail("the store of an X11 program's text kept meeting a held clipboard")
    got = wait_until(lambda: s.clip_get(), timeout=60, what="the text for xclip")
    check(got == "from X11\nline two \u00fc\u2028end".encode(),
          "an X11 program's text comes back to it through Wine's bridge (%r)" % got)

    # ------------------------------------------------------------------ 100 MB
    page(1)
    big = big_text(50 * 1024 * 1024)
    s.put_text(big)
    started = time.monotonic()
    store(4)
    press_in(dialog(), YES)
    wait_until(lambda: len(s.windows("Stashbay")) == 1, timeout=300,
               what="the confirmation to close")
    block = copy_back(4)
    check(block == trimmed(big) + "\0",
          "100 MB (UTF-16) replaced through Yes and copied back exactly (%d units, %.1f s)"
          % (len(block) - 1, time.monotonic() - started))
    del big, block

    check(s.proc.poll() is None, "the program runs on")
