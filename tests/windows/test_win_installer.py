# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The installer as a Windows user meets it, under Wine: a silent per-user install (/S) puts the
program, its Start menu entry and its Add or Remove Programs entry in place; the installed
program starts and shows its window; a silent uninstall takes every file, shortcut and
registry key away again. The installer is named in STASHBAY_WINDOWS_SETUP."""

import glob
import os
import re
import subprocess

import winharness
from winharness import check, fail, wait_until

exe, wclip, prefix, artifacts = winharness.main_args()
setup = os.environ.get("STASHBAY_WINDOWS_SETUP", "")
if not os.path.isfile(setup):
    fail("no installer at STASHBAY_WINDOWS_SETUP (%r)" % setup)
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stashbay"
drive_c = os.path.join(prefix, "drive_c")


def files():
    """Every file and folder a user's programs see, but Windows' own and the temporary ones."""
    found = set()
    for top, dirs, names in os.walk(drive_c):
        rel = os.path.relpath(top, drive_c)
        if rel == "windows" or rel.startswith("windows" + os.sep):
            dirs[:] = []
            continue
        found.update(os.path.join(rel, n) for n in dirs + names)
    return found


def temporary(path):
    return re.search(r"(^|/)(Temp|temp)(/|$)", path) is not None


def registry_keys(name):
    """The registry keys of a prefix's saved hive that mention Stashbay."""
    with open(os.path.join(prefix, name), encoding="utf-8", errors="replace") as hive:
        return [line.strip() for line in hive if line.startswith("[") and "Stashbay" in line]


before = files()
saved = os.path.getmtime(os.path.join(prefix, "user.reg"))
with winharness.WineSession(exe, wclip, prefix, artifacts) as s:
    result = subprocess.run(["wine", setup, "/S"], env=s.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 0, "the silent install ends with status 0 (%d)" % result.returncode)

    installed = glob.glob(os.path.join(drive_c, "users", "*", "AppData", "Local", "Programs",
                                       "Stashbay", "stashbay.exe"))
    check(len(installed) == 1, "the program is installed for the user alone, under "
          "%%LOCALAPPDATA%%\\Programs\\Stashbay (%s)" % installed)
    folder = os.path.dirname(installed[0])
    check(os.path.isfile(os.path.join(folder, "uninstall.exe")), "with its uninstaller")
    shortcut = glob.glob(os.path.join(drive_c, "users", "*", "AppData", "Roaming", "Microsoft",
                                      "Windows", "Start Menu", "Programs", "Stashbay.lnk"))
    check(len(shortcut) == 1, "a Start menu entry (%s)" % shortcut)
    entry = s._run(["wine", "reg", "query", UNINSTALL_KEY], check=False).stdout.decode(
        "utf-8", "replace")
    values = dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\s*$", entry, re.M))
    check(values.get("DisplayName") == "Stashbay" and values.get("DisplayVersion") == "1.03"
          and values.get("Publisher") and int(values.get("EstimatedSize", "0"), 0) > 0,
          "an Add or Remove Programs entry: name, version 1.03, publisher, size (%s)"
          % {k: values.get(k) for k in ("DisplayName", "DisplayVersion", "Publisher",
                                        "EstimatedSize")})

    # The installed program, started as the Start menu entry starts it.
    s.start(exe=installed[0])
    main = s.main_window()
    check(s.topmost(main), "the installed program shows its window, topmost")
    s.screenshot("win-installed-main", main)
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f")
    s.key("e")
    check(s.wait_exit(60) == 0, "and ends from File, Exit")

    result = subprocess.run(["wine", os.path.join(folder, "uninstall.exe"), "/S"], env=s.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 0, "the silent uninstall starts (%d)" % result.returncode)
    # The uninstaller runs on from a copy of itself in the temporary folder.
    wait_until(lambda: not os.path.exists(folder), timeout=300,
               what="the uninstaller to remove %s" % folder)
    check(not shortcut or not os.path.exists(shortcut[0]), "the Start menu entry is gone")
    gone = s._run(["wine", "reg", "query", UNINSTALL_KEY], check=False)
    check(gone.returncode != 0, "the Add or Remove Programs entry is gone")

# The session's end saved the registry into the prefix's hives.
check(os.path.getmtime(os.path.join(prefix, "user.reg")) > saved,
      "the registry was saved to user.reg after the uninstall")
# %LOCALAPPDATA%\Programs is the shell's folder for every program installed per user (made
# by the first one); it stays, empty, as it does on Windows.
shared = os.path.relpath(os.path.dirname(folder), drive_c)
left = sorted(path for path in files() - before if not temporary(path) and path != shared)
check(not os.path.isdir(os.path.join(drive_c, shared)) or not os.listdir(
    os.path.join(drive_c, shared)), "%s holds nothing of Stashbay's" % shared)
check(not left, "no file or folder is left behind (%s)" % left)
for hive in ("user.reg", "system.reg"):
    keys = registry_keys(hive)
    check(not keys, "no registry key of Stashbay's in %s (%s)" % (hive, keys))
copies = sorted(path for path in files() - before if temporary(path))
print("note: left in the temporary folder, as Windows leaves them until its next start: %s"
      % (copies or "nothing"), flush=True)
