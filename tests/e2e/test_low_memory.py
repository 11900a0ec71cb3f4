# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Short of memory, the program keeps every text (Xvfb, xclip as the other application, the
address space of the running program lowered with prlimit so that the shortage arrives at the
step under test).

- A large slot edited in the viewer: Update, Add New and Copy to Clipboard, each of which
  makes the whole working text anew, show "There is not enough memory for this text." and
  leave the slot, the viewer's text and the clipboard as they were; the program goes on.
- A large text copied, then File, Exit: the holder is handed the text the program serves
  already, without a new copy of it, and another program reads it exactly afterwards.
"""

import subprocess
import sys
import time

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]
MB = 1 << 20


def large_text(megabytes):
    line = "%07d gr\u00fc\u00dfe \u4e2d\u6587 \U0001F600\tend\r\n"
    one = "".join(line % n for n in range(31800)).encode()  # 33 bytes a line: 1 MiB
    return one * megabytes


def address_space(pid):
    with open("/proc/%d/status" % pid) as f:
        return int([l for l in f if l.startswith("VmSize:")][0].split()[1]) * 1024


def limit(pid, room):
    """Lowers the soft limit of the program's address space to what it uses now and `room`
    more; None lifts it again."""
    value = "unlimited" if room is None else str(address_space(pid) + room)
    subprocess.run(["prlimit", "--pid", str(pid), "--as=%s:" % value], check=True)


def start_with_copied(s, data):
    """Starts the program, stores `data` from xclip into slot 1 and copies it back: the
    program owns the clipboard with it afterwards, encoded. The main window and the pid."""
    s.start()
    main = s.find_window("Stashbay")
    owner = s.clip_set(data)
    s.click(*s.slot_point(1, "store"))
    s.copy_over(1, owner, timeout=120)
    harness.wait_until(lambda: b"UTF8_STRING" in s.clip_targets(timeout=30), timeout=60,
                       what="the program's targets")
    return main, s.main_pids()[0]


def message(s, before):
    """The message box that opened over the windows `before`, answered; its title."""
    box = s.new_window("Error!", before, timeout=30)
    s.screenshot("low-memory-message")
    s.xdotool("windowactivate", "--sync", box)
    s.key("Return")
    s.gone("Error!")
    return box


with harness.Session(binary, artifacts, wm=True) as s:
    text = large_text(80)
    main, pid = start_with_copied(s, text)
    before = s.clip_get(timeout=60)
    point = s.slot_point(1, "text")
    s.xdotool("mousemove", point[0] + 1, point[1])
    s.click(*point)
    viewer = s.new_window("Stashbay", [main], timeout=30)
    # An edited text is held in pieces: a write-back makes it whole again, 160 MB of UTF-16.
    s.key("ctrl+End")
    s.type("x")
    check(s.answers(viewer), "the viewer has taken the key")
    limit(pid, 50 * MB)
    for keys, what in ((["alt+u"], "Update"), (["alt+a"], "Add New"),
                       (["alt+e", "o"], "Copy to Clipboard")):
        s.xdotool("windowactivate", "--sync", viewer)
        s.key(*keys)
        message(s, [])
        check(s.proc.poll() is None, "%s with 50 MB to spare: the memory message, and the "
              "program runs on" % what)
    limit(pid, None)
    check(s.clip_get(timeout=60) == before, "the clipboard holds what it held")
    s.xdotool("windowactivate", "--sync", viewer)
    s.key("alt+f", "c")  # &Close
    harness.wait_until(lambda: viewer not in s.windows("Stashbay"), what="the viewer to close")
    s.xdotool("mousemove", "--sync", 10, 10)
    copied = s.slot_point(1, "copy")
    s.xdotool("mousemove", copied[0] + 1, copied[1])
    s.clip_set(b"another program's")
    s.click(*copied)
    harness.wait_until(lambda: s.clip_targets() != b"TARGETS\nUTF8_STRING\n", timeout=30,
                       what="the copy of slot 1")
    back = s.clip_get(timeout=60)
    check(back == text, "slot 1 is unchanged: %d of %d bytes copied back exactly"
          % (len(back or b""), len(text)))

with harness.Session(binary, artifacts, wm=True) as s:
    text = large_text(100)
    main, pid = start_with_copied(s, text)
    # Read once, so that the program has encoded all of it (it does so while serving it).
    check(s.clip_get(timeout=60) == text, "100 MB copied")
    # Less room than one more copy of the text in any form would take.
    limit(pid, 64 * MB)
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f", "e")
    status = s.wait_exit(60)
    check(status == 0, "Exit with 64 MB to spare ends normally")
    check(len(s.holder_pids()) == 1, "and starts the holder")
    back = s.clip_get(timeout=60)
    check(back == text, "which serves the 100 MB exactly (%d of %d bytes)"
          % (len(back or b""), len(text)))
