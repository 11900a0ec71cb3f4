# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Qt's -display option puts the whole program on that display: the windows, the clipboard
that a store reads and a copy writes, and the holder that serves the text after Exit, with
DISPLAY naming another X server or unset. That other server's clipboard is never read nor
taken."""

import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]


def run(s, other, display, what):
    """`display`: DISPLAY as the program gets it, None for unset."""
    elsewhere = b"the other display's text"
    other_owner = other.clip_set(elsewhere)
    s.start(args=("-display", s.display), env={"DISPLAY": display})
    main = s.find_window("Stashbay", passed="%s: the window is on the -display server" % what)
    check(not other.windows("Stashbay"), "%s: and none on the other" % what)

    text = b"the window's display \xc3\xa9"
    owner = s.clip_set(text)
    s.click(*s.slot_point(1, "store"))
    # The copy takes the clipboard from xclip once the store has read it.
    s.copy_over(1, owner)
    check(s.clip_get() == text, "%s: store and copy use the window's clipboard" % what)
    check(other_owner.poll() is None and other.clip_get() == elsewhere,
          "%s: the other display's clipboard keeps its owner and text" % what)
    s.screenshot("display-option-" + what.replace(" ", "-"), main)

    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f", "e")
    check(s.wait_exit(30) == 0, "%s: File, Exit ends the program" % what)
    harness.wait_until(lambda: s.holder_pids(), what="%s: a holder on the window's display" % what,
                       passed="%s: its holder runs on the window's display" % what)
    check(s.clip_get() == text, "%s: and serves the text there after Exit" % what)
    s.clip_set(b"taken back")
    harness.wait_until(lambda: not s.holder_pids(), what="the holder to end")
    other_owner.kill()


for display, what in ((True, "DISPLAY of another server"), (None, "DISPLAY unset")):
    with harness.Session(binary, artifacts) as other:
        with harness.Session(binary, artifacts, wm=True) as s:
            run(s, other, other.display if display else None, what)
