# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""What Orca says, read from its own debug log (the speech it would send): a slot's text
whole, the page that Ctrl+Tab reaches, the viewer and the help window told apart from the
other windows, and a text with emoji in the viewer read character by character and word by
word as it stands.

Runs itself inside its own D-Bus session, which the accessibility bus, the program, Orca and
this script share."""

import os
import re
import subprocess
import sys
import threading
import time

import atspi
import harness
from atspi import find, press
from harness import check

bus = atspi.inside_bus()
EMOJI = "a\U0001F600bc \U0001F600\U0001F600 de"
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)' ?(\{[^}]*\})?$")
binary, artifacts = sys.argv[-2], sys.argv[-1]


class Orca:
    """Orca on the test's accessibility bus, with settings of its own and its debug log,
    where each thing it says stands on a line "SPEECH OUTPUT: '...'". The log goes to a
    terminal, which Orca writes line by line (to a file it writes in blocks), and from there
    to the artifacts."""

    def __init__(self, s):
        # Orca logs what it would say even without a speech server; speech-dispatcher, which
        # it tries to start, keeps its own files under these homes.
        homes = {name: os.path.join(s.home, name.lower()) for name in
                 ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")}
        for home in homes.values():
            os.makedirs(home, exist_ok=True)
        env = dict(s.env, **homes)
        self.lines = []
        master, terminal = os.openpty()
        self.proc = subprocess.Popen(["orca", "--replace", "--debug-file=" + os.ttyname(terminal)],
                                     env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        # Kept open here while Orca runs: a terminal without any side open reads as ended.
        self.terminal = terminal
        self.reader = threading.Thread(target=self._read, args=(master,), daemon=True)
        self.reader.start()
        self.seen = 0
        self.wait_for("Screen reader on.", timeout=60)

    def _read(self, master):
        with open(os.path.join(artifacts, "orca-debug.txt"), "w", encoding="utf-8") as log, \
                os.fdopen(master, "rb", buffering=0) as terminal:
            pending = b""
            while True:
                try:
                    chunk = terminal.read(65536)
                except OSError:  # Orca has ended
                    return
                if not chunk:
                    return
                pending += chunk
                *whole, pending = pending.split(b"\n")
                for line in whole:
                    text = line.rstrip(b"\r").decode("utf-8", "replace")
                    log.write(text + "\n")
                    self.lines.append(text)

    def spoken(self):
        # "SPEECH OUTPUT: 'Screen reader on.'{'established': False}"
        return [m.group(1) for m in map(SPOKEN.search, list(self.lines)) if m]

    def mark(self):
        """From here on: what Orca says after this call."""
        self.seen = len(self.spoken())

    def since(self):
        return self.spoken()[self.seen:]

    def wait_for(self, text, timeout=20):
        """Waits until Orca has said `text` (a whole utterance) since the mark; returns all
        it said since then."""
        harness.wait_until(lambda: text in self.since(), timeout=timeout, interval=0.1,
                           what="Orca to say %r (it said %r)" % (text, self.since()[-8:]))
        return self.since()

    def stop(self):
        try:
            os.killpg(self.proc.pid, 15)
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
        except OSError:  # it has ended already
            pass
        os.close(self.terminal)
        self.reader.join(5)


def run(s):
    app = atspi.start(s)
    s.find_window("Stashbay")
    s.clip_set(b"slot one text")
    s.click(*s.slot_point(1, "store"))
    entry = find(app, "text", "Entry 1")
    harness.wait_until(lambda: entry.queryText().characterCount > 0, what="the store")
    s.clip_set(EMOJI.encode())
    s.click(*s.slot_point(2, "store"))
    entry2 = find(app, "text", "Entry 2")
    harness.wait_until(lambda: entry2.queryText().characterCount > 0, what="the second store")

    orca = Orca(s)
    try:
        heard(s, app, orca)
    finally:
        orca.stop()


def heard(s, app, orca):
    # A click on slot 1's copy button: the window takes the keys (there is no window
    # manager) and the button the focus, which Orca may not tell. Back to slot 1's field,
    # read whole; on to slot 2's, read whole with its emoji. Orca takes a while to settle on
    # the window it found at its start.
    orca.wait_for("Stashbay frame.")
    time.sleep(3 * harness.PATIENCE)
    s.click(*s.slot_point(1, "copy"))
    orca.mark()
    s.key("shift+Tab")
    said = orca.wait_for("Untitled.")
    check(said[-3:] == ["Entry 1 read only text.", "slot one text.", "Untitled."],
          "Orca reads entry 1 whole: %r" % said)
    for says in ("Copy entry 1 to the clipboard push button.",
                 "Store clipboard text in entry 2 push button.", "Name entry 2 link."):
        orca.mark()
        s.key("Tab")
        orca.wait_for(says)
    orca.mark()
    s.key("Tab")
    said = orca.wait_for("Untitled.")
    check(said[-3:] == ["Entry 2 read only text.", EMOJI + ".", "Untitled."],
          "Orca reads entry 2 whole, emoji and all: %r" % said)

    # Ctrl+Tab goes to the next page: Orca names it.
    for page in (2, 3, 1):
        orca.mark()
        s.key("ctrl+Tab")
        said = orca.wait_for("Page %d panel." % page)
        check(True, "Ctrl+Tab: Orca says %r" % said)

    # The viewer, told apart from the other windows by its description, and its text with
    # emoji, line, characters and words as they stand.
    orca.mark()
    press(find(app, "text", "Entry 2"))
    said = orca.wait_for("Entry text text.")
    said = orca.wait_for(EMOJI + ".")
    check(any(x.startswith("Stashbay dialog The text of entry 2") for x in said),
          "Orca tells the viewer by its description, and reads its line whole: %r" % said)
    for char in ("\U0001F600", "b", "c", " ", "\U0001F600", "\U0001F600", " ", "d"):
        orca.mark()
        s.key("Right")
        said = orca.wait_for(char)
    check(True, "Right arrow after each emoji: Orca reads each character as it stands")
    orca.mark()
    s.key("Home")
    orca.wait_for("a")
    # Word by word from the start: each word Orca reads is a piece of the text, whole
    # characters only (half an emoji reads as "?").
    for move in range(3):
        orca.mark()
        s.key("ctrl+Right")
        harness.wait_until(lambda: [x for x in orca.since() if not x.startswith("left control")],
                           what="Orca to read the word")
        word = [x for x in orca.since() if not x.startswith("left control")][0]
        check(word.strip() and word in EMOJI,
              "Ctrl+Right %d: Orca reads %r, a piece of the text" % (move + 1, word))
    s.key("alt+f", "c")
    harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="the viewer to close")

    # The help window: a window, with the heading of the page it shows.
    orca.mark()
    items = [i for i in find_all(app, "menu item", "Help")
             if i.parent is not None and i.parent.getRoleName() == "popup menu"]
    check(len(items) == 1, "the Help menu's Help item is on the bus")
    press(items[0])
    s.find_window("Stashbay Help")
    orca.wait_for("Stashbay Help frame.")
    said = orca.wait_for("Help home page: Stashbay v1.03.")
    check(True, "Orca says of the help window %r" % said)


def find_all(root, role, name):
    import pyatspi
    return pyatspi.utils.findAllDescendants(
        root, lambda a: a is not None and a.getRoleName() == role and a.name == name)


with harness.Session(binary, artifacts, env=bus) as session:
    try:
        run(session)
    finally:
        atspi.stop()
