# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The desktop entry names the windows the built program opens. On X11 the entry's
StartupWMClass is the WM_CLASS class of the main window, whatever name the program was
started by; natively on Wayland the window's app id is the entry's name."""

import ctypes
import os
import re
import subprocess
import sys
import tempfile

import desktopentry
import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]
# A program started by another name (a link, a wrapper) keeps its class.
renamed = os.path.join(artifacts, "desktop-entry", "clipboard-stash")
os.makedirs(os.path.dirname(renamed), exist_ok=True)
if os.path.lexists(renamed):
    os.remove(renamed)
os.symlink(os.path.abspath(binary), renamed)
for program in (binary, renamed):
    with harness.Session(program, artifacts, wm=True) as s:
        s.start()
        wid = s.find_window("Stashbay")
        desktopentry.check_window_matches(s, wid, desktopentry.SOURCE_ENTRY)

# On Wayland: a headless weston, and the program's requests as the Wayland client library
# logs them (WAYLAND_DEBUG), until the main window says its app id.
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
with tempfile.TemporaryDirectory(prefix="stashbay-appid-") as tmp:
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": tmp, "LANG": "C.UTF-8",
           "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-appid"}
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so",
                               "--socket=wayland-appid", "--log=" + os.path.join(tmp, "log")],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    try:
        harness.wait_until(lambda: os.path.exists(os.path.join(runtime, "wayland-appid")),
                           what="weston")
        log = os.path.join(tmp, "requests")

        def app_ids():
            with open(log, errors="replace") as requests:
                return re.findall(r"set_app_id\((.*)\)", requests.read())
        with open(log, "w") as requests:
            # No session bus in env: the program starts none and offers no service.
            program = subprocess.Popen([binary, "-platform", "wayland"],
                                       env=dict(env, WAYLAND_DEBUG="client"),
                                       stdout=subprocess.DEVNULL, stderr=requests)
        try:
            harness.wait_until(app_ids, timeout=20, what="the main window's app id")
        finally:
            program.kill()
            program.wait()
    finally:
        weston.terminate()  # which ends its own helper clients, adopted here and reaped
        weston.wait()

        def all_reaped():
            while True:
                try:
                    if os.waitpid(-1, os.WNOHANG)[0] == 0:
                        return False  # one runs on yet
                except ChildProcessError:
                    return True
        harness.wait_until(all_reaped, what="weston's helper clients to end")
    name = os.path.basename(desktopentry.SOURCE_ENTRY).removesuffix(".desktop")
    found = app_ids()
    check(found == ['"%s"' % name], "natively on Wayland the window's app id is the entry's "
          "name %s (%s)" % (name, found))
