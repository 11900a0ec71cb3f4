# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""One Stashbay a session: started again without arguments, as a desktop's menu or a key
binding starts it, Stashbay shows and activates the window of the one that runs and ends at
once with status 0, opening no window of its own; the desktop hears that its start is
answered (the startup notification's "remove" for the start's id, quoted where the id needs
it). The first window comes forward from behind another program and from minimised, under a
window manager that guards the focus against programs (mutter) as under one that does not
(openbox), with the start's id or with none. Where the session bus cannot be reached the
start says so on standard error and runs a Stashbay of its own, as it always has.
"""

import os
import subprocess
import sys
import threading
import time

import harness
from harness import check


class StartupWatch(threading.Thread):
    """Collects the startup notification messages sent to the root window (each in pieces
    of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN)."""

    def __init__(self, display_name):
        super().__init__(daemon=True)
        from Xlib import X, display

        self.d = display.Display(display_name)
        self.begin = self.d.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self.more = self.d.intern_atom("_NET_STARTUP_INFO")
        self.d.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        self.d.sync()
        self.messages = []
        self._stopping = False
        self.start()

    def run(self):
        from Xlib import X

        partial = b""
        while not self._stopping:
            if not self.d.pending_events():
                time.sleep(0.01)
                continue
            e = self.d.next_event()
            if e.type != X.ClientMessage or e.client_type not in (self.begin, self.more):
                continue
            if e.client_type == self.begin:
                partial = b""
            partial += bytes(e.data[1])
            if b"\0" in partial:
                self.messages.append(partial.split(b"\0")[0])
                partial = b""

    def stop(self):
        self._stopping = True
        self.join(timeout=5)
        self.d.close()


def start_again(s, env):
    started = time.monotonic()
    run_env = {k: v for k, v in dict(s.env, **env).items() if v is not None}
    r = subprocess.run([s.binary], env=run_env, capture_output=True, timeout=20)
    return r, time.monotonic() - started


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    ids = ("launcher-4242-stashbay_TIME0", 'an id with "quotes" and a \\ backslash')
    removals = (b"remove: ID=launcher-4242-stashbay_TIME0",
                b'remove: ID="an id with \\"quotes\\" and a \\\\ backslash"')
    for wm in ("openbox", "mutter"):
        with harness.Session(binary, artifacts, wm=wm, bus=True) as s:
            main_wid = s.start_on_bus()
            other_wid = s.another_program("400x300+500+100")
            watch = StartupWatch(s.display)
            try:
                for how, env, removal in (
                        ("behind another program, with a startup id",
                         {"DESKTOP_STARTUP_ID": ids[0]}, removals[0]),
                        ("minimised, with an id that needs quotes",
                         {"DESKTOP_STARTUP_ID": ids[1]}, removals[1]),
                        ("behind another program, with an activation token only",
                         {"XDG_ACTIVATION_TOKEN": "token-17"}, None),
                        ("minimised, with no id", {}, None)):
                    if how.startswith("minimised"):
                        s.xdotool("windowminimize", "--sync", main_wid)
                        harness.wait_until(lambda: "HIDDEN" in s.net_wm_state(main_wid),
                                           what="%s: the window to be minimised" % wm)
                    else:
                        s.xdotool("windowactivate", "--sync", other_wid)
                        harness.wait_until(lambda: s.active_window() == other_wid,
                                           what="the other program to take the focus")
                    r, took = start_again(s, env)
                    check(r.returncode == 0 and r.stdout == b"" and r.stderr == b""
                          and took < 5 * harness.PATIENCE,
                          "%s, %s: the second start ends at once with status 0 (%d, %.2f s, %r)"
                          % (wm, how, r.returncode, took, r.stderr))
                    def in_front():
                        state = s.net_wm_state(main_wid)
                        return (s.active_window() == main_wid and "HIDDEN" not in state
                                and "DEMANDS_ATTENTION" not in state)
                    harness.wait_until(in_front, what="%s, %s: the first window to come "
                                       "forward, focused (%s)"
                                       % (wm, how, s.net_wm_state(main_wid).strip()),
                                       passed="%s, %s: the first window is in front, focused"
                                       % (wm, how))
                    check(s.windows("Stashbay") == [main_wid] and len(s.main_pids()) == 1,
                          "%s, %s: one window, one Stashbay" % (wm, how))
                    if removal:
                        harness.wait_until(lambda: removal in watch.messages,
                                           what="%r among %r" % (removal, watch.messages),
                                           passed="%s: the start's feedback ends (%s)"
                                           % (wm, removal.decode()))
                s.screenshot("one-instance-%s" % wm)
            finally:
                watch.stop()

    # ---------------------------------------------------------------- no bus to ask
    with harness.Session(binary, artifacts, wm=True, bus=True) as s:
        s.start_on_bus()
        second = subprocess.Popen([s.binary], env=dict(s.env, DBUS_SESSION_BUS_ADDRESS="disabled:"),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  start_new_session=True)
        s._owners.append(second)
        harness.wait_until(lambda: len(s.windows("Stashbay")) == 2,
                           what="the second Stashbay's window",
                           passed="no session bus: the start runs a Stashbay of its own")
        check(second.poll() is None, "and it runs on")
        said = []
        reader = threading.Thread(target=lambda: said.append(second.stderr.readline()),
                                  daemon=True)
        reader.start()
        reader.join(timeout=10 * harness.PATIENCE)
        check(said == [b"stashbay: no session bus: the commands, and a second start, cannot "
                       b"find this Stashbay\n"], "it says why on standard error (%r)" % said)
        s._kill(second)


if __name__ == "__main__":
    main()
