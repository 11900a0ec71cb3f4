# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The process protects itself, for real: a crash (SIGSEGV) with `ulimit -c unlimited` writes
no core file, neither the program's nor that of its holder of the clipboard text; without a session bus D-Bus launches none of its own (nothing written under
~/.dbus, nothing left running, no dbus-launch in the trace); without a usable display one
line on standard error and exit status 1, no abort."""

import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

import harness
from harness import check

binary, artifacts = os.path.abspath(sys.argv[1]), sys.argv[2]


def left_behind(home, known):
    """Processes that still run with the session's HOME, but for the `known` ones (the X
    server and window manager): whatever the program started."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in known:
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if ("HOME=%s" % home).encode() in f.read().split(b"\0"):
                    with open("/proc/%s/cmdline" % entry, "rb") as c:
                        found.append(c.read().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            continue
    return found


def cores(folder):
    return [f for f in os.listdir(folder) if f.startswith("core")]


def crash_in(folder, command, env, ready, given=None):
    """Runs `command` in `folder` with core dumps allowed and `given` on its standard input,
    waits for `ready`, sends SIGSEGV; the exit status."""
    proc = subprocess.Popen(["bash", "-c", 'ulimit -c unlimited && exec "$@"', "bash"] + command,
                            cwd=folder, env=env, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    proc.stdin.write(given or b"")
    proc.stdin.close()
    ready(proc)
    os.kill(proc.pid, signal.SIGSEGV)
    return proc.wait(timeout=30)


with harness.Session(binary, artifacts, wm=True) as s:
    known = {p.pid for p in s._procs} | {os.getpid()}
    # ---------------------------------------------------------------- no core file
    with tempfile.TemporaryDirectory() as folder:
        # The same shell and limit let an ordinary program write its core here.
        # (the shell has run ulimit and become sleep once /proc names sleep as its program)
        control = crash_in(folder, ["sleep", "60"], s.env, lambda p: harness.wait_until(
            lambda: os.path.basename(os.readlink("/proc/%d/exe" % p.pid)) == "sleep",
            what="the shell to become sleep"))
        writes_cores = bool(cores(folder))
        for core in cores(folder):
            os.remove(os.path.join(folder, core))

        def started(proc):
            harness.wait_until(lambda: [w for w in s.windows("Stashbay")], what="the window")
            s.clip_set(b"a slot's text")
            s.xdotool("mousemove", *s.slot_point(1, "store"))
            s.xdotool("click", 1)
            # The text is in the slot once the program copies it back from there.
            s.click(*s.slot_point(1, "copy"))
            harness.wait_until(lambda: b"MULTIPLE" in s.clip_targets()
                               and s.clip_get() == b"a slot's text", what="the slot's text")
        status = crash_in(folder, [binary], s.env, started)
        check(status == -signal.SIGSEGV, "the program ends by the SIGSEGV (%d)" % status)
        if writes_cores:
            check(not cores(folder), "a crash leaves no core file (a plain program's does)")
        else:
            print("skip: this system writes no core files here (control status %d)" % control)

        # The holder, as the program starts it at its end: the text's length, then the text.
        held = "a copied text \u00e9".encode()
        status = crash_in(folder, [binary, "--hold-clipboard"], s.env,
                          lambda p: harness.wait_until(lambda: s.clip_get() == held,
                                                       what="the holder to serve its text"),
                          given=struct.pack("=Q", len(held)) + held)
        check(status == -signal.SIGSEGV, "the holder ends by the SIGSEGV (%d)" % status)
        if writes_cores:
            check(not cores(folder), "the holder's crash leaves no core file either")

    # ---------------------------------------------------------------- no session bus
    # Started directly, not in a session of its own: no bus address, no bus in the runtime
    # folder. strace shows every program it would start.
    trace = os.path.join(s._tmp, "trace")
    proc = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=execve", "-o", trace, binary],
                            env=s.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    wid = s.find_window("Stashbay")
    # Qt has asked the session bus for its theme and accessibility once its window answers.
    check(s.answers(wid), "the window answers")
    s.xdotool("windowactivate", "--sync", wid)
    s.key("alt+f", "e")
    try:
        status = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        harness.fail("the program did not end")
    check(status == 0, "without a session bus the program runs and ends normally")
    with open(trace) as f:
        started = [line for line in f if "execve(" in line and "= 0" in line]
    # The command program becomes the window program beside it, in the same process.
    window = os.path.join(os.path.dirname(binary), "stashbay-window")
    check(len(started) == 2 and binary in started[0] and window in started[1]
          and len({line.split()[0] for line in started}) == 1,
          "it starts no program of its own (%d started: %s)" % (len(started), started))
    check(not os.path.exists(os.path.join(s.home, ".dbus")), "nothing is written under ~/.dbus")
    known |= {p.pid for p in s._owners}  # xclip, the other program
    harness.wait_until(lambda: left_behind(s.home, known) == [],
                       what="what the program started to end (%s)" % left_behind(s.home, known),
                       passed="nothing is left running")

    # ---------------------------------------------------------------- no display
    cases = [
        ("DISPLAY not set", {"DISPLAY": None}),
        ("DISPLAY of no X server", {"DISPLAY": ":4242"}),
        ("DISPLAY that is no display name", {"DISPLAY": "no such display"}),
        ("neither X nor Wayland answers", {"DISPLAY": ":4242", "WAYLAND_DISPLAY": "none-here"}),
    ]
    for name, change in cases:
        env = dict(s.env)
        for key, value in change.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        env.pop("QT_QPA_PLATFORM", None)
        result = subprocess.run([binary], env=env, capture_output=True, timeout=20)
        lines = result.stderr.decode(errors="replace").splitlines()
        check(result.returncode == 1, "%s: exit status 1 (%d)" % (name, result.returncode))
        check(len(lines) == 1 and lines[0].startswith("stashbay: "),
              "%s: one line: %r" % (name, lines))
