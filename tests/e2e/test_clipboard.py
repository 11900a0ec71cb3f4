# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Store and copy against another application (xclip) on a real X server: texts kept
exactly, pictures never taken for text, and an owner that stops answering reported as a
failure that leaves the slot as it was."""

import os
import signal
import sys
import time

import harness
import xclients
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]

# A 1 x 1 PNG: the other application offers only a picture.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8cf00000301010018dd8db40000"
    "000049454e44ae426082")

# Where the overwrite confirmation's buttons are, relative to its client area (twips).
ABORT = (120 + 1215 // 2, 720 + 375 // 2)
YES = (1560 + 1215 // 2, 720 + 375 // 2)


def ten_megabytes():
    line = "Zeile %07d: gr\u00fc\u00dfe \u05e9\u05dc\u05d5\u05dd \U0001F600\tend\r\n"
    parts = []
    size = 0
    n = 0
    while size < 10 * 1024 * 1024:
        part = (line % n).encode()
        if n % 7 == 3:
            part = part.replace(b"\r\n", b"\r")  # a lone CR now and then
        parts.append(part)
        size += len(part)
        n += 1
    return b"  " + b"".join(parts) + b" "


def strip_spaces(data):
    return data.strip(b" ")


with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    main = s.find_window("Stashbay")

    def store(slot):
        s.click(*s.slot_point(slot, "store"))

    def copy_back(slot):
        """Copies the slot and returns what another application then reads."""
        s.click(*s.slot_point(slot, "copy"))
        # Every xclip owner ends when it loses the clipboard to the program, which then
        # offers its own list of targets.
        harness.wait_until(lambda: all(o.poll() is not None for o in owners)
                           and b"MULTIPLE" in s.clip_targets(timeout=30),
                           timeout=30, what="the program to take the clipboard")
        return s.clip_get(timeout=60)

    def dialog():
        """The overwrite confirmation: the window titled Stashbay that is not the main one."""
        ids = harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w != main],
                                 what="the overwrite confirmation")
        return ids[0]

    def press_in(wid, point):
        g = s.geometry(wid)
        s.click(g["x"] + point[0] // 15, g["y"] + point[1] // 15)

    owners = []

    def offer(data, target="UTF8_STRING"):
        owner = s.clip_set(data, target)
        owners.append(owner)
        return owner

    # ------------------------------------------------------------------ texts kept exactly
    samples = [
        ("plain", b"abc"),
        ("spaces, tab and line breaks around", b"   \tabc def \r\n  "),
        ("CR LF and lone CR", b"one\r\ntwo\rthree\nfour\r"),
        ("NUL, no-break space, emoji, right to left",
         "a\x00b \u00a0c \U0001F600 \u05e9\u05dc\u05d5\u05dd".encode()),
        ("10 MB", ten_megabytes()),
    ]
    for slot, (what, data) in enumerate(samples, start=1):
        offer(data)
        started = time.monotonic()
        store(slot)
        back = copy_back(slot)
        check(back == strip_spaces(data),
              "%s: stored and copied back exactly, trimmed of spaces only (%d of %d bytes, "
              "%.2f s)" % (what, len(back or b""), len(strip_spaces(data)),
                           time.monotonic() - started))
    s.screenshot("clipboard-five-slots", main)
    check(not s.windows("Error!"), "no message for any text")

    # ------------------------------------------------------------------ one change of owner
    # A copy clears the clipboard, then sets its text: one change of owner, to the program,
    # so that no other program (a clipboard manager, XWayland's bridge) finds it empty.
    watch = xclients.OwnerWatch(s.display)
    offer(b"another program's")
    watch.owners()
    copy_back(1)
    over_other = watch.owners()
    copy_back(2)
    over_own = watch.owners()
    watch.close()
    check(len(over_other) == 1 and over_other[0] != 0,
          "a copy over another program's text: one change of owner, never none (%s)"
          % over_other)
    check(over_own == over_other, "a copy over the program's own text: the same (%s)" % over_own)

    # ------------------------------------------------------------------ a picture only
    s.xdotool("mousemove", "--sync", *s.tab_point(2))
    s.xdotool("click", 1)
    offer(PNG, "image/png")
    store(6)  # empty slot 6: stays empty, silently
    # The copy's click is taken once the store has ended, and its text on the clipboard shows
    # that it was: by then a message or a dialog of the store would be on the screen.
    check(copy_back(6) == b"", "the empty slot stays empty")
    check(not s.windows("Error!") and len(s.windows("Stashbay")) == 1,
          "a picture into an empty slot: no message, no dialog")
    check(b"image/png" not in s.clip_targets(), "copying the empty slot cleared the picture")

    offer(b"keep me")
    store(7)
    check(copy_back(7) == b"keep me", "slot 7 holds text")
    offer(PNG, "image/png")
    store(7)
    confirm = dialog()
    s.screenshot("clipboard-confirmation")
    g = s.geometry(confirm)
    check((g["width"], g["height"]) == (192, 78), "the dialog's client area is 2880 x 1170 twips")
    centre = (g["x"] + g["width"] // 2, g["y"] + g["height"] // 2)
    check(abs(centre[0] - 640) <= 2 and 0 < centre[1] - 512 <= 20,
          "the dialog with its caption bar is centred on the screen (client centre %s)" % (centre,))
    check("_NET_WM_STATE_ABOVE" in s.net_wm_state(confirm), "the dialog stays on top")
    # A drag by the caption bar leaves it where it is. The same drag moves a window that may
    # be moved, so the check sees the window manager carry drags out.
    def drag_caption(g):
        s.xdotool("mousemove", "--sync", g["x"] + 60, g["y"] - 8)
        s.xdotool("mousedown", 1)
        for step in range(1, 11):  # the window manager moves a window by motion, step by step
            s.xdotool("mousemove", "--sync", g["x"] + 60 + 10 * step, g["y"] - 8 + 8 * step)
        s.xdotool("mouseup", 1)

    movable = s.start_other(["xmessage", "-title", "Movable", "-geometry", "+300+600",
                             "a window that may be moved"])
    moving = s.find_window("Movable")
    before = s.geometry(moving)
    drag_caption(before)
    harness.wait_until(lambda: s.geometry(moving)["x"] != before["x"], timeout=5,
                       what="the drag to move a movable window",
                       passed="the same drag moves a window that may be moved")
    movable.kill()
    s.gone("Movable")
    s.xdotool("windowactivate", "--sync", confirm)
    drag_caption(g)
    # Once the program answers a ping sent after the drag, the window manager has carried it
    # out, as it did for the movable window.
    check(s.answers(confirm), "the dialog answers after the drag")
    harness.wait_until(lambda: (s.geometry(confirm)["x"], s.geometry(confirm)["y"])
                       == (g["x"], g["y"]), timeout=5, what="the dialog to stay in place",
                       passed="the dialog cannot be moved")
    press_in(confirm, YES)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the dialog to close")
    check(not s.windows("Error!"), "a picture at Yes: no message")
    check(copy_back(7) == b"", "a picture at Yes empties the slot")

    # ------------------------------------------------------------------ an owner that stopped
    s.xdotool("mousemove", "--sync", *s.tab_point(1))
    s.xdotool("click", 1)
    stopped = offer(b"never read")
    os.kill(stopped.pid, signal.SIGSTOP)
    store(1)  # slot 1 holds "abc"
    confirm = dialog()
    started = time.monotonic()
    press_in(confirm, YES)
    box = s.find_window("Error!", timeout=20)
    waited = time.monotonic() - started
    check(waited < 4, "a stopped owner at Yes is reported after %.2f s" % waited)
    s.screenshot("clipboard-yes-failed")
    # The box's exclamation icon is the program's own art: no SVG icon engine is loaded for
    # it, so the package needs no Qt SVG.
    with open("/proc/%d/maps" % s.proc.pid) as maps:
        loaded = maps.read()
    check("libqsvgicon" not in loaded and "libQt6Svg" not in loaded,
          "the warning's icon needs no SVG icon engine")
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!")
    check(confirm in s.windows("Stashbay"), "the dialog stays open after the failure")
    press_in(confirm, ABORT)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the dialog to close")

    # Slot 8 is empty; its store reads the clipboard at once.
    s.xdotool("mousemove", "--sync", *s.tab_point(2))
    s.xdotool("click", 1)
    started = time.monotonic()
    store(8)
    box = s.find_window("Error!", timeout=20)
    waited = time.monotonic() - started
    check(waited < 4, "a stopped owner at store is reported after %.2f s" % waited)
    s.screenshot("clipboard-store-failed")
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!")
    os.kill(stopped.pid, signal.SIGKILL)

    check(copy_back(8) == b"", "slot 8 is still empty")
    s.xdotool("mousemove", "--sync", *s.tab_point(1))
    s.xdotool("click", 1)
    check(copy_back(1) == b"abc", "slot 1 still holds its text")

    # ------------------------------------------------------------------ 100 MB through Yes
    big = ten_megabytes() * 10
    offer(big)
    store(2)
    press_in(dialog(), YES)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, timeout=60,
                       what="the dialog to close")
    back = copy_back(2)
    check(back == strip_spaces(big), "100 MB replaced through Yes and copied back exactly "
          "(%d of %d bytes)" % (len(back or b""), len(strip_spaces(big))))
    check(not s.windows("Error!"), "no message for 100 MB")
    check(s.proc.poll() is None, "the program runs on")
