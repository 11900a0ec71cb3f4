# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Hung and hostile clipboard owners, for real (Xvfb, xclip as the other application).

First, under `prlimit --as`, the owners of the table below (scripted with python3-xlib,
tests/e2e/xowners.py, each stopped after a bounded time): every one ends with the stored text
or its own message, the program alive, its slot as it was, and the window manager's pings
answered within 100 ms all through the transfer; a slow owner shows the progress dialog,
whose Cancel ends the transfer. Then:

A stopped owner (kill -STOP) at every read of the clipboard: the store into an empty slot,
Yes of the overwrite confirmation, the opening of the viewer's Edit menu and its Paste. Each
time: a message, no slot changed, and the program answering again within about a second of
the click (Qt alone would freeze the program 15 s per read here). Then owners that offer
only a picture, only text/uri-list, or text in a legacy encoding only (STRING, TEXT): no
crash, no wait, and the specified silence or the text. Last, the X server going in the middle
of a transfer that a command asked for ends the program at once, and the command fails.
"""

import os
import signal
import sys
import time

import harness
import xclients
import xowners
from harness import check

# A 1 x 1 PNG.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8cf00000301010018dd8db40000"
    "000049454e44ae426082")

# The confirmation's Abort button, relative to its client area (twips).
ABORT = (120 + 1215 // 2, 720 + 375 // 2)

# "About a second": the wait for a silent owner, plus the time to show the message.
PROMPT = 2.0


# The address space the program runs in for the table: its own (about 530 MB of mostly
# reserved stacks and maps) and room for a text at the ceiling (512 MiB as UTF-16) with the
# ceiling's worth of bytes in flight, but nowhere near a 4 GiB announced size.
ADDRESS_SPACE = 2 << 30

# (row, owner's behaviour, its data, what Yes on a used slot must end in: the stored text,
# or the message (its text is each failure's own, see tst_faultinjection and
# tst_x11clipboard; here its screenshot), where "cancelled" is Cancel in the progress dialog)
TABLE = [
    ("4 GiB announced, 10 bytes sent", "huge-announce", b"ten bytes!", b"ten bytes!"),
    ("endless stream", "endless", b"", "too large"),
    ("slow owner, cancelled", "slow", b"", "cancelled"),
    ("endless list of targets", "endless-targets", b"", "too many formats"),
    ("stale answer first", "stale-notify", b"fresh", b"fresh"),
    ("text typed INTEGER", "integer", b"1234", "not text"),
    ("text typed image/png", "png-typed", PNG, "not text"),
    ("answer without its property", "no-property", b"", "failed"),
    ("forged news of pieces that never come", "false-news", b"", "does not answer"),
    ("clipboard handed on between the list and the read", "hands-over", b"handed", b"handed"),
    ("pieces that change type mid-transfer", "type-switch", "caf\u00e9 ".encode(), "not text"),
]

CEILING = 256 << 20


def peak_memory(pid):
    """Peak resident and virtual size of a process, in MiB."""
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "VmPeak"):
                values[key] = int(rest.split()[0]) // 1024
    return values.get("VmHWM", 0), values.get("VmPeak", 0)


def program_pid(s):
    """The program itself, below dbus-run-session (prlimit runs it in its own place)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        if args[0] == s.binary.encode() and parent == s.proc.pid:
            return int(entry)
    harness.fail("the program's process is not found")


def limits(binary, artifacts):
    # fluxbox: it minimises a modal dialog when asked to (openbox does not for this one), so
    # the progress dialog's minimise row means something here.
    with harness.Session(binary, artifacts, wm="fluxbox") as s:
        s.start(wrapper=["prlimit", "--as=%d" % ADDRESS_SPACE, "--"])
        main_wid = s.find_window("Stashbay")
        pid = program_pid(s)

        def click(point):
            s.xdotool("mousemove", point[0] + 1, point[1])
            s.click(*point)

        def slot_text(slot):
            sentinel = s.clip_set(b"sentinel")
            click(s.slot_point(slot, "copy"))
            harness.wait_until(lambda: sentinel.poll() is not None,
                               what="the program to take the clipboard")
            return s.clip_get()

        def close_message(row):
            box = s.windows("Error!")[0]
            s.screenshot("hostile-limit-" + "".join(c if c.isalnum() else "-" for c in row))
            s.xdotool("windowactivate", "--sync", box)
            s.key("Return")
            s.gone("Error!")

        s.clip_set(b"kept")
        click(s.slot_point(2, "store"))
        check(slot_text(2) == b"kept", "slot 2 holds its text")

        for row, behaviour, data, outcome in TABLE:
            owner = xowners.HostileOwner(s.display, behaviour, data)
            click(s.slot_point(2, "store"))
            confirm = harness.wait_until(
                lambda: [w for w in s.windows("Stashbay") if w != main_wid],
                what="the confirmation")[0]
            s.xdotool("windowactivate", "--sync", confirm)
            s.key("Tab")  # Abort has the focus; Tab goes to Yes
            s.answers(confirm)
            # Yes reads the clipboard: pinged from then on, until the outcome shows.
            pinger = xowners.Pinger(s.display, main_wid)
            started = time.monotonic()
            s.key("space")
            if outcome == "cancelled":
                progress = harness.wait_until(
                    lambda: [w for w in s.windows("Stashbay") if w not in (main_wid, confirm)],
                    what="the progress dialog")[0]
                shown = time.monotonic() - started
                # Pieces arrive, the pings go on: two more of them.
                sent = owner.sent
                harness.wait_until(lambda: owner.sent >= sent + 2 * 65536,
                                   what="%s: more pieces" % row)
                s.screenshot("hostile-progress")
                # Minimised, the modal dialog would block every window behind nothing to
                # click: it comes back at once.
                watch = xclients.WindowWatch(s.display, progress)
                s.xdotool("windowminimize", progress)
                check(watch.acted(timeout=5 * harness.PATIENCE),
                      "%s: the window manager minimises the progress dialog" % row)
                watch.close()
                harness.wait_until(
                    lambda: all("IsViewable" in s._run(["xwininfo", "-id", str(w)], check=False)
                                .stdout.decode() for w in (progress, main_wid)),
                    timeout=2, what="%s: the progress dialog back after a minimise" % row,
                    passed="%s: the progress dialog, minimised, is back at once" % row)
                s.xdotool("windowactivate", "--sync", progress)
                cancelled = time.monotonic()
                s.key("Escape")
            if isinstance(outcome, bytes):
                harness.wait_until(lambda: confirm not in s.windows("Stashbay"),
                                   what="%s: Yes to store" % row)
                ended = time.monotonic()
                worst = pinger.stop().worst()
                text = slot_text(2)
                check(text == outcome, "%s: the slot holds %r" % (row, text))
                # Back to the text it held, for the next row.
                s.clip_set(b"kept")
                click(s.slot_point(2, "store"))
                s.key("Tab", "space")
                harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="Yes")
            else:
                harness.wait_until(lambda: s.windows("Error!"), what="%s: a message" % row,
                                   passed="%s: a message (%s)" % (row, outcome))
                ended = time.monotonic()
                worst = pinger.stop().worst()
                owner.stop()
                close_message(row)
                if outcome == "too large":
                    check(CEILING <= owner.sent < CEILING + (1 << 20),
                          "%s: refused as the ceiling passed, after %.1f MB"
                          % (row, owner.sent / 1e6))
                check(confirm in s.windows("Stashbay"), "%s: the confirmation stays open" % row)
                g = s.geometry(confirm)
                click((g["x"] + ABORT[0] // 15, g["y"] + ABORT[1] // 15))
                harness.wait_until(lambda: len(s.windows("Stashbay")) == 1, what="Abort")
                check(slot_text(2) == b"kept", "%s: the slot keeps its text" % row)
            if outcome == "cancelled":
                print("figure: %s: progress shown after %.2f s, ended %.2f s after Cancel"
                      % (row, shown, ended - cancelled))
            owner.stop()
            hwm, peak = peak_memory(pid)
            print("figure: %s: %.2f s, %d pings, worst %.1f ms, owner sent %.1f MB; "
                  "peak RSS %d MiB, peak VSZ %d MiB" % (row, ended - started,
                                                        len(pinger.latencies), worst,
                                                        owner.sent / 1e6, hwm, peak), flush=True)
            check(worst < harness.freeze_bound() and pinger.unanswered == 0,
                  "%s: every ping answered within %.0f ms" % (row, harness.freeze_bound()))
            check(s.proc.poll() is None, "%s: the program runs on" % row)

        focus_main = main_wid
        s.xdotool("windowactivate", "--sync", focus_main)
        s.key("alt+f", "e")
        check(s.wait_exit(10) == 0, "File, Exit ends the program normally")


def server_dies(binary, artifacts):
    """The X server goes while a slow owner's text arrives for `stashbay store 1`, the
    progress dialog up: the program ends at once with Qt's status for a broken connection,
    its transfer thread with it, and says nothing of the text; the command that waits for it
    fails."""
    with harness.Session(binary, artifacts, wm=True, bus=True) as s:
        s.start()
        main_wid = s.find_window("Stashbay")
        harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                           what="the program to answer on the bus")
        owner = xowners.HostileOwner(s.display, "slow")
        pending = s.command_async("store", 1)
        harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w != main_wid],
                           what="the progress dialog")
        xvfb = s._procs[0]
        xvfb.kill()
        xvfb.wait()
        started = time.monotonic()
        status = s.wait_exit(10)
        out, err = s.output()
        check(status == 1 and time.monotonic() - started < 5 and b"xxxx" not in out + err,
              "the X server gone mid-transfer: the program ends, status 1 (%d, %r)"
              % (status, err[-200:]))
        out, err = pending.communicate(timeout=30)
        # The failed read is answered just before its message would show, so the command
        # hears of it where the answer leaves before the connection's end, else of no answer.
        check(pending.returncode == 1 and out == b""
              and (b"did not answer" in err or b"Slot 1 did not change" in err),
              "and the command waiting for it: status 1 (%d, %r)" % (pending.returncode, err))
        owner.stop()


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    limits(binary, artifacts)
    server_dies(binary, artifacts)
    with harness.Session(binary, artifacts, wm=True) as s:
        s.start()
        main_wid = s.find_window("Stashbay")

        def click(point):
            # The harness's `mousemove --sync` to where the pointer already is waits 15 s.
            s.xdotool("mousemove", point[0] + 1, point[1])
            s.click(*point)

        def new_window(name, before, timeout=10):
            return harness.wait_until(
                lambda: [w for w in s.windows(name) if w not in before],
                timeout=timeout, what="a new window titled %r" % name)[0]

        def failure_reported(what, started):
            deadline = time.monotonic() + 10
            while not s.windows("Error!"):
                if time.monotonic() > deadline:
                    s.screenshot("hostile-no-message-" + what.replace(" ", "-"))
                    harness.fail("%s: no message" % what)
                time.sleep(0.02)
            box = s.windows("Error!")[0]
            waited = time.monotonic() - started
            s.screenshot("hostile-" + what.replace(" ", "-"))
            check(waited < PROMPT, "%s: a stopped owner is reported after %.2f s"
                  % (what, waited))
            s.xdotool("windowactivate", "--sync", box)
            s.key("Return")
            s.gone("Error!")
            return waited

        def offer_and_stop(data):
            """Another program takes the clipboard, then stops. Its text must be readable
            first: while the program still owns the clipboard it offers the same target."""
            owner = s.clip_set(data)
            harness.wait_until(lambda: s.clip_get(timeout=5) == data,
                               what="the other program to own the clipboard")
            os.kill(owner.pid, signal.SIGSTOP)
            return owner

        def focus(wid):
            deadline = time.monotonic() + 10
            while True:
                s.xdotool("windowactivate", "--sync", wid)
                s.answers(wid)  # Qt has read the focus coming in
                active = s.active_window()
                if active == wid:
                    return
                if time.monotonic() > deadline:
                    s.screenshot("hostile-not-active")
                    harness.fail("window %s is not active (%s is; %s)"
                                 % (wid, active, s.windows("Stashbay")))

        def slot_text(slot):
            """What another program reads after the slot's copy button. A live owner takes
            the clipboard first, so that its ending shows when the program has it."""
            sentinel = s.clip_set(b"sentinel")
            click(s.slot_point(slot, "copy"))
            harness.wait_until(lambda: sentinel.poll() is not None,
                               what="the program to take the clipboard")
            return s.clip_get()

        focus(main_wid)
        # Slot 1 holds text.
        s.clip_set(b"abc")
        click(s.slot_point(1, "store"))
        check(slot_text(1) == b"abc", "slot 1 holds abc")

        stopped = offer_and_stop(b"never read")

        # ------------------------------------------------------------ store, empty slot
        started = time.monotonic()
        click(s.slot_point(2, "store"))
        failure_reported("store", started)

        # ------------------------------------------------------------ Yes
        started = time.monotonic()
        click(s.slot_point(1, "store"))
        confirm = new_window("Stashbay", [main_wid])
        check(time.monotonic() - started < PROMPT,
              "the confirmation opens at once: the clipboard is not read before Yes")
        s.key("Tab", "space")  # Abort has the focus; Tab goes to Yes
        failure_reported("Yes", started=time.monotonic())
        check(confirm in s.windows("Stashbay"), "the confirmation stays open after the failure")
        g = s.geometry(confirm)
        click((g["x"] + ABORT[0] // 15, g["y"] + ABORT[1] // 15))
        harness.wait_until(lambda: confirm not in s.windows("Stashbay"),
                           what="Abort to close the confirmation")

        # ------------------------------------------------------------ the viewer's Edit menu
        click(s.slot_point(1, "text"))
        viewer = new_window("Stashbay", [main_wid])
        focus(viewer)
        started = time.monotonic()
        s.key("alt+e")
        failure_reported("Edit menu", started)
        s.screenshot("hostile-edit-menu-after")
        # Out of the menu, and out of the menu bar's keyboard mode.
        s.key("Escape", "Escape")
        s.answers(viewer)
        os.kill(stopped.pid, signal.SIGKILL)
        stopped.wait()

        # Paste: the menu opens while a new owner answers, which stops before Paste. (A
        # stopped owner that is let go on answers requests long forgotten, and xclip ends
        # over them: the clipboard is then simply empty.)
        stopping = s.clip_set(b"answers once")
        focus(viewer)
        s.key("alt+e")
        s.menu()
        s.still_screenshot("hostile-paste-menu")
        os.kill(stopping.pid, signal.SIGSTOP)
        started = time.monotonic()
        s.key("p")
        failure_reported("Paste", started)

        focus(viewer)
        s.key("alt+f", "c")
        harness.wait_until(lambda: viewer not in s.windows("Stashbay"),
                           what="the viewer to close")

        # Gone before another program reads the clipboard: xclip would wait for it too.
        os.kill(stopping.pid, signal.SIGKILL)
        stopping.wait()
        started = time.monotonic()
        check(slot_text(1) == b"abc", "slot 1 still holds its text")
        check(time.monotonic() - started < PROMPT, "the program answers at once afterwards")
        check(slot_text(2) == b"", "slot 2 is still empty")

        # ------------------------------------------------------------ hostile formats
        # (slot, what the owner offers, as which target, what the slot must then hold)
        cases = [
            (3, PNG, "image/png", [b""]),
            (4, b"file:///tmp/a%20file\r\nfile:///tmp/b\r\n", "text/uri-list",
             [b"", b"file:///tmp/a%20file\r\nfile:///tmp/b\r\n"]),
            (5, "caf\u00e9 \u00bd".encode("latin-1"), "STRING", ["caf\u00e9 \u00bd".encode()]),
        ]
        for slot, data, target, allowed in cases:
            s.clip_set(data, target)
            started = time.monotonic()
            click(s.slot_point(slot, "store"))
            # Keys wait while the store reads: once they open the about box, the store has
            # ended, with whatever message it gives.
            s.key("alt+h", "a")
            s.find_window("About Stashbay")
            check(not s.windows("Error!") and len(s.windows("Stashbay")) == 1,
                  "%s only: no message, no dialog" % target)
            s.key("Escape")
            s.gone("About Stashbay")
            held = slot_text(slot)
            check(held in allowed, "%s only: the slot holds %r" % (target, held))
            check(time.monotonic() - started < PROMPT + 1.0,
                  "%s only: answered without a wait (%.2f s)" % (target,
                                                                time.monotonic() - started))

        # TEXT alone, on page 2; and a picture at the Edit menu: no wait, no message.
        click(s.tab_point(2))
        s.clip_set(b"legacy TEXT", "TEXT")
        click(s.slot_point(6, "store"))
        check(slot_text(6) == b"legacy TEXT", "TEXT only: the slot holds the text")

        s.clip_set(PNG, "image/png")
        click(s.slot_point(6, "text"))
        viewer = new_window("Stashbay", [main_wid])
        focus(viewer)
        started = time.monotonic()
        s.key("alt+e")
        s.menu()
        s.still_screenshot("hostile-picture-edit-menu")
        check(not s.windows("Error!"), "a picture at the Edit menu: no message")
        s.key("Escape", "Escape")
        s.key("alt+f", "c")
        harness.wait_until(lambda: viewer not in s.windows("Stashbay"),
                           what="the viewer to close")
        check(time.monotonic() - started < PROMPT + 2.0, "the picture cost no wait")
        check(slot_text(6) == b"legacy TEXT", "slot 6 unchanged")

        check(s.proc.poll() is None, "the program runs on")
        focus(main_wid)
        s.key("alt+f", "e")
        check(s.wait_exit(10) == 0, "File, Exit ends the program normally")


if __name__ == "__main__":
    main()
