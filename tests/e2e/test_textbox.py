# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The viewer's text box keeps every code unit, for real (Xvfb, xclip as the other
application, xdotool as the user): a slot with mixed line breaks copied with Ctrl+A, Ctrl+C;
the same cut with Ctrl+X; another program's "p CR LF q CR r" pasted with Ctrl+V and written
back with Add New; NUL, U+2028 and a no-break space both ways; a word dragged with the mouse
within the box; a triple-click that copies its paragraph with the CR LF after it. Screenshots of the box with controls, scripts in both
directions, and a long single line."""

import sys
import time

import harness
import xclients
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]

with harness.Session(binary, artifacts, wm=True) as s:
    s.start()
    main = s.find_window("Stashbay")

    store = s.store_from_clipboard
    close = s.close_viewer

    def open_viewer(slot):
        return s.open_viewer(main, slot)

    def copied_by(keys):
        """What another program reads after the user's keys put a selection on the clipboard
        (an owner that quits first, so that the program's own answer is read)."""
        owner = s.clip_set(b"before")
        owner.kill()
        s.key(*keys)
        return harness.wait_until(lambda: (lambda got: got if got != b"before" else None)(
            s.clip_get()), what="the copy on the clipboard")

    def cut_leaves_empty(viewer):
        """Whether the box is empty after a cut: Ctrl+A, Ctrl+C then gives nothing new. A
        copy takes the clipboard before the key's handling ends: once the window answers a
        ping sent after the keys, any copy is on the clipboard."""
        owner = s.clip_set(b"marker")
        owner.kill()
        s.key("ctrl+a", "ctrl+c")
        if not s.answers(viewer):
            harness.fail("the viewer answers no ping after Ctrl+A, Ctrl+C")
        return s.clip_get() in (b"marker", None, b"")

    # The selection copied and cut by keys gives exactly the slot's bytes: slots 1 and 3.
    mixed = b"A\nB\r\nC"
    odd = "a\0b\u2028c\u00a0d \r".encode()  # NUL, U+2028, NBSP, a trailing space and CR
    for slot, name, data in ((1, "mixed line breaks", mixed), (3, "NUL, U+2028, NBSP", odd)):
        store(slot, data)
        viewer = open_viewer(slot)
        got = copied_by(["ctrl+a", "ctrl+c"])
        check(got == data, "%s: Ctrl+A, Ctrl+C gives exactly %r (%r)" % (name, data, got))
        if slot == 1:
            s.screenshot("textbox-mixed", viewer)
        got = copied_by(["ctrl+a", "ctrl+x"])
        check(got == data, "%s: Ctrl+A, Ctrl+X gives exactly %r (%r)" % (name, data, got))
        check(cut_leaves_empty(viewer), "%s: the cut leaves the box empty" % name)
        close(viewer)

    # Another program's text pasted into an empty slot and written back with Add New, read
    # back by the slot's copy button: slots 2 and 4.
    for slot, name, data in ((2, "p CR LF q CR r", b"p\r\nq\rr"),
                             (4, "NUL, U+2028, NBSP", "a\0b\u2028c\u00a0d".encode())):
        s.clip_set(data)
        viewer = open_viewer(slot)
        s.key("ctrl+v")
        s.key("alt+a")
        message = harness.wait_until(
            lambda: [w for w in s.windows("Stashbay") if w not in (main, viewer)],
            what="the message")
        s.xdotool("windowactivate", "--sync", message[0])
        s.key("Return")
        harness.wait_until(lambda: message[0] not in s.windows("Stashbay"),
                           what="the message to go")
        s.xdotool("windowactivate", "--sync", viewer)
        close(viewer)
        owner = s.clip_set(b"before")
        owner.kill()
        s.click(*s.slot_point(slot, "copy"))
        got = harness.wait_until(lambda: (lambda got: got if got != b"before" else None)(
            s.clip_get()), what="slot %d on the clipboard" % slot)
        check(got == data, "%s: Ctrl+V then Add New stores exactly %r (%r)" % (name, data, got))

    # What the box shows: control pictures, both directions, combining marks, a long line.
    shown = ("Tab\there, NUL\0 ESC\x1b[0m DEL\x7f\r\n"
             "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and \u0645\u0631\u062d\u0628\u0627"
             "\r\n\u65e5\u672c\u8a9e e\u0301 \U0001F600\r\n" + "word " * 400)
    store(5, shown.encode())
    viewer = open_viewer(5)
    s.screenshot("textbox-shapes", viewer)
    s.key("ctrl+End")
    s.screenshot("textbox-shapes-end", viewer)
    close(viewer)

    # A long single line (10 MB): opens, and Ctrl+End shows its end.
    line = ("0123456789abcdef " * (10 * 1024 * 1024 // 17)).encode()
    s.click(*s.tab_point(2))
    store(7, line)
    viewer = open_viewer(7)
    s.screenshot("textbox-long-line", viewer)
    s.key("ctrl+End")
    s.type("END")
    s.screenshot("textbox-long-line-end", viewer)
    got = copied_by(["shift+Home", "ctrl+c"])
    check(got.endswith(b"END") and len(got) < 200,
          "the last visual line of the long line ends with the typed text (%r)" % got[-40:])
    close(viewer)

    # A word dragged within the box: double-click it, drag it past the end of the line.
    store(6, b"alpha beta gamma")
    viewer = open_viewer(6)
    g = s.geometry(viewer)
    word = (g["x"] + 46, g["y"] + 55)  # "beta" on the first line, in the forms' face
    s.xdotool("mousemove", *word)
    s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(0.6)  # past the triple-click interval
    drags = xclients.OwnerWatch(s.display, "XdndSelection")
    s.xdotool("mousedown", "1")
    for dx in range(0, 80, 8):
        s.xdotool("mousemove", word[0] + dx, word[1] + 1)
    # The drag has begun once the program owns the drag's selection; the moves after it and
    # the release reach the drag in their order, and the keys after the drop.
    harness.wait_until(lambda: drags.owners(settle=0.02), what="the drag to begin")
    drags.close()
    s.xdotool("mousemove", g["x"] + 135, word[1])
    s.xdotool("mouseup", "1")
    s.answers(viewer)  # the drop is handled with the release
    s.still_screenshot("textbox-dragged", viewer)
    got = copied_by(["ctrl+a", "ctrl+c"])
    check(got != b"alpha beta gamma" and sorted(got) == sorted(b"alpha beta gamma")
          and got.endswith(b"beta"), "the dragged word moved to the line's end (%r)" % got)
    close(viewer)

    # A triple-click selects the paragraph with its line break, as the real pointer gives it.
    store(8, b"alpha beta\r\nsecond line\r\nthird")
    viewer = open_viewer(8)
    s.xdotool("mousemove", *word)
    s.xdotool("click", "--repeat", "3", "--delay", "80", "1")
    s.screenshot("textbox-triple-click", viewer)
    got = copied_by(["ctrl+c"])
    check(got == b"alpha beta\r\n",
          "a triple-click copies the first paragraph and its CR LF (%r)" % got)
    close(viewer)
