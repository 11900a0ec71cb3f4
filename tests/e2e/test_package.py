# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The installed package as a desktop's menu starts it: the command of its desktop entry,
found on PATH, opens the main window with its icon, and the window names the entry. Run by
tools/test-package after the .deb is installed; argv[1] is the installed desktop entry,
argv[2] the artifacts folder."""

import os
import shlex
import shutil
import subprocess
import sys

import desktopentry
import harness
from harness import check

entry_path, artifacts = sys.argv[1], sys.argv[2]
section = desktopentry.read(entry_path)
command = shlex.split(section["Exec"])
binary = shutil.which(command[0], path="/usr/local/bin:/usr/bin:/bin")
check(binary == "/usr/bin/stashbay", "the entry's command %r is the installed %s"
      % (section["Exec"], binary))
icon = "/usr/share/icons/hicolor/scalable/apps/%s.svg" % section["Icon"]
check(os.path.isfile(icon), "the entry's icon %r is installed as %s" % (section["Icon"], icon))

check(os.access("/usr/bin/stashbay-window", os.X_OK),
      "the window program it starts is installed beside it")

with harness.Session(binary, artifacts, wm=True, bus=True) as s:
    s.start(args=command[1:])
    wid = s.find_window("Stashbay")
    g = s.geometry(wid)
    check(g["width"] == harness.CLIENT_SIZE[0], "the installed program shows its main window (%s)"
          % g)
    icon_property = s._run(["xprop", "-id", str(wid), "_NET_WM_ICON"]).stdout
    check(b"=" in icon_property, "the window has its icon")
    desktopentry.check_window_matches(s, wid, entry_path)
    # The installed command reaches the installed window, and a second start from the entry
    # shows the first.
    harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                       what="the installed program to answer on the bus")
    r = subprocess.run(["/usr/bin/stashbay", "put", "1"], input=b"a\r\nb\x00c", env=s.env,
                       capture_output=True, timeout=20)
    check(r.returncode == 0 and s.command("print", 1).stdout == b"a\r\nb\x00c",
          "the installed command puts a text in a slot and prints it back exactly (%r)"
          % r.stderr)
    again = subprocess.run(command, env=s.env, capture_output=True, timeout=20)
    check(again.returncode == 0 and s.windows("Stashbay") == [wid],
          "the entry's command started again shows the first window and ends (%d, %r)"
          % (again.returncode, again.stderr))
    s.screenshot("package-main", wid)
    s.xdotool("windowactivate", "--sync", wid)
    s.key("alt+f")
    s.key("e")
    check(s.wait_exit(10) == 0, "File, Exit ends the installed program with status 0")
