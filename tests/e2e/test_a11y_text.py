# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""A screen reader's questions to the viewer's text box that take a range, a rectangle or the
clipboard, asked through AT-SPI with any numbers, while the window manager pings the viewer:
every one answers at once and every ping within 100 ms. The extents of a short text agree
with its characters'; PasteText reads through the program's own bounded reader (a hostile
owner's transfer shows the progress and is cancelled, and the call answers false); and the
change events of a 100 MB text tell the true lengths.

Runs itself inside its own D-Bus session, which the accessibility bus, the program and this
script's AT-SPI client share."""

import sys
import threading
import time

import atspi
import harness
import xowners
from atspi import find, press
from harness import check

bus = atspi.inside_bus()
binary, artifacts = sys.argv[-2], sys.argv[-1]

INT_MAX = 2 ** 31 - 1
INT_MIN = -2 ** 31
CHUNK = 1 << 20


def open_viewer(s, app, slot, data):
    """Stores `data` in the empty slot `slot` (page 1) and opens it in the viewer; returns
    the viewer's window and its text box's Text interface."""
    s.clip_set(data)
    s.click(*s.slot_point(slot, "store"))
    entry = find(app, "text", "Entry %d" % slot)
    harness.wait_until(lambda: entry.queryText().characterCount > 0, timeout=60,
                       what="the store of %d bytes" % len(data))
    press(entry)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 2, what="the viewer to open")
    viewer = [w for w in s.windows("Stashbay") if w != s.main_wid][0]
    box = find(app, "text", "Entry text")
    text = box.queryText()
    harness.wait_until(lambda: text.characterCount == len(data.decode()), timeout=30,
                       what="the viewer's box to count the text")
    return viewer, box, text


def close_viewer(s):
    s.key("alt+f", "c")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the viewer to close")


def pinged(s, wid, call):
    """Runs `call` while the window is pinged; its result, how long it took and the worst
    ping in ms (a ping never answered counts as long as it waited)."""
    pinger = xowners.Pinger(s.display, wid)
    # Pinged before the call and answered after it: a few answers each side of it.
    harness.wait_until(lambda: len(pinger.latencies) >= 3, what="the first pings answered")
    started = time.monotonic()
    result = call()
    took = time.monotonic() - started
    answered = len(pinger.latencies)
    harness.wait_until(lambda: len(pinger.latencies) >= answered + 3,
                       what="pings answered after the call")
    pinger.stop()
    return result, took, pinger.worst(), pinger.unanswered


def progress_so_far(app):
    """The progress dialog's label once it tells how much has arrived."""
    import pyatspi
    try:
        return pyatspi.utils.findDescendant(
            app, lambda a: a is not None and a.getRoleName() == "label" and "so far" in a.name)
    except Exception:  # the tree can change under a search while windows open and close
        return None


def union(rects):
    rects = [r for r in rects if r[2] > 0 and r[3] > 0]
    left = min(r[0] for r in rects)
    top = min(r[1] for r in rects)
    right = max(r[0] + r[2] for r in rects)
    bottom = max(r[1] + r[3] for r in rects)
    return (left, top, right - left, bottom - top)


def bounded_ranges(box, x, y, width, height, coords, clip_x, clip_y):
    """GetBoundedRanges as (start, end, text) each; pyatspi's own call crashes on any answer
    that holds a range."""
    ranges = atspi.call(box, "Text", "GetBoundedRanges", "(iiiiuuu)",
                        (x, y, width, height, coords, clip_x, clip_y), "(a(iisv))")[0]
    return [(start, end, text) for start, end, text, _ in ranges]


def extents(text, start, end, coords):
    e = text.getRangeExtents(start, end, coords)
    return (e[0], e[1], e[2], e[3])


def character(text, offset, coords):
    e = text.getCharacterExtents(offset, coords)
    return (e[0], e[1], e[2], e[3])


def short_text(s, app):
    """A 31-character line: the range's extents are its characters', whatever numbers ask
    for the whole; the ranges in a rectangle follow its clipping."""
    import pyatspi
    line = "Screen readers ask for ranges."
    line += "!" * (31 - len(line))
    viewer, box, text = open_viewer(s, app, 1, line.encode())
    chars = [character(text, i, pyatspi.DESKTOP_COORDS) for i in range(len(line))]
    whole = union(chars)
    check(extents(text, 0, -1, pyatspi.DESKTOP_COORDS) == whole,
          "(0, -1): the union of the 31 characters' extents %s" % (whole,))
    (got, took, worst, unanswered) = pinged(
        s, viewer, lambda: extents(text, -1, INT_MAX, pyatspi.DESKTOP_COORDS))
    check(got == whole and took < 1 and worst < harness.freeze_bound() and unanswered == 0,
          "(-1, 2^31-1) on 31 characters: the same, in %.3f s, worst ping %.1f ms"
          % (took, worst))
    check(extents(text, 4, 9, pyatspi.DESKTOP_COORDS) == union(chars[4:9]),
          "(4, 9): the extents of characters 4 to 8")
    check(extents(text, 9, 4, pyatspi.DESKTOP_COORDS) == (-1, -1, 0, 0),
          "a range that ends before its start has no extents")
    window = extents(text, 0, -1, pyatspi.WINDOW_COORDS)
    check(window[2:] == whole[2:] and window[:2] != whole[:2],
          "in window coordinates: the same size, elsewhere (%s)" % (window,))

    # The rectangle from the middle of character 4 to the middle of character 8.
    x0 = chars[4][0] + chars[4][2] // 2
    x1 = chars[8][0] + chars[8][2] // 2
    y0, height = whole[1], whole[3]
    rows = [("no clipping", pyatspi.TEXT_CLIP_NONE, (4, 9)),
            ("clipped at the left", pyatspi.TEXT_CLIP_MIN, (5, 9)),
            ("clipped at the right", pyatspi.TEXT_CLIP_MAX, (4, 8)),
            ("clipped at both", pyatspi.TEXT_CLIP_BOTH, (5, 8))]
    for row, clip, (start, end) in rows:
        got = bounded_ranges(box, x0, y0, x1 - x0, height, pyatspi.DESKTOP_COORDS, clip,
                             pyatspi.TEXT_CLIP_NONE)
        check(got == [(start, end, line[start:end])],
              "bounded ranges, %s: %r" % (row, got))
    close_viewer(s)


def huge_text(s, app):
    """100 MB in one line of words: every question answers at once while pings do."""
    import pyatspi
    data = ("lorem ipsum dolor sit amet " * (100_000_000 // 27 + 1)).encode()
    viewer, box, text = open_viewer(s, app, 2, data)
    count = text.characterCount
    shown = extents(text, 0, 100_000, pyatspi.DESKTOP_COORDS)
    check(shown[2] > 0 and shown[3] > 0, "the lines on screen have extents %s" % (shown,))
    desktop = pyatspi.DESKTOP_COORDS
    window = pyatspi.WINDOW_COORDS
    clip_none, clip_both = pyatspi.TEXT_CLIP_NONE, pyatspi.TEXT_CLIP_BOTH
    rows = [
        ("GetRangeExtents(0, -1)", lambda: extents(text, 0, -1, desktop),
         lambda r: r == shown),
        ("GetRangeExtents(-1, 2^31-1)", lambda: extents(text, -1, INT_MAX, desktop),
         lambda r: r == shown),
        ("GetRangeExtents(-2^31, 2^31-1), window", lambda: extents(text, INT_MIN, INT_MAX,
                                                                    window),
         lambda r: r[2:] == shown[2:]),
        ("GetRangeExtents of a range far below the screen",
         lambda: extents(text, 50_000_000, 60_000_000, desktop), lambda r: r == (-1, -1, 0, 0)),
        ("GetCharacterExtents(2^31-1)", lambda: character(text, INT_MAX, desktop),
         lambda r: r[2] == 0),
        ("GetCharacterExtents(-2^31)", lambda: character(text, INT_MIN, window),
         lambda r: r[2] == 0),
        ("GetBoundedRanges(-2^30, -2^30, 2^31-1, 2^31-1)",
         lambda: bounded_ranges(box, -2 ** 30, -2 ** 30, INT_MAX, INT_MAX, desktop, clip_none,
                                clip_none),
         lambda r: len(r) > 5 and r[0][0] == 0 and r[-1][1] < 100_000
         and all(data[a:b].decode() == t for a, b, t in r)),
        ("GetBoundedRanges(0, 0, 2^31-1, 2^31-1), window, clipped",
         lambda: bounded_ranges(box, 0, 0, INT_MAX, INT_MAX, window, clip_both, clip_both),
         lambda r: len(r) > 5 and r[0][0] == 0),
        ("GetBoundedRanges(2^31-1, 2^31-1, 2^31-1, 2^31-1)",
         lambda: bounded_ranges(box, INT_MAX, INT_MAX, INT_MAX, INT_MAX, desktop, clip_none,
                                clip_none), lambda r: len(r) == 0),
        ("GetBoundedRanges(-2^31, -2^31, 2^31-1, 2^31-1), which ends left of the box",
         lambda: bounded_ranges(box, INT_MIN, INT_MIN, INT_MAX, INT_MAX, desktop, clip_none,
                                clip_none), lambda r: len(r) == 0),
        ("GetOffsetAtPoint(2^31-1, 2^31-1), window",
         lambda: text.getOffsetAtPoint(INT_MAX, INT_MAX, window), lambda r: r == -1),
        ("GetOffsetAtPoint(-2^31, -2^31)",
         lambda: text.getOffsetAtPoint(INT_MIN, INT_MIN, desktop), lambda r: r == -1),
        ("GetText(-5, 2^31-1)", lambda: text.getText(-5, INT_MAX),
         lambda r: len(r) == CHUNK and data[:CHUNK].decode() == r),
        ("GetText(2^31-1, -2^31)", lambda: text.getText(INT_MAX, INT_MIN), lambda r: r == ""),
        ("GetTextAtOffset(50,000,000, line)",
         lambda: text.getTextAtOffset(50_000_000, pyatspi.TEXT_BOUNDARY_LINE_START),
         lambda r: r[0] and r[1] <= 50_000_000 < r[2] and data[r[1]:r[2]].decode() == r[0]),
        # Last: the view goes there.
        ("SetCaretOffset(70,000,000)", lambda: text.setCaretOffset(70_000_000)
         and text.caretOffset, lambda r: r == 70_000_000),
    ]
    for row, call, expected in rows:
        result, took, worst, unanswered = pinged(s, viewer, call)
        print("figure: %s: answered in %.3f s, worst ping %.1f ms" % (row, took, worst),
              flush=True)
        check(expected(result), "%s answers %s" % (row, str(result)[:80]))
        check(worst < harness.freeze_bound() and unanswered == 0,
              "%s: every ping within %.0f ms" % (row, harness.freeze_bound()))
    check(text.characterCount == count, "the text is as it was")
    true_lengths(s, viewer, text, count)
    close_viewer(s)


def true_lengths(s, viewer, text, count):
    """Ctrl+A and a key replace the 100 MB: the delete event tells its true length and
    carries its first MiB; undo tells the true length of what comes back."""
    import pyatspi
    from gi.repository import GLib
    changes = []

    def listener(event):
        changes.append((event.type, event.detail1, event.detail2, len(event.any_data)))
    kinds = ("object:text-changed:delete", "object:text-changed:insert")
    for kind in kinds:
        pyatspi.Registry.registerEventListener(listener, kind)

    def events(n):
        while GLib.MainContext.default().iteration(False):
            pass
        return len(changes) >= n
    s.key("ctrl+a", "x")
    harness.wait_until(lambda: events(2), timeout=30, what="the delete and insert events")
    check(changes[:2] == [("object:text-changed:delete", 0, count, CHUNK),
                          ("object:text-changed:insert", 0, 1, 1)],
          "the typed key replaced %d characters, and the events say so: %s"
          % (count, changes[:2]))
    s.key("ctrl+z")
    harness.wait_until(lambda: events(4), timeout=30, what="the events of the undo")
    check(changes[2:4] == [("object:text-changed:delete", 0, 1, 1),
                           ("object:text-changed:insert", 0, count, CHUNK)],
          "undo brings back %d characters, and the insert event says so: %s"
          % (count, changes[2:4]))
    harness.wait_until(lambda: text.characterCount == count, what="the text back")
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(listener, kind)


def paste_text(s, app):
    """PasteText reads the clipboard through the program's reader: another program's text
    goes in exactly; an empty clipboard answers false; an endless owner's transfer shows the
    progress, which Cancel ends, while pings answer, and the call answers false."""
    viewer, box, text = open_viewer(s, app, 3, b"0123456789")
    editable = box.queryEditableText()
    s.clip_set("pasted \u00e9\r\n".encode())
    result, took, worst, unanswered = pinged(s, viewer, lambda: editable.pasteText(4))
    check(result is True and text.getText(0, -1) == "0123pasted \u00e9\r\n456789",
          "PasteText(4) inserts the clipboard's text exactly there (%r)" % text.getText(0, -1))
    before = text.getText(0, -1)
    s.clip_set(b"\x89PNG\r\n\x1a\n", target="image/png")
    check(editable.pasteText(0) is False and text.getText(0, -1) == before,
          "a clipboard with a picture alone: false, and nothing changes")

    # An owner that sends without end passes the ceiling; a slow one is cancelled.
    for behaviour, cancel in (("endless", False), ("slow", True)):
        owner = xowners.HostileOwner(s.display, behaviour, b"x" * 65536)
        answer = []
        pinger = xowners.Pinger(s.display, viewer)
        call = threading.Thread(target=lambda: answer.append(
            atspi.call(box, "EditableText", "PasteText", "(i)", (2,), "(b)", timeout=60)[0]))
        call.start()
        if cancel:
            progress = harness.wait_until(
                lambda: [w for w in s.windows("Stashbay") if w not in (viewer, s.main_wid)],
                timeout=20, what="%s: the progress dialog" % behaviour,
                passed="%s: PasteText shows the reader's progress" % behaviour)[0]
            harness.wait_until(lambda: progress_so_far(app), timeout=20,
                               what="%s: the progress dialog to count what came" % behaviour)
            s.screenshot("a11y-paste-%s-progress" % behaviour)
            press(find(app, "push button", "Cancel"))
        alert = find(app, "alert", "Error!", timeout=60)
        s.screenshot("a11y-paste-%s" % behaviour)
        press(find(alert, "push button", "OK"))
        s.gone("Error!")
        call.join(20)
        pinger.stop()
        owner.stop()
        check(answer == [False] and text.getText(0, -1) == before,
              "%s: a message, PasteText answers false and the text is as it was" % behaviour)
        check(pinger.worst() < harness.freeze_bound() and pinger.unanswered == 0,
              "%s: every ping within %.0f ms (worst %.1f ms)"
              % (behaviour, harness.freeze_bound(), pinger.worst()))
    close_viewer(s)


def emoji_text(s, app):
    """10 MB of emoji: offsets in characters, as AT-SPI counts them (each emoji is two code
    units of the box's), both ways and at once anywhere, while pings answer; a typed key's
    event tells where in characters."""
    import pyatspi
    from gi.repository import GLib
    emoji = "\U0001F600"
    count = 2_500_000
    data = (emoji * count).encode()
    s.clip_set(data)
    s.click(*s.slot_point(4, "store"))
    entry = find(app, "text", "Entry 4")
    harness.wait_until(lambda: entry.queryText().characterCount > 0, timeout=60,
                       what="the store of the emoji")
    press(entry)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 2, what="the viewer to open")
    viewer = [w for w in s.windows("Stashbay") if w != s.main_wid][0]
    box = find(app, "text", "Entry text")
    text = box.queryText()
    rows = [
        ("CharacterCount", lambda: text.characterCount, lambda r: r == count),
        ("GetText(1,000,000, 1,000,003)", lambda: text.getText(1_000_000, 1_000_003),
         lambda r: r == emoji * 3),
        ("GetCharacterAtOffset(2,400,000)",
         lambda: atspi.call(box, "Text", "GetCharacterAtOffset", "(i)", (2_400_000,), "(i)")[0],
         lambda r: r == 0x1F600),
        ("GetTextAtOffset(2,499,999, char)",
         lambda: text.getTextAtOffset(2_499_999, pyatspi.TEXT_BOUNDARY_CHAR),
         lambda r: tuple(r) == (emoji, 2_499_999, 2_500_000)),
        ("GetText(0, -1)", lambda: len(text.getText(0, -1)), lambda r: r == (1 << 20) // 2),
        ("SetCaretOffset(2,000,000)", lambda: text.setCaretOffset(2_000_000)
         and text.caretOffset, lambda r: r == 2_000_000),
        ("GetSelection after Shift+Right", lambda: s.key("shift+Right")
         or harness.wait_until(lambda: text.getNSelections() == 1, what="the selection")
         and text.getSelection(0), lambda r: tuple(r) == (2_000_000, 2_000_001)),
    ]
    for row, call, expected in rows:
        result, took, worst, unanswered = pinged(s, viewer, call)
        print("figure: emoji %s: answered in %.3f s, worst ping %.1f ms" % (row, took, worst),
              flush=True)
        check(expected(result), "%s answers %s" % (row, str(result)[:80]))
        check(worst < 100 and unanswered == 0, "%s: every ping within 100 ms" % row)

    changes = []
    listener = lambda event: changes.append((event.type, event.detail1, event.detail2))
    pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert")
    s.type("x")

    def told():
        while GLib.MainContext.default().iteration(False):
            pass
        return changes
    harness.wait_until(told, timeout=20, what="the insert event")
    check(changes[0] == ("object:text-changed:insert", 2_000_000, 1),
          "the typed x replaced the selected emoji: inserted at character 2,000,000 (%s)"
          % (changes[0],))
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert")
    check(text.characterCount == count and text.getText(1_999_999, 2_000_002)
          == emoji + "x" + emoji, "the text reads so around it")
    close_viewer(s)


def run(s):
    app = atspi.start(s)
    s.main_wid = s.find_window("Stashbay")
    short_text(s, app)
    paste_text(s, app)
    emoji_text(s, app)
    huge_text(s, app)
    check(s.proc.poll() is None, "the program runs on")


with harness.Session(binary, artifacts, env=bus) as session:
    try:
        run(session)
    finally:
        atspi.stop()
