# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Everything from the keyboard alone, as a user without a mouse meets it under openbox: store
the clipboard text into a slot, name the slot, open its viewer, edit and write the text back,
copy it to another program, and follow every link of the help window. No click anywhere;
what happened is read as a screen reader reads it, and from the other program's side."""

import sys

import atspi
import harness
from atspi import find, focused
from harness import check

bus = atspi.inside_bus()
binary, artifacts = sys.argv[-2], sys.argv[-1]


def run(s):
    app = atspi.start(s)
    main = s.find_window("Stashbay")
    s.xdotool("windowactivate", "--sync", main)  # the window manager's part, not a click

    def tab_to(role, name, key="Tab", limit=60):
        """Presses Tab (or `key`) until the control with this role and name has the focus."""
        for _ in range(limit):
            now = focused(app)
            if (now is not None and now.getRoleName() == role and now.name == name
                    and atspi.has(now, "SHOWING")):
                return now
            s.key(key)
        harness.fail("Tab never reached %s %r (focus on %r)" % (role, name, focused(app)))

    def tab_order(limit):
        """The names of the controls the focus visits with Tab, from where it is now."""
        seen = []
        for _ in range(limit):
            now = focused(app)
            seen.append(now.name if now is not None else None)
            s.key("Tab")
        return seen

    # The main window's slots, in the order a user reads them.
    start = tab_to("push button", "Store clipboard text in entry 1")
    order = tab_order(8)
    check(order == ["Store clipboard text in entry 1", "Name entry 1", "Entry 1",
                    "Copy entry 1 to the clipboard", "Store clipboard text in entry 2",
                    "Name entry 2", "Entry 2", "Copy entry 2 to the clipboard"],
          "Tab goes through each slot's store button, name marker, field and copy button "
          "(%s)" % order)
    del start

    # Store: Enter presses the focused store button.
    s.clip_set("Typed by keys".encode())
    tab_to("push button", "Store clipboard text in entry 1")
    s.key("Return")
    entry = find(app, "text", "Entry 1")

    def entry_text():
        t = entry.queryText()
        return t.getText(0, t.characterCount)
    harness.wait_until(lambda: entry_text() == "Typed by keys", what="slot 1 to hold the text",
                       passed="Enter on slot 1's store button stores the clipboard text")

    # Name: the marker takes the focus and opens the naming dialog on Return.
    tab_to("link", "Name entry 1")
    s.key("Return")
    naming = s.find_window("Select Entry Caption")
    harness.wait_until(lambda: (lambda f: f is not None and f.name == "Cancel")(focused(app)),
                       what="the focus on Cancel",
                       passed="the naming dialog opens with Cancel focused")
    s.screenshot("keyboard-naming-cancel", naming)
    tab_to("text", "Entry name")
    s.type("Keyboard name")
    tab_to("push button", "OK")
    s.key("Return")
    s.gone("Select Entry Caption")
    harness.wait_until(lambda: entry.description == "Keyboard name",
                       what="slot 1 to be named (%r)" % entry.description,
                       passed="the name typed becomes slot 1's name")

    # View, edit and write back: Return on the field opens the viewer, Enter on Update
    # writes the text back, Enter on the message's OK closes the message.
    tab_to("text", "Entry 1")
    s.key("Return")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 2, what="the viewer")
    # A screen reader hears the viewer open in its text box, by the box's name.
    harness.wait_until(lambda: (lambda f: f is not None and f.getRoleName() == "text"
                                and f.name == "Entry text")(focused(app)),
                       what="the focus in the viewer's text box (%r)" % focused(app))
    check(atspi.has(focused(app), "MULTI_LINE") and atspi.has(focused(app), "EDITABLE"),
          "the viewer opens with the focus in its text box, an editable text of many lines")
    atspi.check_fresh_viewer_menu(s, app, "openbox")
    s.key("ctrl+End")
    s.type(", and more")
    tab_to("push button", "Update, entry 1")
    s.key("Return")
    s.find_window("Stashbay", timeout=5)
    message = find(app, "label", "Entry #1 Updated")
    check(message is not None, "Enter on Update writes the text back and says so")
    s.key("Return")
    harness.wait_until(lambda: find_now_label(app, "Entry #1 Updated") is None,
                       what="the message to close")
    s.key("alt+f", "c")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the viewer to close")
    harness.wait_until(lambda: entry_text() == "Typed by keys, and more",
                       what="slot 1 to hold the edited text (%r)" % entry_text())
    check(entry.description == "Keyboard name", "Update keeps the slot's name")

    # Copy: Enter on the copy button puts the text on the clipboard for another program.
    tab_to("push button", "Copy entry 1 to the clipboard")
    s.key("Return")
    harness.wait_until(lambda: s.clip_get() == b"Typed by keys, and more",
                       what="the other program to read slot 1's text",
                       passed="Enter on the copy button gives the other program slot 1's text")

    # Help: every link followed from the keyboard, and Back by its access key.
    s.key("alt+h", "h")
    help_window = s.find_window("Stashbay Help")
    s.xdotool("windowactivate", "--sync", help_window)

    def showing(page):
        """Whether the help page of this name shows; its title and the link to it have the
        same name, but are labels and links."""
        import pyatspi
        found = pyatspi.utils.findAllDescendants(
            app, lambda a: a is not None and a.name == page
            and a.getRoleName() not in ("label", "link"))
        return any(atspi.has(a, "SHOWING") for a in found)

    for link, page in (("Using Stashbay", "Using Stashbay"),
                       ("a message box will appear", "Protecting Entries"),
                       ("new window", "Viewing Entries")):
        if page != "Using Stashbay" and not showing("Using Stashbay"):
            s.key("alt+b")  # Back, from the page the last link opened
            harness.wait_until(lambda: showing("Using Stashbay"), what="the page Using")
        tab_to("link", link)
        s.screenshot("keyboard-help-link-%s" % link.replace(" ", "-"), help_window)
        s.key("Return")
        harness.wait_until(lambda: showing(page), what="the page %r" % page,
                           passed="Return on the link %r opens %r" % (link, page))
    tab_to("push button", "Back")
    s.key("Return")
    harness.wait_until(lambda: showing("Using Stashbay"), what="Back to Using")
    tab_to("push button", "Back")  # the other Back button: the one of this page
    s.key("space")
    harness.wait_until(lambda: showing("Help home page"), what="Back to the home page",
                       passed="Return and Space on Back go up to Using Stashbay and the home page")


def find_now_label(app, text):
    return atspi.find_now(app, "label", text)


with harness.Session(binary, artifacts, wm=True, env=bus) as session:
    try:
        run(session)
    finally:
        atspi.stop()
