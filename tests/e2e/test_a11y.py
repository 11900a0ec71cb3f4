# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""A screen reader's view through AT-SPI: slot 7's store button on "Page 2", found by its
name and pressed with a clipboard text from another program; the entry field reads it back.
The overwrite question and a message box are read with their texts.

Runs itself inside its own D-Bus session, which the accessibility bus, the program and this
script's AT-SPI client share."""

import sys

import atspi
import harness
from atspi import find, press
from harness import check

bus = atspi.inside_bus()
binary, artifacts = sys.argv[-2], sys.argv[-1]


def run(s):
    app = atspi.start(s)
    wid = s.find_window("Stashbay")
    import pyatspi
    check(app.name == "Stashbay", "the application is called Stashbay (%r)" % app.name)

    store = find(app, "push button", "Store clipboard text in entry 7")
    check(not store.getState().contains(pyatspi.STATE_SHOWING),
          "slot 7's store button is not showing while Page 1 is current")
    press(find(app, "page tab", "Page 2"))
    harness.wait_until(lambda: store.getState().contains(pyatspi.STATE_SHOWING), what="page 2",
                       passed="slot 7's store button is showing once Page 2 is chosen")

    entry = find(app, "text", "Entry 7")
    check(entry.description == "Untitled", "entry 7 is described by its name, Untitled (%r)"
          % entry.description)
    copy = find(app, "push button", "Copy entry 7 to the clipboard")
    check(copy.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 0,
          "the captionless copy button of slot 7 has a name and a place")

    text = "Read by a screen reader \u00e9"
    s.clip_set(text.encode())

    def entry_text():
        t = entry.queryText()
        return t.getText(0, t.characterCount)
    check(entry_text() == "", "entry 7 is empty before the store")
    press(store)
    harness.wait_until(lambda: entry_text() == text, what="entry 7 to hold the clipboard text",
                       passed="entry 7 reads back the stored text %r" % text)
    s.screenshot("a11y-page2", wid)
    read_as_orca(entry, text)

    # A second store asks first; a screen reader reads the question and answers it.
    replacement = "Replacement text"
    s.clip_set(replacement.encode())
    press(store)
    question = find(app, "label", "Replace Existing Text?")
    check(question is not None, "the confirmation's question is read from the bus")
    press(find(app, "push button", "Yes, replace the text of entry 7"))
    harness.wait_until(lambda: entry_text() == replacement,
                       what="entry 7 to hold the replacement text",
                       passed="Yes, found by its name, replaces entry 7's text")

    # A message box is read with its text: naming the empty slot 8 is refused with one.
    s.click(*s.slot_point(8, "name"))
    alert = find(app, "alert", "Error!")
    message = find(alert, "label", "The selected entry does not exist.")
    check(message is not None, "the message box is read with its title and its text")
    s.screenshot("a11y-message", s.find_window("Error!"))
    press(find(alert, "push button", "OK"))
    s.gone("Error!")

    # The name marker and the entry field are pressed like buttons.
    press(find(app, "link", "Name entry 7"))
    s.find_window("Select Entry Caption",
                  passed="pressing slot 7's name marker opens the naming dialog")
    name_with_emoji(find(app, "text", "Entry name"))
    press(find(app, "push button", "Cancel"))
    s.gone("Select Entry Caption")
    press(entry)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 2, what="the viewer to open",
                       passed="pressing entry 7 opens the viewer")
    read_viewer_text(s, app, replacement)
    atspi.check_fresh_viewer_menu(s, app, "no window manager")
    s.key("alt+f", "c")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the viewer to close")

    # A huge text: its length at once, and the whole text asked for comes in one bounded piece.
    huge = ("0123456789" * 300000).encode()  # 3 000 000 characters
    s.clip_set(huge)
    s.click(*s.slot_point(9, "store"))
    entry9 = find(app, "text", "Entry 9")
    harness.wait_until(lambda: entry9.queryText().characterCount > 0, what="the store")
    press(entry9)
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 2, what="the viewer to open")
    box = find(app, "text", "Entry text")
    t = box.queryText()
    harness.wait_until(lambda: t.characterCount == len(huge), timeout=15,
                       what="the viewer's character count of the huge text",
                       passed="the viewer's box counts %d characters" % len(huge))
    piece = t.getText(0, -1)
    check(0 < len(piece) <= 1 << 20 and huge.decode().startswith(piece),
          "the whole text asked for comes as its first piece of %d characters" % len(piece))
    # A large range from the middle: its first bounded piece, from where it was asked.
    piece = t.getText(1000000, 3000000)
    check(len(piece) == 1 << 20 and huge.decode()[1000000:1000000 + len(piece)] == piece,
          "two million characters asked for from the middle come as %d from there" % len(piece))
    check(t.characterCount == len(huge), "the box still answers at once after it")
    t.setCaretOffset(2500000)
    word = t.getTextAtOffset(2500000, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(word[0] and huge.decode()[word[1]:word[2]] == word[0],
          "the line around a caret far into the text reads from the text (%d to %d)"
          % (word[1], word[2]))
    s.key("alt+f", "c")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the viewer to close")


def name_with_emoji(box):
    """The naming dialog's box, Qt's own line edit, counted in characters as AT-SPI counts
    them: an emoji is one, however many code units it takes."""
    import pyatspi
    from gi.repository import GLib
    changes = []
    listener = lambda event: changes.append((event.type, event.detail1, event.detail2))
    pyatspi.Registry.registerEventListener(listener, "object:text-changed")
    t = box.queryText()
    box.queryEditableText().insertText(0, "a\U0001F600bc", 4)
    harness.wait_until(lambda: t.characterCount == 4, what="the name typed in")
    check(t.getText(0, -1) == "a\U0001F600bc" and t.caretOffset == 4,
          "the name box holds 4 characters, the caret after them (%r, %d)"
          % (t.getText(0, -1), t.caretOffset))
    check(tuple(t.getTextAtOffset(1, pyatspi.TEXT_BOUNDARY_CHAR)) == ("\U0001F600", 1, 2)
          and t.getText(2, 4) == "bc", "its second character is the emoji, whole")
    box.queryEditableText().deleteText(1, 2)
    harness.wait_until(lambda: t.getText(0, -1) == "abc", what="the emoji deleted",
                       passed="DeleteText(1, 2) takes the emoji, whole")

    def told():
        while GLib.MainContext.default().iteration(False):
            pass
        return len(changes) >= 2
    harness.wait_until(told, timeout=5, what="text-changed events")
    # Qt's line edit tells the delete as the whole text replaced: 4 characters went.
    check(changes[0] == ("object:text-changed:insert", 0, 4)
          and ("object:text-changed:delete", 0, 4) in changes[1:],
          "its events tell characters (5 code units each time): %s" % changes)
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed")


def read_as_orca(entry, text):
    """The entry field read as Orca reads a text: run by run of its attributes (each run
    from where the last ended), the character, word and line at an offset, where each
    character is and which one lies under the mouse."""
    import pyatspi
    t = entry.queryText()
    count = t.characterCount
    runs = []
    offset = 0
    while offset < count:
        _, start, end = t.getAttributeRun(offset, False)
        runs.append((start, end))
        offset = max(end, offset + 1)
    read = "".join(t.getText(max(a, 0), b) for a, b in runs)
    check(read == text, "entry 7 read run by run of its attributes: %r in %s" % (read, runs))
    line = t.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line[0] == text, "the line at its start is the whole text (%r)" % (line[0],))
    last = t.getTextAtOffset(count - 1, pyatspi.TEXT_BOUNDARY_CHAR)
    check(last[0] == text[-1], "its last character reads %r" % (last[0],))
    word = t.getTextAtOffset(count - 3, pyatspi.TEXT_BOUNDARY_WORD_START)
    check(word[0].strip() == "reader", "the word before its last reads %r" % (word[0],))
    # The field shows the start of the text; the rest lies past its end, cut.
    field = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    lefts = []
    for i in range(count):
        x, y, w, h = t.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
        lefts.append(x)
        if x + w > field.x + field.width:
            continue
        inside = field.x <= x and w > 0 and field.y <= y and y + h <= field.y + field.height
        found = t.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
        if not (inside and found == i):
            check(False, "character %d is in the field and found there (%d, %d, %d, %d: %d)"
                  % (i, x, y, w, h, found))
    shown = sum(1 for x in lefts if x < field.x + field.width)
    check(lefts == sorted(lefts) and len(set(lefts)) == count and shown > 5,
          "each of the %d characters has a place of its own, left to right; the first %d "
          "in the field, found at their places" % (count, shown))


def read_viewer_text(s, app, loaded):
    """The viewer's text box through the Text interface: its text, caret, characters around
    the caret, and the change events as the user types."""
    import pyatspi
    from gi.repository import GLib

    box = find(app, "text", "Entry text")
    t = box.queryText()
    check(t.characterCount == len(loaded),
          "the viewer's box counts the text's characters (%d)" % t.characterCount)
    check(t.getText(0, -1) == loaded, "the viewer's box reads %r" % t.getText(0, -1))
    changes = []
    listener = lambda event: changes.append((event.type, event.detail1, event.any_data))
    pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert")

    s.key("ctrl+End", "Return")
    s.type("new line")
    expected = loaded + "\n" + "new line"

    def settled():
        while GLib.MainContext.default().iteration(False):
            pass
        return t.getText(0, -1) == expected
    harness.wait_until(settled, what="the typed line in the box")
    check(t.characterCount == len(expected) and t.caretOffset == len(expected),
          "count and caret follow the typing (%d, %d)" % (t.characterCount, t.caretOffset))
    line = t.getTextAtOffset(t.caretOffset - 3, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line[0] == "new line", "the line around the caret reads %r" % (line[0],))
    word = t.getTextAtOffset(len(loaded) + 2, pyatspi.TEXT_BOUNDARY_WORD_START)
    check(word[0].strip() == "new", "the word around an offset reads %r" % (word[0],))
    harness.wait_until(lambda: settled() and len(changes) >= 9, timeout=5,
                       what="text-changed events")
    inserted = [c[2] for c in changes]
    check(all(len(i) <= 1 for i in inserted) and "".join(inserted) == "\nnew line",
          "each insert event carries only what was typed (%r)" % inserted)
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert")


with harness.Session(binary, artifacts, env=bus) as session:
    try:
        run(session)
    finally:
        atspi.stop()
