# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""One Stashbay a session and its command line, as a Windows user meets them under Wine.

A second start shows the running window (minimised before) and ends with status 0, with one
window still; `stashbay store|copy|print|show` through stashbay.com, with the statuses and
messages they have on Linux, the text exactly through a pipe, into a file with cmd's `>`, and
shown in a console; `--help` names only what the build does. The pipe's hostile callers (one
that sends nothing, half a call, a flood, calls that are no calls, a reader that reads
nothing, a program that opens many connections) are each dropped within their bound, while
the window answers pings and other callers are served. A caller of another user cannot be
made under Wine, which runs every program as one user: the pipe's ACL, which names the user
alone, is checked by tst_winsession, and the design is in the README.
"""

import os
import shutil
import subprocess
import time

import winharness
from winharness import check, harness, wait_until, windows_path

exe, wclip, prefix, artifacts = winharness.main_args()
com = os.path.join(os.path.dirname(os.path.abspath(exe)), "stashbay.com")
wpipe = os.path.join(os.path.dirname(os.path.abspath(wclip)), "wpipe.exe")
ABORT = (120 + 1215 // 2, 720 + 375 // 2)
BOUND = 15 * harness.PATIENCE  # seconds a command may take under Wine on a busy machine


def slot_units(text):
    return text.encode("utf-16-le", "surrogatepass")


with winharness.WineSession(exe, wclip, prefix, artifacts) as s:

    def command(*args, timeout=120, stdin=None):
        started = time.monotonic()
        result = subprocess.run(["wine", com] + [str(a) for a in args], env=s.env,
                                capture_output=True, timeout=timeout, input=stdin)
        result.seconds = time.monotonic() - started
        return result

    def pipe_caller(*args, timeout=120):
        result = subprocess.run(["wine", wpipe] + [str(a) for a in args], env=s.env,
                                capture_output=True, timeout=timeout)
        return result.stdout.decode("utf-8", "replace").strip()

    def ended_after(line):
        """The milliseconds in a "ended after MS ms" line of wpipe's."""
        return int(line.split("ended after ")[1].split(" ms")[0])

    # ---------------------------------------------------------------- before any Stashbay
    result = command("print", "1")
    check(result.returncode == 2 and result.stdout == b""
          and b"no Stashbay is running in this session" in result.stderr,
          "with no Stashbay running, a command says so and ends with 2 (%d, %r)"
          % (result.returncode, result.stderr))
    help_text = command("--help")
    out = help_text.stdout.decode("utf-8", "replace")
    check(help_text.returncode == 0 and "store N" in out and "print N" in out
          and "D-Bus" not in out, "--help shows the commands, and no D-Bus (%r)" % out[:200])
    version = command("--version")
    check(version.returncode == 0 and version.stdout.strip() == b"Stashbay 1.03",
          "--version shows the version (%r)" % version.stdout)

    # ---------------------------------------------------------------- one Stashbay a session
    s.start()
    main = s.main_window()
    check(s.answers(main), "the window answers")
    s.xdotool("windowminimize", main)
    wait_until(lambda: not s.windows("Stashbay"), timeout=30, what="the window minimised")
    started = time.monotonic()
    second = subprocess.run(["wine", exe], env=s.env, capture_output=True, timeout=120)
    took = time.monotonic() - started
    check(second.returncode == 0, "a second start ends with status 0 (%d, %.1f s, %r)"
          % (second.returncode, took, second.stderr))
    shown = wait_until(lambda: s.windows("Stashbay"), timeout=30,
                       what="the first window shown again",
                       passed="the second start shows the first window again")
    check(len(shown) == 1 and len(s.win32_windows("Stashbay")) == 1,
          "and there is one Stashbay window (%s)" % s.win32_windows("Stashbay"))
    main = shown[0]
    wait_until(lambda: s.active_window() == main, timeout=30, what="the first window active",
               passed="the first window is the active one")
    check(s.proc.poll() is None, "the first Stashbay runs on")
    s.screenshot("win-second-start", main)

    # ---------------------------------------------------------------- statuses and output
    text = "one\r\ntwo\rthree\n\u00e9\u4e2d\U0001F600\u2028  end  "
    s.put_text(text)
    result = command("store", "3")
    check(result.returncode == 0 and result.stdout == b"" and result.stderr == b"",
          "store 3 into an empty slot: status 0, silent (%d, %r)"
          % (result.returncode, result.stderr))
    result = command("print", "3")
    check(result.returncode == 0 and result.stdout == text.encode("utf-8"),
          "print 3 writes the text exactly as UTF-8 through a pipe (%r)" % result.stdout[:80])
    out_file = os.path.join(s.files, "out.txt")
    subprocess.run(["wine", "cmd", "/c", "%s print 3 > %s" % (windows_path(com),
                                                             windows_path(out_file))],
                   env=s.env, capture_output=True, timeout=120)
    with open(out_file, "rb") as f:
        check(f.read() == text.encode("utf-8"), "cmd's > puts the text into a file exactly")
    if shutil.which("script"):
        # A terminal makes Wine's console: the text is shown there as characters.
        shown = subprocess.run(["script", "-qec", "wine %s print 3" % com, "/dev/null"],
                               env=s.env, capture_output=True, timeout=120).stdout
        check("\u00e9\u4e2d" in shown.decode("utf-8", "replace"),
              "print 3 in a console shows the characters (%r)" % shown[:80])
    result = command("copy", "3")
    check(result.returncode == 0 and s.clipboard_block() == text.strip(" ") + "\0",
          "copy 3: status 0, the clipboard holds the text trimmed of spaces")

    for args, status, says in [
        (("print", "16"), 64, "is not a slot number"),
        (("store", "0"), 64, "is not a slot number"),
        (("paste", "1"), 64, "unknown command"),
        (("show", "2"), 64, "show takes no slot"),
        (("print", "1"), 0, ""),
        (("show",), 0, ""),
    ]:
        result = command(*args)
        check(result.returncode == status and says.encode() in result.stderr
              and result.stderr.count(b"\n") <= 1,
              "%s: status %d, in one line (%d, %r)" % (" ".join(args), status,
                                                        result.returncode, result.stderr))

    # A store into a slot in use asks in the window; Abort keeps the slot, and says so.
    s.put_text("replacement")
    waiting = subprocess.Popen(["wine", com, "store", "3"], env=s.env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
    confirm = s.new_window({main}, "the overwrite confirmation", timeout=60)
    busy = command("store", "4")
    check(busy.returncode == 1 and b"busy" in busy.stderr,
          "another store while the confirmation is open: status 1, busy (%r)" % busy.stderr)
    during = command("print", "3")
    check(during.returncode == 0 and during.stdout == text.encode("utf-8"),
          "print while the confirmation is open gives the text")
    g = s.geometry(confirm)
    s.click(g["x"] + ABORT[0] // 15, g["y"] + ABORT[1] // 15)
    out, err = waiting.communicate(timeout=120)
    check(waiting.returncode == 1 and b"kept its text" in err,
          "Abort: the store ends with status 1, the slot kept its text (%d, %r)"
          % (waiting.returncode, err))

    # The menu of slots: one at a time; Escape closes it, and the command ends with 0.
    menu = subprocess.Popen(["wine", com, "menu"], env=s.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)
    s._owners.append(menu)
    time.sleep(3 * harness.PATIENCE)
    again = command("menu")
    check(again.returncode == 1 and b"open already" in again.stderr,
          "a second menu while one is open: status 1 (%d, %r)" % (again.returncode, again.stderr))
    s.screenshot("win-menu")
    s.key("Escape")
    out, err = menu.communicate(timeout=60)
    check(menu.returncode == 0, "Escape closes the menu, and menu ends with 0 (%d, %r)"
          % (menu.returncode, err))

    # ---------------------------------------------------------------- hostile callers
    big = "0123456789abcdef\r\n" * 600000  # 10.8 MB
    s.put_text(big)
    check(command("store", "5").returncode == 0, "a 10 MB text stored")

    def served(what):
        """Another caller is served while `what`, and the window answers."""
        result = command("print", "3")
        check(result.returncode == 0 and result.stdout == text.encode("utf-8")
              and result.seconds < BOUND,
              "%s: another print is served (%.1f s)" % (what, result.seconds))
        check(s.answers(main), "%s: the window answers pings" % what)

    line = pipe_caller("stall")
    check(ended_after(line) < 2000 * harness.PATIENCE + 2000,
          "a caller that sends nothing is dropped after 2 s (%s)" % line)
    line = pipe_caller("partial")
    check(ended_after(line) < 2000 * harness.PATIENCE + 2000,
          "a caller that sends half a call is dropped after 2 s (%s)" % line)
    line = pipe_caller("flood", 500)
    check(ended_after(line) < 3000 * harness.PATIENCE + 5000 and "sent " in line,
          "a caller that floods 500 MB is answered and dropped within 3 s (%s)" % line)
    served("after a flood")

    for what, call, says in [
        ("a later version", "5342595102030000" + "00" * 8, "status 4: this Stashbay speaks"),
        ("an unknown command", "5342595101090000" + "00" * 8, "status 4: this Stashbay does not"),
        ("slot 0", "5342595101030000" + "00" * 8, "status 4: There is no slot 0"),
        ("slot 200", "53425951" "01" "03" "c8" "00" + "00" * 8, "status 4: There is no slot 200"),
        ("something sent with it", "5342595101030300" + "00" * 7 + "01", "status 4: the call"),
        ("no call at all", "474554202f20485454502f312e310d0a", "status 4: this is not a call"),
    ]:
        line = pipe_caller("raw", call)
        check(line.startswith(says), "%s: refused with a message (%s)" % (what, line))

    reader = subprocess.Popen(["wine", wpipe, "unread", "5"], env=s.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    check(reader.stdout.readline().strip() == b"asked", "a caller asks for 10 MB")
    served("while a reader reads nothing of 10 MB")
    line = reader.communicate(timeout=120)[0].decode().strip()
    check(ended_after(line) < 3000 * harness.PATIENCE + 5000,
          "a reader that reads nothing is dropped within 3 s of stalling (%s)" % line)

    holder = subprocess.Popen(["wine", wpipe, "hold", "40"], env=s.env, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    held = holder.stdout.readline().decode().strip()
    check(held.startswith("held "), "a program opens 40 connections (%s)" % held)
    served("while one program holds 40 connections")
    time.sleep(2 * harness.PATIENCE + 1)
    holder.stdin.write(b"\n")
    holder.stdin.flush()
    still = holder.communicate(timeout=60)[0].decode().strip()
    check(still == "open 0", "every one of them is dropped within 2 s (%s)" % still)

    result = command("print", "5")
    check(result.returncode == 0 and result.stdout == big.encode("utf-8"),
          "print 5 gives the 10 MB text exactly (%.1f s)" % result.seconds)

    # ---------------------------------------------------------------- the end
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f")
    s.key("e")
    check(s.wait_exit(60) == 0, "File, Exit ends the program")
    result = command("show")
    check(result.returncode == 2 and b"no Stashbay is running" in result.stderr,
          "then show finds no Stashbay: status 2 (%r)" % result.stderr)

    # Two starts at once, before either has a window: one window still.
    starts = [subprocess.Popen(["wine", exe], env=s.env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
              for _ in range(2)]
    s._owners.extend(starts)
    wait_until(lambda: any(p.poll() is not None for p in starts), timeout=60,
               what="one of two starts at once to end",
               passed="of two starts at once, one ends")
    ended = [p for p in starts if p.poll() is not None]
    running = [p for p in starts if p.poll() is None]
    check(len(ended) == 1 and ended[0].returncode == 0 and len(running) == 1,
          "with status 0, and the other runs on (%s)"
          % [(p.returncode, p.stderr.read() if p.poll() is not None else b"") for p in starts])
    s.proc = running[0] if running else starts[0]
    main = s.main_window()
    time.sleep(1)
    check(len(s.win32_windows("Stashbay")) == 1, "one Stashbay window (%s)"
          % s.win32_windows("Stashbay"))
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f")
    s.key("e")
    check(s.wait_exit(60) == 0, "and it ends from File, Exit")
