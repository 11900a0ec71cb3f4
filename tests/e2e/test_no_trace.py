# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Nothing written, nothing logged.

The real program runs under strace through a session that uses every window and the
clipboard with a marker text: store (into an empty and into a used slot, with Yes), copy,
naming (the marker as the name, then shown as the tooltip), the viewer (Edit menu, Paste,
Copy to Clipboard, Update and its message, Enlarge, Close), the help window with its links
and Back, the about box, and Exit.

Asserted afterwards, from every system call of the program and of anything it starts:
- no file is created, opened for writing, written, truncated, renamed, linked, removed, or
  has its mode, owner or times changed, and no socket file is bound; calls that failed
  changed nothing and are ignored;
- the program connects to nothing but the X server and D-Bus;
- the marker text travels on the X connection only, and never reaches standard output or
  standard error; at Exit, with no clipboard manager running, it also goes down a pipe to
  the program's own holder of its clipboard text (the program started anew), which is traced
  as well, serves it, and ends when another program takes the clipboard;
- the holder's memory holds that text, and nothing of another slot or of a slot's name;
- the private HOME the program ran with holds nothing new (but the window manager's log).

What Qt itself would write, and how each is kept off the disk:
- the shader pipeline cache under ~/.cache: turned off in main() (Qt::AA_DisableShaderDiskCache);
- settings: Qt writes none unless a QSettings or a file dialog asks, and the program has
  neither; no organisation name is set, so there is no settings path either;
- its own log: Qt's messages go to standard error (this test reads it), never to a file;
- the per-user runtime folder: Qt checks it (mkdir, which fails with EEXIST, or creates an
  empty 0700 folder in /tmp when XDG_RUNTIME_DIR is unset or names none it takes); the
  harness gives it one, so the check must fail here and nothing may be made in it. Started
  with XDG_RUNTIME_DIR unset or naming no folder, the program hands Qt one it takes (the
  user's /run/user/<uid>, or a private HOME), and nothing is made either.
"""

import glob
import os
import re
import sys

import harness
from harness import check

MARKER = "stashbay-marker-7f3a9c"
NAME_MARKER = "stashbay-name-51d2e8"
OTHER_MARKER = "stashbay-other-c40b17"
MARKERS = (MARKER, NAME_MARKER, OTHER_MARKER)

TRACED = ",".join([
    "%file", "%network", "write", "writev", "pwrite64", "pwritev", "pwritev2",
    "ftruncate", "fallocate", "fchmod", "fchown", "fsetxattr", "fremovexattr",
    "copy_file_range", "sendfile", "splice", "memfd_create", "pipe", "pipe2", "dup2", "dup3",
])

HOLDER = '"--hold-clipboard"'

# Calls that change the file system whenever they succeed.
CHANGING = {
    "creat", "mkdir", "mkdirat", "mknod", "mknodat", "rename", "renameat", "renameat2",
    "unlink", "unlinkat", "rmdir", "link", "linkat", "symlink", "symlinkat", "truncate",
    "chmod", "fchmodat", "chown", "lchown", "fchownat", "utime", "utimes", "utimensat",
    "futimesat", "setxattr", "lsetxattr", "removexattr", "lremovexattr", "mount",
    "umount2", "swapon", "acct", "fchmod", "fchown", "fsetxattr", "fremovexattr",
}
WRITES = {"write", "writev", "pwrite64", "pwritev", "pwritev2", "ftruncate", "fallocate",
          "copy_file_range", "sendfile", "splice"}
OPENS = {"open", "openat", "openat2"}
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE")

LINE = re.compile(r"^(?P<call>[a-z0-9_]+)\((?P<args>.*)\)\s+=\s+(?P<ret>-?\d+|0x[0-9a-f]+|\?)")
FD = re.compile(r"^(?:-?\d+|AT_FDCWD)<(?P<what>[^>]*)>")


def fd_kind(args):
    """What the first argument's descriptor is, as strace -y shows it."""
    m = FD.match(args.strip())
    return m.group("what") if m else ""


def not_on_disk(what):
    """Descriptors whose writes never reach a file: sockets, pipes, event and memory fds."""
    return (what.startswith(("socket:", "pipe:", "anon_inode:", "/memfd:", "/dev/null"))
            or what.startswith("/dev/dri/") or what.startswith("/dev/pts/")
            or what == "/dev/tty")


def allowed_peer(address, runtime_dir):
    """X server and D-Bus sockets, nothing else (no journal, no syslog, no network)."""
    if "sa_family=AF_UNIX" not in address:
        return False
    m = re.search(r'sun_path=@?"([^"]*)"', address)
    path = m.group(1) if m else ""
    return (path.startswith("/tmp/.X11-unix/X")
            or path.startswith("/tmp/dbus-")
            or path == "/run/dbus/system_bus_socket"
            or path.startswith(runtime_dir + "/"))


def analyse(trace_files, runtime_dir):
    """Every problem found in the strace logs, and how many calls carried the marker."""
    logs = []
    for path in trace_files:
        with open(path, "r", errors="replace") as log:
            logs.append(log.read().splitlines())
    # The sockets of the X connections, as strace -y names them ("socket:[1234]"), and the
    # pipes that became the standard input of the clipboard holder.
    x_sockets = set()
    holder_pipes = set()
    for lines in logs:
        holder = any(line.startswith("execve(") and HOLDER in line for line in lines)
        for raw in lines:
            m = LINE.match(raw)
            if m and m.group("call") == "connect" and "/tmp/.X11-unix/X" in m.group("args"):
                x_sockets.add(fd_kind(m.group("args")))
            if (holder and m and m.group("call") in ("dup2", "dup3")
                    and fd_kind(m.group("args")).startswith("pipe:")
                    and re.search(r", 0<", m.group("args"))):
                holder_pipes.add(fd_kind(m.group("args")))
    problems = []
    marker_lines = 0
    for lines in logs:
        for raw in lines:
            m = LINE.match(raw)
            if not m:
                if any(marker in raw for marker in MARKERS):
                    problems.append("marker in an untraceable line: " + raw[:200])
                continue
            call, args, ret = m.group("call"), m.group("args"), m.group("ret")
            failed = ret.startswith("-")
            if any(marker in raw for marker in MARKERS):
                marker_lines += 1
                if fd_kind(args) not in x_sockets | holder_pipes:
                    problems.append("marker outside the X connection: " + raw[:200])
            if failed:
                continue
            if call in CHANGING:
                problems.append("changes a file: " + raw[:200])
            elif call in OPENS and any(flag in args for flag in WRITE_FLAGS):
                target = re.search(r"<([^>]*)>", raw[raw.rindex(") = "):])
                if not (target and not_on_disk(target.group(1))):
                    problems.append("opens a file for writing: " + raw[:200])
            elif call in WRITES and not not_on_disk(fd_kind(args)):
                problems.append("writes to a file: " + raw[:200])
            elif call == "connect" and not allowed_peer(args, runtime_dir):
                problems.append("connects to something else: " + raw[:200])
            elif call == "bind" and re.search(r'sun_path="', args):
                problems.append("binds a socket file: " + raw[:200])
    return problems, marker_lines, bool(holder_pipes)


def memory_holds(pid, texts):
    """Which of `texts` (as UTF-8 or UTF-16) lie anywhere in the readable memory of `pid`."""
    forms = {text: (text.encode(), text.encode("utf-16-le")) for text in texts}
    found = set()
    with open("/proc/%d/maps" % pid) as maps, open("/proc/%d/mem" % pid, "rb", 0) as mem:
        for line in maps:
            fields = line.split()
            if not fields[1].startswith("r") or (len(fields) > 5 and fields[5] == "[vvar]"):
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            try:
                mem.seek(start)
                data = mem.read(end - start)
            except (OSError, ValueError, OverflowError):
                continue
            found |= {t for t, (a, b) in forms.items() if a in data or b in data}
    return found


def click(s, point):
    """Clicks at a point, first nudging the pointer beside it: the harness's
    `mousemove --sync` to where the pointer already is waits 15 s for a motion."""
    s.xdotool("mousemove", point[0] + 1, point[1])
    s.click(*point)


def after_input(s):
    """Returns once the program has handled the user's input so far, a read of the clipboard
    it started included: keys wait behind a read, and these open the about box."""
    s.key("alt+h", "a")
    s.find_window("About Stashbay")
    s.key("Escape")
    s.gone("About Stashbay")


def without_runtime_folder(binary, artifacts):
    """With XDG_RUNTIME_DIR unset, or naming a folder that does not exist, Qt would make a
    runtime folder of its own (/tmp/runtime-<user>, or the one named): it is handed one it
    takes as it is, and nothing is made. A store, a copy and Exit run meanwhile."""
    for what, folder in (("XDG_RUNTIME_DIR unset", None),
                         ("XDG_RUNTIME_DIR naming no folder", "missing")):
        with harness.Session(binary, artifacts, wm=True) as s:
            trace_dir = os.path.join(s._tmp, "trace")
            os.mkdir(trace_dir)
            named = os.path.join(s._tmp, folder) if folder else None
            s.start(env={"XDG_RUNTIME_DIR": named},
                    wrapper=["strace", "-ff", "-qq", "-y", "-s", "256", "-e", "trace=" + TRACED,
                             "-o", os.path.join(trace_dir, "call")])
            main = s.find_window("Stashbay", timeout=30)
            s.store_from_clipboard(1, MARKER.encode())
            s.clip_set(b"something else")
            click(s, s.slot_point(1, "copy"))
            harness.wait_until(lambda: s.clip_get() == MARKER.encode(), what="the copy")
            s.xdotool("windowactivate", "--sync", main)
            s.key("alt+f", "e")
            harness.wait_until(lambda: not s.main_pids(), timeout=30, what="the program to end")
            s.clip_set(b"another program's text")
            harness.wait_until(lambda: not s.holder_pids(), what="the holder to end")
            check(s.wait_exit(30) == 0, "%s: the program ended normally" % what)
            out, err = s.output()
            warned = [line for line in err.splitlines() if b"QStandardPaths" in line]
            check(not warned, "%s: Qt found a runtime folder it takes %s" % (what, warned))
            problems, _, _ = analyse(sorted(glob.glob(os.path.join(trace_dir, "call.*"))),
                                     s.runtime_dir)
            for problem in problems[:40]:
                print("  " + problem)
            check(not problems, "%s: nothing created, written or removed" % what)
            check(not named or not os.path.exists(named), "%s: it is not made" % what)


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    without_runtime_folder(binary, artifacts)
    with harness.Session(binary, artifacts, wm=True) as s:
        trace_dir = os.path.join(s._tmp, "trace")
        os.mkdir(trace_dir)
        s.start(wrapper=["strace", "-ff", "-qq", "-y", "-s", "4096", "-e", "trace=" + TRACED,
                         "-o", os.path.join(trace_dir, "call")])
        main = s.find_window("Stashbay", timeout=30)
        s.xdotool("windowactivate", "--sync", main)
        s.clip_set(MARKER.encode())

        # Store into an empty slot, then into the same slot through the confirmation's Yes.
        click(s, s.slot_point(1, "store"))
        click(s, s.slot_point(1, "store"))  # handled once the store has read
        confirm = s.new_window("Stashbay", [main])
        s.key("Tab", "space")  # Abort has the focus; Tab goes to Yes
        harness.wait_until(lambda: confirm not in s.windows("Stashbay"), what="Yes to close")

        # Copy it back: the marker went through the program.
        s.clip_set(b"something else")
        click(s, s.slot_point(1, "copy"))
        harness.wait_until(lambda: s.clip_get() == MARKER.encode(), what="the copied marker",
                           passed="the marker was stored, confirmed and copied back")

        # Name the slot with a second marker, then show the name as the tooltip.
        click(s, s.slot_point(1, "name"))
        s.find_window("Select Entry Caption")
        s.key("Tab", "Tab")  # Cancel has the focus; then OK; then the text box
        s.type(NAME_MARKER)
        s.key("shift+Tab", "space")
        s.gone("Select Entry Caption")
        s.xdotool("mousemove", "--sync", *s.slot_point(1, "text"))
        harness.wait_until(s.tooltip, what="the name's tooltip")
        s.screenshot("no-trace-tooltip")

        # The viewer: Edit menu (reads the clipboard), Paste, Copy to Clipboard, Update, Enlarge.
        click(s, s.slot_point(1, "text"))
        viewer = s.new_window("Stashbay", [main])
        s.key("ctrl+End")
        s.key("alt+e")
        s.menu()
        s.key("p")  # &Paste, which the keys after wait for
        s.key("alt+e")
        s.menu()
        s.key("o")  # C&opy to Clipboard
        s.key("alt+u")  # &Update
        report = s.new_window("Stashbay", [main, viewer])
        s.screenshot("no-trace-update")
        s.key("Return")
        harness.wait_until(lambda: report not in s.windows("Stashbay"), what="the message to close")
        s.key("alt+w", "e")  # &Enlarge
        s.answers(viewer)
        s.key("alt+f", "c")  # &Close
        harness.wait_until(lambda: viewer not in s.windows("Stashbay"), what="the viewer to close")

        # The help window: its link to "Using Stashbay", then Back, then closed.
        s.xdotool("windowactivate", "--sync", main)
        s.key("alt+h", "h")
        help_wid = s.find_window("Stashbay Help")
        g = s.geometry(help_wid)
        px = harness._px
        click(s, (g["x"] + px(1335 + 300), g["y"] + px(360 + 5040 + 142)))
        s.answers(help_wid)
        s.still_screenshot("no-trace-help", help_wid)
        s.xdotool("windowactivate", "--sync", help_wid)
        s.key("alt+b")
        s.answers(help_wid)  # before the window manager's Alt+F4
        s.key("alt+F4")
        s.gone("Stashbay Help")

        # The about box.
        s.xdotool("windowactivate", "--sync", main)
        s.key("alt+h", "a")
        s.find_window("About Stashbay")
        s.key("Return")
        s.gone("About Stashbay")

        # Another slot's text, copied back, then slot 1's: the program owns the clipboard at
        # Exit with slot 1's text.
        s.clip_set(OTHER_MARKER.encode())
        click(s, s.slot_point(2, "store"))
        after_input(s)
        s.clip_set(b"something else")
        click(s, s.slot_point(2, "copy"))
        harness.wait_until(lambda: s.clip_get() == OTHER_MARKER.encode(),
                           what="slot 2 copied back")
        click(s, s.slot_point(1, "copy"))
        harness.wait_until(lambda: MARKER.encode() in (s.clip_get() or b""),
                           what="slot 1 copied again")

        s.xdotool("windowactivate", "--sync", main)
        s.key("alt+f", "e")
        # The copied text stays on the clipboard after the program; the holder that then
        # serves it ends when another program takes the clipboard, and strace with it.
        harness.wait_until(lambda: not s.main_pids(), timeout=30, what="the program to end")
        check(MARKER.encode() in (s.clip_get(timeout=10) or b""),
              "after Exit the clipboard still holds the copied text")
        holders = s.holder_pids()
        check(len(holders) == 1, "one holder serves it")
        held = memory_holds(holders[0], MARKERS)
        check(held == {MARKER}, "the holder's memory holds the copied text, not another slot's "
              "text nor a slot's name (%s)" % sorted(held))
        s.clip_set(b"another program's text")
        harness.wait_until(lambda: not s.holder_pids(), what="the holder to end")
        status = s.wait_exit(30)
        out, err = s.output()
        check(status == 0, "the program ended normally (%s)" % status)

        # dbus-run-session's own daemon writes its notices to the same stderr; they never
        # carry the program's texts, so the marker check covers them too.
        for stream, data in (("standard output", out), ("standard error", err)):
            check(not any(marker.encode() in data for marker in MARKERS),
                  "no marker on %s" % stream)

        files = sorted(glob.glob(os.path.join(trace_dir, "call.*")))
        check(len(files) >= 1, "strace followed the program (%d processes and threads)"
              % len(files))
        problems, marker_lines, holder_traced = analyse(files, s.runtime_dir)
        check(holder_traced, "strace followed the holder, and saw its pipe")
        for problem in problems[:40]:
            print("  " + problem)
        check(not problems, "no file created, written, renamed or removed; X and D-Bus only")
        check(marker_lines > 0, "the trace saw the marker on the X connection (%d calls)"
              % marker_lines)

        # The window manager (openbox) shares this HOME and keeps its log under .cache.
        wm_own = os.path.join(s.home, ".cache", "openbox")
        left = []
        for root, dirs, names in os.walk(s.home):
            left += [os.path.join(root, n) for n in dirs + names
                     if not wm_own.startswith(os.path.join(root, n))
                     and not os.path.join(root, n).startswith(wm_own)]
        check(not left, "HOME holds nothing but the window manager's log (%s)" % left[:5])


if __name__ == "__main__":
    main()
