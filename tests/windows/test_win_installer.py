# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The installer as a Windows user meets it, under Wine: a silent per-user install (/S) puts the
program, its console companion, its folder on the user's Path, its Start menu entry and its
Add or Remove Programs entry in place; the installed program starts and shows its window. With
the program running, a silent install closes it as File, Exit does and puts the new files in
place; with a program that does not answer, a silent install and uninstall end with status 2
and change nothing; the interactive installer asks to close it, with Retry and Cancel, and
Cancel changes nothing. A silent uninstall with the program running closes it and takes every
file, shortcut, Path entry and registry key away again. The installer is named in
STASHBAY_WINDOWS_SETUP."""

import glob
import os
import re
import signal
import subprocess
import time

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

    def uninstall_entry():
        entry = s._run(["wine", "reg", "query", UNINSTALL_KEY], check=False).stdout.decode(
            "utf-8", "replace")
        return dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\s*$", entry, re.M))

    def folder_on_path(folder):
        value = s._run(["wine", "reg", "query", r"HKCU\Environment", "/v", "Path"],
                       check=False).stdout.decode("utf-8", "replace")
        # The installer names the folder as Windows does (C:\users\...), not by drive Z:.
        wanted = "\\" + "\\".join(os.path.relpath(folder, drive_c).split(os.sep)).lower()
        for line in value.splitlines():
            if "REG_" in line:
                entries = line.split(None, 2)[-1].strip().split(";")
                return any(e.lower().rstrip("\\").endswith(wanted) for e in entries)
        return False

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
    values = uninstall_entry()
    check(values.get("DisplayName") == "Stashbay" and values.get("DisplayVersion") == "1.03"
          and values.get("Publisher") and int(values.get("EstimatedSize", "0"), 0) > 0,
          "an Add or Remove Programs entry: name, version 1.03, publisher, size (%s)"
          % {k: values.get(k) for k in ("DisplayName", "DisplayVersion", "Publisher",
                                        "EstimatedSize")})

    check(os.path.isfile(os.path.join(folder, "stashbay.com")), "with its console companion")
    check(folder_on_path(folder), "its folder is on the user's Path, for cmd and PowerShell")

    # The installed program, started as the Start menu entry starts it.
    s.start(exe=installed[0])
    main = s.main_window()
    check(s.topmost(main), "the installed program shows its window, topmost")
    s.screenshot("win-installed-main", main)
    s.xdotool("windowactivate", "--sync", main)
    s.key("alt+f")
    s.key("e")
    check(s.wait_exit(60) == 0, "and ends from File, Exit")

    program = os.path.join(folder, "stashbay.exe")
    payload = os.path.join(os.path.dirname(setup), "stashbay.exe")

    def state():
        """What a failed run must leave as it was: the program files (by inode: the installer
        writes new ones beside the old and renames them), the folder's names, the entry."""
        return (sorted(os.listdir(folder)),
                [os.stat(os.path.join(folder, name)).st_ino
                 for name in ("stashbay.exe", "stashbay.com")],
                uninstall_entry())

    # A silent upgrade with the program running: it is asked to end as File, Exit ends it.
    s.start(exe=installed[0])
    s.main_window()
    old_program = os.stat(program).st_ino
    result = subprocess.run(["wine", setup, "/S"], env=s.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 0, "a silent install with the program running ends with 0 (%d)"
          % result.returncode)
    check(s.wait_exit(60) == 0, "the running program was closed, and ended as File, Exit ends it")
    with open(program, "rb") as a, open(payload, "rb") as b:
        check(os.stat(program).st_ino != old_program and a.read() == b.read(),
              "the new stashbay.exe is in place")
    check(not [n for n in os.listdir(folder) if n.endswith((".new", ".old"))],
          "no file of the exchange is left (%s)" % os.listdir(folder))
    check(uninstall_entry().get("DisplayVersion") == "1.03", "the entry names the version")

    # A program that does not answer (stopped): nothing changes, and the status says so.
    s.start(exe=installed[0])
    s.main_window()
    os.killpg(s.proc.pid, signal.SIGSTOP)
    kept = state()
    started = time.monotonic()
    result = subprocess.run(["wine", setup, "/S"], env=s.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 2, "a silent install with a program that does not answer ends "
          "with status 2 (%d, %.0f s)" % (result.returncode, time.monotonic() - started))
    check(state() == kept, "and changes no file and no entry")
    # Run in place (_?=), the uninstaller's own status comes back, not its launcher's.
    result = subprocess.run(["wine", os.path.join(folder, "uninstall.exe"), "/S",
                             "_?=" + winharness.windows_path(folder)], env=s.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 2, "a silent uninstall then ends with status 2 (%d)"
          % result.returncode)
    check(state() == kept and os.path.isfile(shortcut[0]) and folder_on_path(folder),
          "and removes nothing: files, entry, shortcut and Path stay")
    os.killpg(s.proc.pid, signal.SIGCONT)
    check(s.answers(s.main_window()), "the program answers again once it goes on")

    # Interactive: the installer asks to close the program; Cancel leaves everything.
    wizard = subprocess.Popen(["wine", setup], env=s.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    page = s.find_window("Stashbay 1.03 Setup", timeout=120)
    for _ in range(3):  # Welcome, License, the folder: Next, Next, Install
        s.xdotool("windowactivate", "--sync", page)
        s.key("Return")
        time.sleep(1)
    ask = wait_until(lambda: [w for w in s.windows("Stashbay 1.03 Setup") if w != page],
                     timeout=60, what="the message that Stashbay is running")[0]
    s.screenshot("win-installer-running", ask)
    s.xdotool("windowactivate", "--sync", ask)
    s.key("Escape")
    check(wizard.wait(timeout=120) == 1, "Cancel ends the installer with status 1 (%s)"
          % wizard.returncode)
    check(state() == kept and s.proc.poll() is None,
          "and changes nothing: the program runs on, its files and entry as they were")

    # A silent uninstall with the program running closes it and goes on.
    result = subprocess.run(["wine", os.path.join(folder, "uninstall.exe"), "/S"], env=s.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    check(result.returncode == 0, "the silent uninstall starts (%d)" % result.returncode)
    check(s.wait_exit(60) == 0, "the running program was closed by the uninstaller")
    # The uninstaller runs on from a copy of itself in the temporary folder.
    # Its last step removes the entry.
    wait_until(lambda: not os.path.exists(folder) and not uninstall_entry(), timeout=300,
               what="the uninstaller to remove %s and its entry" % folder)
    check(not shortcut or not os.path.exists(shortcut[0]), "the Start menu entry is gone")
    gone = s._run(["wine", "reg", "query", UNINSTALL_KEY], check=False)
    check(gone.returncode != 0, "the Add or Remove Programs entry is gone")
    check(not folder_on_path(folder), "and the folder is off the user's Path")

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
