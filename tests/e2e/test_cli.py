# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The command line against the real program, on a private session bus under Xvfb.

`stashbay store N`, `copy N`, `print N` and `show` reach the first Stashbay of the session
over D-Bus: the store that the numbered button runs (with its confirmation for a slot in
use and its message for a clipboard that does not answer), the trimmed copy that the copy
button runs, the slot's text byte for byte, to several readers at once and while another
one waits for its reader; with no memory left for a large text, an error and the program
running on; a burst of Text calls whose replies are never read, and a caller that holds
many streams without reading them, while the window answers pings at once and other prints
are served. No Stashbay running: status 2. `show` brings the window back and gives it the
focus after the user has clicked in another program, under window managers that guard the
focus against programs (mutter) as under those that do not.
"""

import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

import harness
import xowners
from harness import check


class RawBus:
    """A connection to the session bus that writes method calls and never reads what comes
    back: a caller whose replies pile up unread."""

    def __init__(self, address):
        path = address.split("unix:path=")[1].split(",")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.sock.sendall(b"\0AUTH EXTERNAL %s\r\n" % str(os.getuid()).encode().hex().encode())
        reply = b""
        while not reply.endswith(b"\r\n"):
            reply += self.sock.recv(1)
        if not reply.startswith(b"OK"):
            raise RuntimeError("the bus refused: %r" % reply)
        self.sock.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.send("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "Hello")

    def send(self, destination, path, interface, member, slot=None):
        """One method call, with an int32 argument when `slot` is given."""
        self.serial += 1
        fields = b""

        def field(code, signature, value):
            nonlocal fields
            fields += b"\0" * (-len(fields) % 8)  # the array starts 8-aligned
            fields += bytes([code, len(signature)]) + signature.encode() + b"\0"
            if signature == "g":
                fields += bytes([len(value)]) + value.encode() + b"\0"
            else:
                fields += b"\0" * (-len(fields) % 4)
                fields += struct.pack("<I", len(value)) + value.encode() + b"\0"

        body = b"" if slot is None else struct.pack("<i", slot)
        field(1, "o", path)
        field(2, "s", interface)
        field(3, "s", member)
        field(6, "s", destination)
        if body:
            field(8, "g", "i")
        header = b"l\x01\x00\x01" + struct.pack("<III", len(body), self.serial, len(fields))
        header += fields
        header += b"\0" * (-len(header) % 8)
        self.sock.sendall(header + body)

    def close(self):
        self.sock.close()


def peak_and_reset(pid):
    """The process's peak resident memory since the last call, in bytes."""
    peak = peak_resident(pid)
    with open("/proc/%d/clear_refs" % pid, "w") as refs:
        refs.write("5")
    return peak


def peak_resident(pid):
    """The process's peak resident memory since the last reset, in bytes."""
    with open("/proc/%d/status" % pid) as status:
        return [int(line.split()[1]) for line in status if line.startswith("VmHWM:")][0] * 1024


def writes_to_no_reader(pid):
    """Whether one of the process's threads waits to write into a full pipe."""
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/wchan" % (pid, task)) as wchan:
                if "pipe_write" in wchan.read():
                    return True
    except OSError:
        pass
    return False


def others_print(s, sixty, when):
    """Another program prints slot 2 ("five!") at once and slot 1 (`sixty`) exactly."""
    started = time.monotonic()
    small = s.command("print", 2)
    small_took = time.monotonic() - started
    big = s.command("print", 1, timeout=60)
    check(small.returncode == 0 and small.stdout == b"five!" and small_took < 5,
          "%s another program prints the small slot at once (%.2f s, %r)"
          % (when, small_took, small.stderr))
    check(big.returncode == 0 and big.stdout == sixty,
          "and the 60 MB slot, exactly (%d, %d bytes, %r)"
          % (big.returncode, len(big.stdout), big.stderr))


def greedy_callers(binary, artifacts):
    """200 Text calls of a 60 MB slot whose replies are never read, then a caller that takes
    32 streams and reads none: the window answers pings throughout, memory stays
    within the 256 MiB that texts under way may hold, and another program's prints of the
    big slot and of a small one are served meanwhile."""
    import dbus  # the test packages' python3-dbus; /usr/bin/python3 runs the tests

    budget = 256 << 20
    with harness.Session(binary, artifacts, bus=True) as s:
        s.start()
        wid = s.find_window("Stashbay")
        harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                           what="the program to answer on the bus")
        sixty = b"y" * (60 << 20)
        s.clip_set(sixty)
        check(s.command("store", 1, timeout=60).returncode == 0, "store 1: 60 MB")
        s.clip_set(b"five!")
        check(s.command("store", 2).returncode == 0, "store 2: five bytes")
        pid = s.proc.pid
        pinger = xowners.Pinger(s.display, wid)
        harness.wait_until(lambda: len(pinger.latencies) >= 10, what="ten idle pings")
        idle_ping = pinger.worst()
        peak_and_reset(pid)
        answered = len(pinger.latencies)
        harness.wait_until(lambda: len(pinger.latencies) >= answered + 5,
                           what="five more idle pings")
        idle = peak_and_reset(pid)

        # ------------------------------------------------------------ a burst of Text
        burst = RawBus(s.env["DBUS_SESSION_BUS_ADDRESS"])
        for _ in range(200):
            burst.send("org.stashbay.Stashbay", "/org/stashbay/Stashbay",
                       "org.stashbay.Stashbay", "Text", 1)
        # The burst has reached the program once it holds a reply of the 60 MB.
        harness.wait_until(lambda: peak_resident(pid) > idle + (32 << 20),
                           what="the burst to reach the program")
        others_print(s, sixty, "during the burst")
        time.sleep(2)  # the peak is measured over two seconds more of the burst
        during = peak_and_reset(pid)
        burst.close()
        check(during <= idle + budget,
              "a burst of 200 Text calls: peak resident %.0f MiB, within %.0f idle + %.0f"
              % (during / 2**20, idle / 2**20, budget / 2**20))
        burst_ping = pinger.worst()

        # ------------------------------------------------------------ unread streams
        holder = dbus.bus.BusConnection(s.env["DBUS_SESSION_BUS_ADDRESS"])
        service = holder.get_object("org.stashbay.Stashbay", "/org/stashbay/Stashbay",
                                    introspect=False)
        held, refused = [], []
        for _ in range(32):
            try:
                fd, size = service.TextStream(1, dbus_interface="org.stashbay.Stashbay")
                held.append((fd.take(), int(size)))
            except dbus.DBusException as error:
                refused.append(error.get_dbus_name())
        check(len(held) == 4 and set(refused) == {"org.stashbay.Stashbay.Error.Busy"},
              "a caller that holds its streams unread has four, the others are refused at "
              "once (%d held, %s)" % (len(held), sorted(set(refused))))
        others_print(s, sixty, "while those streams wait")
        time.sleep(4)  # the reader takes nothing for seconds: that is what is tried
        lengths = []
        for fd, size in held:
            got = 0
            while True:
                chunk = os.read(fd, 1 << 20)
                if not chunk:
                    break
                got += len(chunk)
            os.close(fd)
            lengths.append((got, size))
        check(all(got < size for got, size in lengths),
              "a stream whose reader takes nothing for seconds is dropped, short of its size "
              "(%s)" % lengths)
        holder.close()
        pinger.stop()
        # (bench/dbus/callers measures the pings against the idle window's)
        check(max(burst_ping, pinger.worst()) < harness.freeze_bound(500),
              "the window answers every ping (idle %.1f ms, the burst %.1f ms, the streams "
              "%.1f ms)" % (idle_ping, burst_ping, pinger.worst()))
        check(s.proc.poll() is None, "the program runs on")


def show_after_a_click_elsewhere(binary, artifacts):
    """`show` from a key binding, while the user works in another program: the window, behind
    that program or minimised, comes to the front with the focus. mutter refuses a program's
    own request that carries the time of the last event it saw, older than the user's click
    elsewhere, and only marks the window as wanting attention."""
    for wm in ("mutter", "kwin_x11", "xfwm4", "openbox"):
        with harness.Session(binary, artifacts, wm=wm, bus=True) as s:
            main_wid = s.start_on_bus()
            other_wid = s.another_program()

            def title_bar():
                """A point on the other program's title bar, which the window manager itself
                sees clicked (a click inside a focused window goes to that program alone)."""
                g = s.geometry(other_wid)
                extents = s._run(["xprop", "-id", str(other_wid), "_NET_FRAME_EXTENTS"]).stdout
                top = int(extents.decode().split("=")[1].split(",")[2])
                return g["x"] + g["width"] // 2, g["y"] - max(top // 2, 1)

            for minimised in (False, True):
                if minimised:
                    s.xdotool("windowminimize", "--sync", main_wid)
                    harness.wait_until(lambda: "HIDDEN" in s.net_wm_state(main_wid),
                                       what="%s: the window to be minimised" % wm)
                s.click(*title_bar())
                harness.wait_until(lambda: s.active_window() not in (None, main_wid),
                                   what="the other program to take the focus")
                r = s.command("show")
                how = "minimised" if minimised else "behind another program"
                harness.wait_until(lambda: s.active_window() == main_wid, timeout=5,
                                   what="%s: show to activate the window %s (%s)"
                                   % (wm, how, s.net_wm_state(main_wid).strip()))
                state = s.net_wm_state(main_wid)
                check(r.returncode == 0 and "HIDDEN" not in state
                      and "DEMANDS_ATTENTION" not in state,
                      "%s: show after a click elsewhere, the window %s: in front, focused"
                      % (wm, how))


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    greedy_callers(binary, artifacts)
    show_after_a_click_elsewhere(binary, artifacts)

    # ------------------------------------------------------------------ nobody to talk to
    with harness.Session(binary, artifacts, bus=True) as s:
        for env, what in (({}, "a session bus without Stashbay"),
                          ({"DBUS_SESSION_BUS_ADDRESS": "disabled:"}, "no session bus"),
                          ({"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": s.home},
                           "no bus address, no bus socket")):
            for args in (("store", 4), ("copy", 4), ("print", 4), ("show",)):
                r = s.command(*args, env=env)
                check(r.returncode == 2 and r.stdout == b""
                      and r.stderr == b"stashbay: no Stashbay is running in this session\n",
                      "%s, %s: status 2 and one line (%d, %r)"
                      % (what, " ".join(map(str, args)), r.returncode, r.stderr))
        # libdbus, given no address, would start a bus through the X server and leave it
        # behind, its address in a window property whose name it makes known to the server.
        autolaunched = subprocess.run(["xprop", "-root", "_DBUS_SESSION_BUS_ADDRESS"],
                                      env=s.env, capture_output=True, timeout=20).stdout
        check(b"no such atom" in autolaunched,
              "no command started a bus of its own (%r)" % autolaunched)
        r = s.command("store", 16)
        check(r.returncode == 64 and r.stderr.count(b"\n") == 1 and r.stdout == b"",
              "a bad slot number: status 64 and one line (%d, %r)" % (r.returncode, r.stderr))
        # A key binding with a typo must not start a second Stashbay: what Qt does not take
        # of the options is a usage error, and no window opens.
        for args in (("--verison",), ("-style", "fusion", "store", "4")):
            r = s.command(*args)
            check(r.returncode == 64 and r.stderr.count(b"\n") == 1 and r.stdout == b"",
                  "%s: status 64 and one line, no window (%d, %r)"
                  % (" ".join(args), r.returncode, r.stderr))
        r = s.command("--version")
        check(r.returncode == 0 and r.stdout == b"Stashbay 1.03\n", "--version: 1.03")
        r = s.command("--help")
        check(r.returncode == 0 and b"store N" in r.stdout and r.stderr == b"", "--help")

    with harness.Session(binary, artifacts, wm=True, bus=True) as s:
        s.start()
        main_wid = s.find_window("Stashbay")

        def wait_for_service():
            harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                               what="the program to answer on the bus")

        def confirmation():
            return harness.wait_until(
                lambda: [w for w in s.windows("Stashbay") if w != main_wid],
                what="the confirmation")[0]

        def copy_button(slot):
            """What another program reads after the slot's copy button."""
            sentinel = s.clip_set(b"sentinel")
            s.xdotool("mousemove", 1, 1)
            s.click(*s.slot_point(slot, "copy"))
            harness.wait_until(lambda: sentinel.poll() is not None,
                               what="the program to take the clipboard")
            return s.clip_get()

        wait_for_service()

        # ------------------------------------------------------------ store, print, copy
        s.clip_set(b"  four  ")
        r = s.command("store", 4)
        check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
              "store 4: status 0, nothing printed")
        check(s.command("print", 4).stdout == b"  four  ", "print 4 gives the stored text")
        check(copy_button(4) == b"four", "the copy button of slot 4 gives it back, trimmed")
        s.screenshot("cli-stored")

        s.clip_set(b"other")
        r = s.command("copy", 4)
        check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"", "copy 4: status 0")
        check(s.clip_get() == b"four", "copy 4 puts it on the clipboard trimmed of spaces")

        exact = b"a\r\nb\x00c\rd\n\t \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 "
        s.clip_set(exact)
        check(s.command("store", 5).returncode == 0, "store 5")
        r = s.command("print", 5)
        check(r.returncode == 0 and r.stdout == exact and r.stderr == b"",
              "print 5: CR LF, lone CR, NUL and UTF-8 byte for byte (%r)" % r.stdout)
        r = s.command("print", 5, env={"DISPLAY": None})
        check(r.stdout == exact, "print needs no display: it opens no window")
        r = s.command("print", 5, env={"DBUS_SESSION_BUS_ADDRESS": None})
        check(r.stdout == exact, "with no bus address, the session's socket is found")
        r = s.command("print", 9)
        check(r.returncode == 0 and r.stdout == b"", "print of an empty slot: nothing")

        # 100 MB is a normal slot: printed exactly, by several commands at once.
        big = (b"0123456789abcdef" * 64 + b"\r\n") * (100 * 1024 * 1024 // 1026)
        s.clip_set(big)
        check(s.command("store", 7, timeout=120).returncode == 0, "store 7: 100 MB")
        printing = [s.command_async("print", 7) for _ in range(3)]
        outputs = [None] * 3

        def read(i):
            outputs[i] = printing[i].communicate(timeout=120)
        readers = [threading.Thread(target=read, args=(i,)) for i in range(3)]
        for reader in readers:
            reader.start()
        for reader in readers:
            reader.join()
        check(all(p.returncode == 0 for p in printing)
              and all(out == big and err == b"" for out, err in outputs),
              "three prints of 100 MB at once: each byte for byte (%s)"
              % [(p.returncode, len(out), err) for p, (out, err) in zip(printing, outputs)])
        del outputs, printing
        # A print whose reader waits (a pager left open) holds up no other print of the slot.
        paged = s.command_async("print", 7)
        harness.wait_until(lambda: writes_to_no_reader(paged.pid),
                           what="the first print to wait for its reader")
        r = s.command("print", 7, timeout=60)
        check(r.returncode == 0 and r.stdout == big and paged.poll() is None,
              "a print while another one of 100 MB waits for its reader: at once, exactly "
              "(%d, %d bytes, %r)" % (r.returncode, len(r.stdout), r.stderr))
        del r
        # Nor of another slot of 100 MB: the two copies are within what streams may hold.
        s.clip_set(big)
        check(s.command("store", 8, timeout=120).returncode == 0, "store 8: 100 MB")
        r = s.command("print", 8, timeout=60)
        check(r.returncode == 0 and r.stdout == big and paged.poll() is None,
              "and a print of another 100 MB slot meanwhile: at once, exactly (%d, %d bytes, %r)"
              % (r.returncode, len(r.stdout), r.stderr))
        paged.kill()
        paged.communicate()
        del r

        # ------------------------------------------------------------ a slot in use
        s.clip_set(b"replacement")
        pending = s.command_async("store", 4)
        dialog = confirmation()
        s.screenshot("cli-confirmation")
        check(pending.poll() is None, "store on a slot in use waits for the confirmation")
        r = s.command("copy", 4)
        check(r.returncode == 1 and b"a dialog is open" in r.stderr,
              "copy while the confirmation is open: refused (%r)" % r.stderr)
        s.xdotool("windowactivate", "--sync", dialog)
        s.key("Return")  # Abort has the focus
        out, err = pending.communicate(timeout=20)
        check(pending.returncode == 1 and out == b"" and b"kept its text" in err,
              "Abort: status 1, the slot kept (%d, %r)" % (pending.returncode, err))
        check(s.command("print", 4).stdout == b"  four  ", "slot 4 still holds its text")

        pending = s.command_async("store", 4)
        dialog = confirmation()
        s.xdotool("windowactivate", "--sync", dialog)
        s.key("Tab", "Return")  # Yes
        out, err = pending.communicate(timeout=20)
        check(pending.returncode == 0 and out == b"" and err == b"", "Yes: status 0")
        check(s.command("print", 4).stdout == b"replacement", "slot 4 holds the new text")

        # ------------------------------------------------------------ a hung owner
        owner = s.clip_set(b"never read")
        harness.wait_until(lambda: s.clip_get(timeout=5) == b"never read",
                           what="xclip to answer")
        os.kill(owner.pid, signal.SIGSTOP)
        started = time.monotonic()
        pending = s.command_async("store", 6)
        out, err = pending.communicate(timeout=20)
        took = time.monotonic() - started
        check(pending.returncode == 1 and out == b"" and err.count(b"\n") == 1
              and b"stopped answering" in err and took < 5,
              "a hung owner: status 1 at once, the reason in one line (%d, %.1f s, %r)"
              % (pending.returncode, took, err))
        box = s.find_window("Error!", timeout=20, passed="the command ended while the window "
                                                         "still shows the usual message")
        s.screenshot("cli-hung-owner")
        s.xdotool("windowactivate", "--sync", box)
        s.key("Return")
        s.gone("Error!")
        os.kill(owner.pid, signal.SIGKILL)
        owner.wait()
        check(s.command("print", 6).stdout == b"", "slot 6 is still empty")

        # ------------------------------------------------------------ a later Stashbay
        # Started again, Stashbay shows the first one and ends (test_one_instance.py has the
        # rest): the commands reach the one Stashbay there is.
        later = subprocess.run([s.binary], env=s.env, capture_output=True, timeout=20)
        check(later.returncode == 0 and later.stdout == b"" and later.stderr == b"",
              "a second start ends with status 0 and says nothing (%d, %r)"
              % (later.returncode, later.stderr))
        check(s.windows("Stashbay") == [main_wid] and len(s.main_pids()) == 1,
              "and opened no window of its own")
        check(s.command("print", 4).stdout == b"replacement",
              "commands still reach the first Stashbay")

        s.xdotool("windowminimize", "--sync", main_wid)
        harness.wait_until(lambda: main_wid not in s.windows("Stashbay"),
                           what="the window to be minimised")
        # A key binding works while the window is minimised: the confirmation shows anyway.
        pending = s.command_async("store", 4)
        dialog = confirmation()
        s.screenshot("cli-confirmation-minimised")
        s.xdotool("windowactivate", "--sync", dialog)
        s.key("Return")  # Abort
        check(pending.wait(timeout=20) == 1, "a minimised window's confirmation shows, and works")

        r = s.command("show")
        check(r.returncode == 0, "show: status 0")
        harness.wait_until(lambda: main_wid in s.windows("Stashbay"),
                           what="show to bring the minimised window back")
        harness.wait_until(lambda: s.active_window() == main_wid,
                           what="show to activate the window",
                           passed="show brings back and activates a minimised window")

        # ------------------------------------------------------------ after Exit
        s.xdotool("windowactivate", "--sync", main_wid)
        s.key("alt+f", "e")
        s.wait_exit()
        out, err = s.output()
        check(b"replacement" not in out + err and b"four" not in out + err,
              "the program printed no slot text")
        r = s.command("print", 4)
        check(r.returncode == 2, "after Exit: status 2")

    # ------------------------------------------------------------------ little memory left
    with harness.Session(binary, artifacts, bus=True) as s:
        s.start()
        s.find_window("Stashbay")
        harness.wait_until(lambda: s.command("print", 1).returncode == 0,
                           what="the program to answer on the bus")
        sixty = b"y" * (60 << 20)
        s.clip_set(sixty)
        check(s.command("store", 2).returncode == 0, "store 2: 60 MB")
        # Latin-1 letters: kept at a byte each (60 MB), their UTF-8 (120 MB) made to print
        # them.
        accented = "\u00e9".encode() * (60 << 20)
        s.clip_set(accented)
        check(s.command("store", 4, timeout=60).returncode == 0,
              "store 4: 120 MB of accented letters")

        def text_call():
            return subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.stashbay.Stashbay",
                 "/org/stashbay/Stashbay", "org.stashbay.Stashbay.Text", "int32:2"],
                env=s.env, capture_output=True, timeout=60)

        def address_space(limit):
            subprocess.run(["prlimit", "--pid", str(s.proc.pid), "--as=%s:" % limit], check=True)

        # The program's address space (its soft limit) ends, from now on, 40 MB above what
        # it uses: room for the calls themselves, none for a copy of the text as UTF-8 or
        # UTF-16.
        with open("/proc/%d/status" % s.proc.pid) as status:
            used = [int(line.split()[1]) for line in status if line.startswith("VmSize:")][0]
        address_space("%d" % (used * 1024 + (40 << 20)))
        r = s.command("print", 4, timeout=60)
        check(r.returncode == 1 and r.stdout == b"" and b"not enough memory" in r.stderr,
              "print with no memory for the text: status 1 and why (%d, %r)"
              % (r.returncode, r.stderr))
        r = text_call()
        check(r.returncode != 0 and b"not enough memory" in r.stderr,
              "Text with no memory for the reply: an error, and why (%r)" % r.stderr[:200])
        check(s.proc.poll() is None, "the program runs on")
        # ASCII is kept as its own UTF-8: printed without a copy.
        check(s.command("print", 2, timeout=60).stdout == sixty,
              "an ASCII slot prints exactly with no memory for a copy")
        address_space("unlimited")
        check(s.command("print", 4, timeout=60).stdout == accented,
              "with memory back, print gives the slot as it was")
        r = text_call()
        check(r.returncode == 0 and sixty in r.stdout, "and so does Text")
        del accented
        del r, sixty

        # ---------------------------------------------------------------- a print cut short
        s.clip_set(b"x" * (50 << 20))
        check(s.command("store", 1).returncode == 0, "store 1: 50 MB")
        # The command takes the text whole before it writes it out: Stashbay is stopped as
        # soon as the command holds the stream's socket, beside its bus connection, and
        # killed before it has sent the rest.
        pending = s.command_async("print", 1)

        def sockets():
            try:
                return sum(os.readlink("/proc/%d/fd/%s" % (pending.pid, fd)).startswith("socket:")
                           for fd in os.listdir("/proc/%d/fd" % pending.pid))
            except OSError:
                return 0
        deadline = time.monotonic() + 20
        while sockets() < 2 and time.monotonic() < deadline and pending.poll() is None:
            pass
        os.kill(s.proc.pid, signal.SIGSTOP)
        os.kill(s.proc.pid, signal.SIGKILL)
        out, err = pending.communicate(timeout=60)
        check(pending.returncode == 1 and out == b"" and b"incomplete" in err,
              "a text cut short is a failure, not a shorter text (%d, %d bytes, %r)"
              % (pending.returncode, len(out), err))


if __name__ == "__main__":
    main()
