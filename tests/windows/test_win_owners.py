# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Windows programs that own the clipboard badly, against the Windows program under Wine:
one that never renders the text it offers, one that renders it after the program's patience,
one that renders 1 GiB, one that answers without rendering, one that offers a picture only,
and one that holds the clipboard open (wowner.exe and wclip.exe, tests/windows). For each: its
message (or the designed silence), the slot as it was, the window manager's pings answered
all through, the program reading the clipboard again once the owner has gone, and, where the
read waits, the progress dialog whose Cancel ends it at once. Then the bound on reads that
wait for an owner that never answers, and Yes of the confirmation against such an owner."""

import os
import subprocess
import sys
import time

import winharness
from winharness import check, fail, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xowners  # noqa: E402

exe, wclip, prefix, artifacts = winharness.main_args()
wowner = os.path.join(os.path.dirname(os.path.abspath(wclip)), "wowner.exe")
PATIENCE = winharness.harness.PATIENCE

# The program's patience with an owner that has not rendered (WinClipboard).
OWNER_PATIENCE = 5.0
# The reads given up on that may wait at once (WinClipboard::kMaxGivenUp).
MAX_GIVEN_UP = 3
# "At once": a message after Cancel, or a read refused while earlier ones still wait.
AT_ONCE = 1.5 * PATIENCE

# The overwrite confirmation's buttons, relative to its client area (twips).
ABORT = (120 + 1215 // 2, 720 + 375 // 2)
YES = (1560 + 1215 // 2, 720 + 375 // 2)

# (row, the owner (wowner's arguments, or "hold" for wclip holding the clipboard open),
# whether the user cancels in the progress dialog, whether a message ends it, the slot)
TABLE = [
    ("never renders", ["never"], False, True, 1),
    ("never renders, cancelled", ["never"], True, True, 2),
    ("renders after the patience", ["late", "%d" % ((OWNER_PATIENCE + 3) * 1000)], False, True,
     3),
    ("renders after the patience, cancelled", ["late", "3000"], True, True, 4),
    ("renders 1 GiB", ["huge"], False, True, 5),
    ("answers without rendering", ["silent"], False, True, 6),
    ("bitmap only", ["bitmap"], False, False, 7),
    ("holds the clipboard open", "hold", False, True, 8),
]


class Owner:
    """A wowner.exe, started and on the clipboard; ended by stop()."""

    def __init__(self, s, args):
        self.proc = subprocess.Popen(["wine", wowner] + args, env=s.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        s._holds.append(self.proc)
        line = self.proc.stdout.readline().strip()
        if line != b"ready":
            fail("wowner %s did not take the clipboard (%r)" % (" ".join(args), line))

    def said(self, word, timeout):
        """Waits for a line of the owner's ("asked", "rendered")."""
        deadline = time.monotonic() + timeout * PATIENCE
        while time.monotonic() < deadline:
            line = self.proc.stdout.readline().strip()
            if line == word.encode():
                return True
            if not line:
                return False
        return False

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"\n")
                self.proc.stdin.flush()
            except BrokenPipeError:
                pass
            self.proc.wait(timeout=60)


with winharness.WineSession(exe, wclip, prefix, artifacts) as s:
    s.start()
    main = s.main_window()
    wait_until(lambda: s.topmost(main), timeout=30, what="the main window topmost")

    def page_of(slot):
        s.click(*s.tab(main, (slot - 1) // 5 + 1))

    def copy_back(slot):
        """Copies the slot; returns the CF_UNICODETEXT block another program then reads."""
        page_of(slot)
        before = s.sequence()
        s.click(*s.slot(main, slot, "copy"))
        wait_until(lambda: s.sequence() != before, timeout=60,
                   what="the copy to reach the clipboard")
        return wait_until(lambda: s.clipboard_block(), timeout=60, what="a text on the clipboard")

    def others():
        return [w for w in s.windows("Stashbay") if w != main]

    def close_message(name):
        box = s.find_window("Error!", timeout=30)
        s.screenshot("win-owner-" + "".join(c if c.isalnum() else "-" for c in name), box)
        s.xdotool("windowactivate", "--sync", box)
        s.key("Return")
        s.gone("Error!", timeout=30)

    def press_in(wid, point):
        g = s.geometry(wid)
        s.click(g["x"] + point[0] // 15, g["y"] + point[1] // 15)

    # How long the program takes to answer a ping when nothing happens, for the bound.
    pinger = xowners.Pinger(s.display, main, substructure=True)
    time.sleep(1.0)
    idle = pinger.stop().worst()
    bound = max(250.0, 4 * idle) * PATIENCE
    print("figure: idle pings answered within %.1f ms; the bound is %.0f ms" % (idle, bound),
          flush=True)

    def pinged_until(what, outcome, timeout, bound=bound):
        """Pings the main window until outcome() holds; checks every ping was answered within
        the bound all the while. Returns outcome()'s value and the seconds it took."""
        started = time.monotonic()
        pinger = xowners.Pinger(s.display, main, substructure=True)
        try:
            value = wait_until(outcome, timeout=timeout, what=what)
        finally:
            pinger.stop()
        worst = pinger.worst()
        check(worst < bound and pinger.unanswered == 0,
              "%s: %d pings, every one answered, the slowest in %.1f ms (bound %.0f ms)"
              % (what, len(pinger.latencies), worst, bound))
        return value, time.monotonic() - started

    for row, args, cancel, message, slot in TABLE:
        owner = None
        release = None
        row_bound = bound
        if args == ["huge"]:
            # Wine hands every clipboard block through its server, which serves nobody else
            # while it takes or gives 1 GiB: every Windows program's pings wait then, as the
            # program's do while another program reads the same owner's text.
            reference = Owner(s, args)
            pinger = xowners.Pinger(s.display, main, substructure=True)
            s.wclip("get", winharness.windows_path(os.path.join(s.files, "huge.u16")),
                    check=False)
            worst = pinger.stop().worst()
            os.remove(os.path.join(s.files, "huge.u16"))
            reference.stop()
            row_bound = bound + 1.5 * worst
            print("figure: %s: with the program idle, another program's read of it keeps "
                  "pings waiting up to %.0f ms" % (row, worst), flush=True)
        if args == "hold":
            s.put_text("never read")
            release = s.hold_clipboard()
        else:
            owner = Owner(s, args)
        page_of(slot)
        s.click(*s.slot(main, slot, "store"))
        if cancel:
            progress, shown = pinged_until("%s: the progress dialog" % row, others,
                                           timeout=OWNER_PATIENCE)
            s.screenshot("win-owner-progress", progress[0])
            s.xdotool("windowactivate", "--sync", progress[0])
            cancelled = time.monotonic()
            s.key("Escape")
            _, took = pinged_until("%s: a message after Cancel" % row,
                                   lambda: s.windows("Error!"), timeout=30)
            check(took < AT_ONCE, "%s: the progress dialog after %.2f s; Cancel ends the read "
                  "%.2f s later" % (row, shown, took))
        elif message:
            _, took = pinged_until("%s: a message" % row, lambda: s.windows("Error!"),
                                   timeout=OWNER_PATIENCE + 30, bound=row_bound)
            print("figure: %s: the message after %.2f s" % (row, took), flush=True)
        else:
            # The designed silence: nothing shows, and the windows go on answering.
            pinged_until("%s: the read ends" % row, lambda: not others(), timeout=30)
            time.sleep(1.0)
            check(not s.windows("Error!") and not others(), "%s: no message" % row)
        if message:
            close_message(row)
        check(not others(), "%s: no dialog is left open" % row)
        if row.startswith("renders after the patience") and not cancel:
            # The text that comes after the read was given up on is not stored either.
            check(owner.said("rendered", OWNER_PATIENCE + 10),
                  "%s: the owner renders its text at last" % row)
        if owner:
            owner.stop()
        if release:
            release()
        check(copy_back(slot) == "\0", "%s: the slot is still empty" % row)
        # The owner gone, the next read is a new one, and it works.
        s.put_text("after: " + row)
        page_of(slot)
        s.click(*s.slot(main, slot, "store"))
        check(copy_back(slot) == "after: " + row + "\0",
              "%s: the program reads the clipboard again" % row)
        check(s.proc.poll() is None, "%s: the program runs on" % row)

    # ------------------------------------------------------------------ the bound
    # Reads that wait for an owner that never answers are given up on, not waited for; at
    # most MAX_GIVEN_UP wait at once, and the next read says so at once.
    owner = Owner(s, ["never"])
    page_of(9)
    for attempt in range(1, MAX_GIVEN_UP + 2):
        s.click(*s.slot(main, 9, "store"))
        _, took = pinged_until("read %d of an owner that never answers: a message" % attempt,
                               lambda: s.windows("Error!"), timeout=OWNER_PATIENCE + 30)
        if attempt > MAX_GIVEN_UP:
            check(took < AT_ONCE, "with %d reads waiting, the next is refused at once (%.2f s)"
                  % (MAX_GIVEN_UP, took))
        close_message("bound-%d" % attempt)
    # A copy meanwhile: emptying the clipboard would wait for the owner, whose thread is still
    # rendering. It says so at once, and the clipboard keeps what it held.
    page_of(1)
    sequence = s.sequence()
    s.click(*s.slot(main, 1, "copy"))
    _, took = pinged_until("a copy while the owner hangs: a message", lambda: s.windows("Error!"),
                           timeout=30)
    check(took < AT_ONCE and s.sequence() == sequence,
          "a copy while the owner hangs is refused at once (%.2f s), the clipboard unchanged"
          % took)
    close_message("copy-hung-owner")
    owner.stop()
    s.put_text("the owner has gone")
    page_of(9)
    s.click(*s.slot(main, 9, "store"))
    check(copy_back(9) == "the owner has gone\0",
          "once the owner has gone, the reads that waited end and reading works again")

    # ------------------------------------------------------------------ Yes
    s.put_text("kept")
    page_of(10)
    s.click(*s.slot(main, 10, "store"))
    owner = Owner(s, ["never"])
    s.click(*s.slot(main, 10, "store"))
    confirm = s.new_window({main}, "the overwrite confirmation")
    press_in(confirm, YES)
    pinged_until("Yes, an owner that never answers: a message", lambda: s.windows("Error!"),
                 timeout=OWNER_PATIENCE + 30)
    close_message("yes-never")
    check(confirm in s.windows("Stashbay"), "Yes: the confirmation stays open after the message")
    press_in(confirm, ABORT)
    wait_until(lambda: others() == [], what="the confirmation to close")
    owner.stop()
    check(copy_back(10) == "kept\0", "Yes: the slot keeps its text")
    check(s.proc.poll() is None, "the program runs on")
