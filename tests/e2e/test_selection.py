# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The viewer's text box and X11's other selection and drops, for real (Xvfb, xclip as the
other application, xdotool as the user, a scripted drag source): what is selected with keys
or the mouse is what `xclip -o -selection primary` reads, exactly, and PRIMARY goes when
nothing is selected or the viewer closes; a middle click pastes another program's PRIMARY at
the pointer, exactly, and the box's own selection too; a drop keeps a final NUL, and a source that offers only
text/plain;charset=utf-8 is taken. Screenshots of a selection and of the box after a drop."""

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

    def primary():
        return s.clip_get(selection="primary", timeout=5)

    def primary_becomes(expected):
        """PRIMARY as another program reads it, once it is `expected` (None: no owner, or a
        test of what is read); what it is after a while otherwise. The program takes and
        gives up PRIMARY on a thread of its own, a moment after the selection changes."""
        deadline = time.monotonic() + 5 * harness.PATIENCE
        got = primary()
        while (not expected(got) if callable(expected) else got != expected) \
                and time.monotonic() < deadline:
            time.sleep(0.05)
            got = primary()
        return got

    def box_text():
        """The whole box as another program reads it after Ctrl+A, Ctrl+C."""
        owner = s.clip_set(b"before")
        owner.kill()
        s.key("ctrl+a", "ctrl+c")
        return harness.wait_until(lambda: (lambda got: got if got != b"before" else None)(
            s.clip_get()), what="the copy on the clipboard")

    # Selected by keys: the selection, exactly, with its NUL, CR LF, lone CR and U+2028.
    data = "a\0b\r\nc\rd\u2028e \u00e9".encode()
    store(1, data)
    viewer = open_viewer(1)
    s.key("ctrl+a")
    got = primary_becomes(data)
    check(got == data, "Ctrl+A: xclip -o -selection primary gives exactly %r (%r)" % (data, got))
    s.key("ctrl+Home", "shift+Right", "shift+Right", "shift+Right", "shift+Right")
    got = primary_becomes(b"a\0b\r\n")
    check(got == b"a\0b\r\n", "Shift+Right four times: PRIMARY is a NUL b CR LF (%r)" % got)
    s.key("Right")
    got = primary_becomes(None)
    check(got is None, "nothing selected: PRIMARY has no owner (%r)" % got)
    close(viewer)

    # Selected with the mouse: a double-click on a word, then a drag over two lines.
    store(2, b"alpha beta gamma\r\nsecond line")
    viewer = open_viewer(2)
    g = s.geometry(viewer)
    word = (g["x"] + 46, g["y"] + 55)  # "beta" on the first line, in the forms' face
    s.xdotool("mousemove", *word)
    s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    got = primary_becomes(b"beta")
    check(got == b"beta", "a double-clicked word is PRIMARY (%r)" % got)
    time.sleep(0.6)  # past the triple-click interval
    s.xdotool("mousemove", g["x"] + 3, word[1])
    s.xdotool("mousedown", "1")
    s.xdotool("mousemove", g["x"] + 200, word[1] + 40)
    s.xdotool("mouseup", "1")
    got = primary_becomes(
        lambda got: got is not None and got.startswith(b"alpha beta gamma\r\nsec"))
    s.still_screenshot("selection-dragged", viewer)
    check(got is not None and got.startswith(b"alpha beta gamma\r\nsec"),
          "a selection dragged over two lines is PRIMARY (%r)" % got)
    # The viewer closes with a selection: PRIMARY goes with it.
    close(viewer)
    got = primary_becomes(None)
    check(got is None, "the viewer closed: PRIMARY has no owner (%r)" % got)

    # A middle click pastes another program's PRIMARY at the pointer, exactly.
    store(3, b"alpha beta")
    viewer = open_viewer(3)
    theirs = b"[x\0y\r\nz\r]"
    owner = s.clip_set(theirs, selection="primary")
    g = s.geometry(viewer)
    s.xdotool("mousemove", g["x"] + 46, g["y"] + 55)  # inside "beta"
    s.xdotool("click", "2")
    # The paste reads PRIMARY while the window holds back the user's input: the keys that
    # box_text() sends come after it.
    got = box_text()
    at = got.find(theirs)
    check(6 < at < 10 and got.replace(theirs, b"", 1) == b"alpha beta",
          "a middle click inserts another program's PRIMARY exactly at the pointer (%r)" % got)
    owner.kill()
    close(viewer)

    # A middle click pastes the box's own selection as well: a word copied to the line's end.
    s.click(*s.tab_point(2))
    store(6, b"alpha\0 beta")
    viewer = open_viewer(6)
    g = s.geometry(viewer)
    s.xdotool("mousemove", g["x"] + 20, g["y"] + 55)  # "alpha"
    s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    primary_becomes(b"alpha")
    time.sleep(0.6)  # past the triple-click interval
    s.xdotool("mousemove", g["x"] + 250, g["y"] + 55)  # past the line's end
    s.xdotool("click", "2")
    got = box_text()  # the box's own selection is pasted without a read
    check(got == b"alpha\0 betaalpha",
          "a middle click pastes the box's own selection at the pointer (%r)" % got)
    close(viewer)

    # Drops from another program: a final NUL stays; UTF-8 named with its encoding alone is
    # taken. Each into an empty slot's viewer, read back from the box.
    for slot, name, sent, types in (
            (7, "UTF8_STRING and STRING, a final NUL", b"ends in NUL\0",
             ["UTF8_STRING", "STRING"]),
            (8, "text/plain;charset=utf-8 alone", "caf\u00e9 \0 CR LF\r\n".encode(),
             ["text/plain;charset=utf-8"])):
        viewer = open_viewer(slot)
        g = s.geometry(viewer)
        source = xclients.DragSource(s.display, sent, types)
        try:
            done = source.drop(viewer, g["x"] + 60, g["y"] + 60)
        finally:
            source.close()
        check(done is True, "%s: the drop is taken (%r)" % (name, done))
        got = box_text()
        check(got == sent, "%s: the box holds exactly %r (%r)" % (name, sent, got))
        if slot == 7:
            s.screenshot("selection-dropped", viewer)
        close(viewer)
