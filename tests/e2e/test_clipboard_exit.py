# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The copied text outlives the program (Xvfb, xclip as the other application).

Copy, then File, Exit: another program still reads the text exactly afterwards.
- With Debian's xfce4-clipman running (it owns CLIPBOARD_MANAGER, never answers SAVE_TARGETS,
  and takes a copied text over only when it finds the clipboard emptied first, which a copy
  never leaves it): the program waits a bounded time for it at Exit, then starts its holder;
  the text stays.
- With a clipboard manager that takes SAVE_TARGETS (scripted with python3-xlib): the program
  hands the text over and ends; the manager has it, and no holder of the program's own runs.
- With a manager that never answers SAVE_TARGETS: the program waits a bounded time, then
  starts its holder.
- Without one: the program starts its holder (itself, with an internal option) and ends;
  the holder serves the text, 10 MB of it exactly too, and ends as soon as another program
  takes the clipboard. A holder whose X server goes ends too.
- Exit while another program owns the clipboard leaves nothing behind.
- Asked to end from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT: a logout, kill, a service
  stop, Ctrl+C), the program ends as at Exit, by that signal, and its holder serves the text;
  with the viewer and a message open too. A signal it was started with ignored (nohup)
  leaves it running.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

import harness
import xclients
from harness import check

TEXT = "caf\u00e9 \u05e9\u05dc\u05d5\u05dd\tend\r\nline two \U0001F600\x00 x".encode()


def big_text():
    line = "%07d gr\u00fc\u00dfe \u4e2d\u6587 \U0001F600\tend\r\n"
    return "".join(line % n for n in range(240000)).encode()


def copy_slot(s, slot, data):
    """Stores `data` into an empty slot from xclip, then copies it back: the program owns the
    clipboard afterwards."""
    owner = s.clip_set(data)
    s.click(*s.slot_point(slot, "store"))
    s.copy_over(slot, owner)
    harness.wait_until(lambda: b"MULTIPLE" in s.clip_targets(timeout=10), timeout=30,
                       what="the program's targets")


def reading_begins(reader):
    """Another program asks for the clipboard's text and takes its first piece of a transfer
    in pieces; the piece, or None when no such transfer began."""
    w = reader.windows[0]
    if reader.ask(w, "UTF8_STRING") != xclients.PROPERTY or reader.take(w)[0] != "INCR":
        return None
    return bytes(reader.next_piece(w) or b"") or None


def read_on(reader, first):
    """The rest of that transfer, after `first`; the whole text read."""
    parts = [first]
    while True:
        piece = reader.next_piece(reader.windows[0])
        if not piece:
            return b"".join(parts)
        parts.append(bytes(piece))


def exit_program(s):
    main = s.find_window("Stashbay")
    s.xdotool("windowactivate", "--sync", main)
    started = time.monotonic()
    s.key("alt+f", "e")
    status = s.wait_exit(30)
    harness.wait_until(lambda: not s.main_pids(), what="the program to end")
    return status, time.monotonic() - started


def without_manager(binary, artifacts):
    with harness.Session(binary, artifacts, wm=True) as s:
        s.start()
        s.find_window("Stashbay")
        copy_slot(s, 1, TEXT)
        status, took = exit_program(s)
        check(status == 0, "no manager: the program ends normally, in %.2f s" % took)
        check(s.clip_get() == TEXT, "no manager: after Exit the text reads back exactly")
        holders = s.holder_pids()
        check(len(holders) == 1, "one holder serves it (%s)" % holders)
        targets = s.clip_targets()
        check(b"UTF8_STRING" in targets and b"STRING" in targets, "it offers the same targets")
        check(s.clip_get("STRING") == TEXT.decode().encode("latin-1", "replace"),
              "and STRING in Latin-1")
        with open("/proc/%d/status" % holders[0]) as f:
            rss = int([l for l in f if l.startswith("VmRSS:")][0].split()[1])
        check(rss < 40 * 1024, "the holder is small: %d KiB resident" % rss)
        with open("/proc/%d/limits" % holders[0]) as f:
            core = [l.split()[4:6] for l in f if l.startswith("Max core file size")][0]
        check(core == ["0", "0"], "the holder can write no core file (limit %s)" % core)
        s.clip_set(b"taken by another program")
        harness.wait_until(lambda: not s.holder_pids(), timeout=5,
                           what="the holder to end when another program takes the clipboard",
                           passed="the holder ends when xclip takes the clipboard")

    with harness.Session(binary, artifacts, wm=True) as s:
        s.start()
        main = s.find_window("Stashbay")
        big = big_text()
        copy_slot(s, 1, big)
        # A program in the middle of reading the text at Exit goes on reading it; another
        # that stalls in the middle holds up the end no longer than its transfer's deadline.
        reader, stalled = xclients.Client(s.display), xclients.Client(s.display)
        began = reading_begins(reader)
        check(reading_begins(stalled) is not None, "a second reader begins, then stalls")
        s.xdotool("windowactivate", "--sync", main)
        started = time.monotonic()
        s.key("alt+f", "e")
        s.gone("Stashbay")  # the program is at its end, waiting for the readers
        check(began and read_on(reader, began) == big,
              "no manager, %.1f MB: a program reading it at Exit gets all of it" % (len(big) / 1e6))
        status = s.wait_exit(30)
        took = time.monotonic() - started
        check(status == 0 and took < 5, "and the program ends once the stalled one's transfer "
              "is dropped (%.2f s)" % took)
        back = s.clip_get(timeout=60)
        check(back == big, "no manager, %.1f MB: read back exactly (%d bytes)"
              % (len(big) / 1e6, len(back or b"")))
        check(s.clip_get("STRING", timeout=60) == big.decode().encode("latin-1", "replace"),
              "and as STRING, in Latin-1")
        display = s.display
        holder = s.holder_pids()
        check(len(holder) == 1, "its holder runs")
        # The same for a program reading from the holder when another takes the clipboard.
        began = reading_begins(reader)
        s.clip_set(b"taken by another program")
        check(began and read_on(reader, began) == big,
              "a program reading from the holder when another takes the clipboard gets all of it")
        harness.wait_until(lambda: not s.holder_pids(), timeout=5,
                           what="the holder to end after that transfer",
                           passed="and the holder ends")
        reader.close()
        stalled.close()
    # The session's X server is gone now.
    harness.wait_until(lambda: not os.path.exists("/proc/%d" % holder[0])
                       or open("/proc/%d/stat" % holder[0]).read().split()[2] == "Z",
                       timeout=5, what="the holder to end with its X server",
                       passed="the holder ends when its X server %s goes" % display)

    with harness.Session(binary, artifacts, wm=True) as s:
        s.start()
        s.find_window("Stashbay")
        copy_slot(s, 1, TEXT)
        s.clip_set(b"another program's")
        status, took = exit_program(s)
        # A holder is started before the program ends, so by now it would be running.
        check(not s.holder_pids(), "Exit while another program owns the clipboard: no holder")
        check(s.clip_get() == b"another program's", "and the other program's text stands")


def signalled(binary, artifacts):
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        name = signal.Signals(number).name
        # The program is the session's own child here, so its status tells how it ended.
        with harness.Session(binary, artifacts, wm=True, bus=True) as s:
            s.start()
            main = s.find_window("Stashbay")
            copy_slot(s, 1, TEXT)
            if number == signal.SIGHUP:
                # With the viewer open and a message over it, as a logout may find it.
                point = s.slot_point(1, "text")
                s.xdotool("mousemove", point[0] + 1, point[1])
                s.click(*point)
                viewer = s.new_window("Stashbay", [main])
                s.key("alt+u")  # &Update: "Entry #1 Updated"
                s.new_window("Stashbay", [main, viewer])
            started = time.monotonic()
            os.kill(s.main_pids()[0], number)
            status = s.wait_exit(30)
            took = time.monotonic() - started
            check(status == -number, "%s: the program ends by it (status %s) in %.2f s"
                  % (name, status, took))
            check(s.clip_get() == TEXT, "%s: another program reads the text exactly" % name)
            check(len(s.holder_pids()) == 1, "%s: its holder serves it" % name)
            check(not s.windows("Stashbay"), "%s: no window is left" % name)

    with harness.Session(binary, artifacts, wm=True, bus=True) as s:
        s.start(wrapper=["nohup"])
        wid = s.find_window("Stashbay")
        os.kill(s.main_pids()[0], signal.SIGHUP)
        # A signal that ends the program is taken in its event loop, as the ping is.
        check(s.answers(wid), "the window answers after SIGHUP")
        check(s.proc.poll() is None and s.windows("Stashbay"),
              "started with SIGHUP ignored (nohup): SIGHUP leaves the program running")


def with_manager(binary, artifacts):
    if not shutil.which("xfce4-clipman"):
        harness.fail("xfce4-clipman is not installed (tools/packages-test.txt)")
    with harness.Session(binary, artifacts, wm=True) as s:
        manager = subprocess.Popen(["dbus-run-session", "--", "xfce4-clipman"], env=s.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        s._procs.append(manager)
        harness.wait_until(lambda: s._run(["xprop", "-root"], check=False) and _owns_manager(s),
                           timeout=20, what="the clipboard manager to start")
        s.start()
        s.find_window("Stashbay")
        copy_slot(s, 1, TEXT)
        # xfce4-clipman takes a text over only when it finds the clipboard empty, which a copy
        # never leaves it: the program keeps serving its text. Nothing shows that it has
        # looked: the pause is its chance to.
        time.sleep(2)
        ours = b"TARGETS\nTIMESTAMP\nMULTIPLE\nUTF8_STRING\n"
        check(s.clip_targets().startswith(ours) and s.clip_get() == TEXT,
              "with xfce4-clipman: the copied text stays the program's own")
        status, took = exit_program(s)
        check(status == 0, "with xfce4-clipman: the program ends normally, in %.2f s" % took)
        check(took < 5, "with xfce4-clipman: the hand-over is bounded, though the manager never "
              "answers SAVE_TARGETS")
        check(s.clip_get() == TEXT, "with xfce4-clipman: after Exit the text reads back exactly")
        check(len(s.holder_pids()) == 1, "with xfce4-clipman: the program's holder serves it")
        s.screenshot("clipboard-exit-manager")


def scripted_manager(binary, artifacts):
    with harness.Session(binary, artifacts, wm=True) as s:
        manager = xclients.ScriptedManager(s.display)
        s.start()
        s.find_window("Stashbay")
        copy_slot(s, 1, TEXT)
        status, took = exit_program(s)
        check(status == 0 and took < 5, "SAVE_TARGETS: the program ends in %.2f s" % took)
        check(manager.saved == TEXT, "the manager was asked for SAVE_TARGETS and took the text "
              "(%s)" % manager.asked_for)
        harness.wait_until(lambda: s.clip_get() == TEXT, what="the manager to serve the text",
                           passed="SAVE_TARGETS: after Exit the manager serves the text")
        check(not s.holder_pids(), "SAVE_TARGETS: no holder of the program's own")
        manager.stop()

    with harness.Session(binary, artifacts, wm=True) as s:
        manager = xclients.ScriptedManager(s.display, answers=False)
        s.start()
        s.find_window("Stashbay")
        copy_slot(s, 1, TEXT)
        status, took = exit_program(s)
        check(status == 0 and took < 4, "a silent manager: the program ends in %.2f s" % took)
        check(manager.asked_for == ["SAVE_TARGETS"], "after asking it (%s)" % manager.asked_for)
        check(len(s.holder_pids()) == 1 and s.clip_get() == TEXT,
              "a silent manager: the holder serves the text")
        manager.stop()


def _owns_manager(s):
    """Whether a client owns CLIPBOARD_MANAGER (asked with python3-xlib)."""
    from Xlib import display
    d = display.Display(s.display)
    try:
        return d.get_selection_owner(d.intern_atom("CLIPBOARD_MANAGER")) != 0
    finally:
        d.close()


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    signalled(binary, artifacts)
    without_manager(binary, artifacts)
    with_manager(binary, artifacts)
    scripted_manager(binary, artifacts)


if __name__ == "__main__":
    main()
