# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""`stashbay put N` against the real program, on a private session bus under Xvfb.

Standard input goes into the slot exactly (CR LF, lone CR, NUL, UTF-8 of every length, an
empty input, 100 MB) by the rules of a store: a slot in use asks "Replace Existing Text?"
first (Abort keeps it, status 1; Yes replaces it), `--replace` replaces without asking, and
the slot's name goes back to "Untitled". Input that is not UTF-8, or passes 256 MiB, is
refused with one line and status 1, the slot unchanged. With no Stashbay running the command
says so at once, without waiting for its input. Another program's PutStream with a pipe or
with memory it did not seal is refused, and the slot stays as it was.
"""

import fcntl
import os
import subprocess
import sys
import threading

import harness
from harness import check

MiB = 1 << 20


def put(s, slot, data, *options, timeout=60):
    return subprocess.run([s.binary, "put", str(slot)] + list(options), input=data, env=s.env,
                          capture_output=True, timeout=timeout)


def put_async(s, slot, data):
    proc = subprocess.Popen([s.binary, "put", str(slot)], env=s.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    s._owners.append(proc)
    proc.stdin.write(data)
    proc.stdin.close()
    proc.stdin = None  # communicate() reads the output alone
    return proc


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    import dbus  # the test packages' python3-dbus; /usr/bin/python3 runs the tests

    with harness.Session(binary, artifacts, bus=True) as s:
        # ------------------------------------------------------------ nobody to put into
        # Its input never ends: the command must not wait for it.
        waiting = subprocess.Popen([s.binary, "put", "3"], env=s.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            waiting.wait(timeout=10 * harness.PATIENCE)
        except subprocess.TimeoutExpired:
            waiting.kill()
            harness.fail("put with no Stashbay running waits for its input")
        err = waiting.stderr.read()
        waiting.stdin.close()
        check(waiting.returncode == 2 and err == b"stashbay: no Stashbay is running in this "
              b"session\n", "no Stashbay: status 2 at once (%d, %r)" % (waiting.returncode, err))
        for args, says in ((("put",), b"put needs a slot number"),
                           (("put", "16"), b"is not a slot number"),
                           (("put", "3", "4"), b"too many arguments"),
                           (("put", "3", "--force"), b"too many arguments")):
            r = s.command(*args)
            check(r.returncode == 64 and says in r.stderr and r.stderr.count(b"\n") == 1,
                  "%s: status 64 and one line (%d, %r)" % (" ".join(args), r.returncode,
                                                           r.stderr))

    with harness.Session(binary, artifacts, wm=True, bus=True) as s:
        main_wid = s.start_on_bus()
        service = dbus.bus.BusConnection(s.env["DBUS_SESSION_BUS_ADDRESS"]).get_object(
            "org.stashbay.Stashbay", "/org/stashbay/Stashbay", introspect=False)

        def name(slot):
            return str(service.Name(slot, dbus_interface="org.stashbay.Stashbay"))

        # ------------------------------------------------------------ exactly, into empty slots
        texts = [
            ("CR LF, lone CR, lone LF, tabs and spaces", b"  a\r\nb\rc\nd\t \r\n"),
            ("NUL inside and at both ends", b"\x00x\x00\x00y\x00"),
            ("UTF-8 of two, three and four bytes", "é中😀\u2028\ufeff".encode()),
            ("a noncharacter and the last code point", "\ufffe\U0010ffff".encode()),
            ("a long line", b"0123456789" * 200000),
        ]
        for slot, (what, data) in enumerate(texts, start=1):
            r = put(s, slot, data)
            check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
                  "put %d, %s: status 0, nothing printed (%d, %r)"
                  % (slot, what, r.returncode, r.stderr))
            printed = s.command("print", slot).stdout
            check(printed == data, "print %d gives it back byte for byte (%d of %d bytes)"
                  % (slot, len(printed), len(data)))
        s.screenshot("put-stored")

        big = (b"0123456789abcdef" * 64 + b"\r\n\x00") * (100 * MiB // 1027)
        r = put(s, 10, big, timeout=120)
        check(r.returncode == 0 and r.stderr == b"", "put 10: 100 MB with CR LF and NUL (%r)"
              % r.stderr)
        printed = s.command("print", 10, timeout=120).stdout
        check(printed == big, "and print gives the 100 MB back exactly (%d bytes)" % len(printed))
        del printed

        # ------------------------------------------------------------ refused input
        refused = [
            ("a byte that is never UTF-8", b"abc\xff"),
            ("a sequence cut short", b"abc\xe4\xb8"),
            ("an overlong slash", b"\xc0\xaf"),
            ("an encoded surrogate", b"\xed\xa0\x80"),
            ("Latin-1", "café".encode("latin-1")),
        ]
        for what, data in refused:
            r = put(s, 1, data)
            check(r.returncode == 1 and r.stdout == b"" and r.stderr ==
                  b"stashbay: standard input is not UTF-8 text: slot 1 did not change\n",
                  "%s: refused with status 1 and one line (%d, %r)" % (what, r.returncode,
                                                                       r.stderr))
        check(s.command("print", 1).stdout == texts[0][1], "slot 1 kept its text")
        check(s.windows("Stashbay") == [main_wid], "and no window opened for refused input")

        # Past the ceiling, read from a pipe as it comes.
        feeder = subprocess.Popen([s.binary, "put", "11"], env=s.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        def feed():
            block = b"a" * MiB
            try:
                for _ in range(257):
                    feeder.stdin.write(block)
                feeder.stdin.close()
            except BrokenPipeError:
                pass  # the command has refused the rest
        writer = threading.Thread(target=feed)
        writer.start()
        writer.join(timeout=120)
        err = feeder.stderr.read()
        feeder.wait(timeout=20)
        check(feeder.returncode == 1 and b"larger than 256 MiB" in err
              and err.count(b"\n") == 1, "257 MiB: refused with status 1 and one line (%r)" % err)
        check(s.command("print", 11).stdout == b"", "slot 11 is still empty")

        # ------------------------------------------------------------ a slot in use
        s.click(*s.slot_point(2, "name"))
        naming = s.find_window("Select Entry Caption")
        # Clicked once the window manager has put it in its place and given it the focus.
        s.xdotool("windowactivate", "--sync", naming)
        placed = []
        n = harness.wait_until(lambda: placed.append(s.geometry(naming)) or
                               (len(placed) > 1 and placed[-1] == placed[-2] and placed[-1]),
                               what="the naming dialog to hold still")
        px = lambda twips: twips // harness.TWIPS_PER_PIXEL
        s.click(n["x"] + px(240) + 20, n["y"] + px(400) + 9)  # the name's field
        s.type("Named")
        s.click(n["x"] + px(1560) + 40, n["y"] + px(720) + 12)  # OK
        s.gone("Select Entry Caption")
        harness.wait_until(lambda: name(2) == "Named", what="slot 2 to be named")

        pending = put_async(s, 2, b"replacement")
        dialog = harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w != main_wid],
                                    what="the confirmation")[0]
        s.screenshot("put-confirmation")
        check(pending.poll() is None, "put on a slot in use waits for the confirmation")
        s.xdotool("windowactivate", "--sync", dialog)
        s.key("Return")  # Abort has the focus
        out, err = pending.communicate(timeout=20)
        check(pending.returncode == 1 and b"kept its text" in err,
              "Abort: status 1, the slot kept (%d, %r)" % (pending.returncode, err))
        check(s.command("print", 2).stdout == texts[1][1] and name(2) == "Named",
              "slot 2 still holds its text and name")

        harness.wait_until(lambda: s.windows("Stashbay") == [main_wid],
                           what="the confirmation to close")
        pending = put_async(s, 2, b"replacement")
        dialog = harness.wait_until(lambda: [w for w in s.windows("Stashbay") if w != main_wid],
                                    what="the confirmation")[0]
        s.xdotool("windowactivate", "--sync", dialog)
        s.key("Tab", "Return")  # Yes
        out, err = pending.communicate(timeout=20)
        check(pending.returncode == 0 and err == b"", "Yes: status 0 (%r)" % err)
        check(s.command("print", 2).stdout == b"replacement" and name(2) == "Untitled",
              "slot 2 holds the new text, named \"Untitled\" again")

        harness.wait_until(lambda: s.windows("Stashbay") == [main_wid],
                           what="the confirmation to close")
        r = put(s, 2, b"\x00 replaced at once", "--replace")
        check(r.returncode == 0 and r.stderr == b"" and s.windows("Stashbay") == [main_wid],
              "--replace: status 0, no confirmation (%r)" % r.stderr)
        check(s.command("print", 2).stdout == b"\x00 replaced at once", "slot 2 replaced")
        r = put(s, 3, b"", "--replace")
        check(r.returncode == 0 and s.command("print", 3).stdout == b"",
              "an empty input empties the slot")

        # ------------------------------------------------------------ other callers
        def put_stream(fd):
            try:
                service.PutStream(4, dbus.types.UnixFd(fd), True,
                                  dbus_interface="org.stashbay.Stashbay")
                return ""
            except dbus.DBusException as error:
                return error.get_dbus_name()

        read_end, write_end = os.pipe()
        os.write(write_end, b"from a pipe")
        os.close(write_end)
        unsealed = os.memfd_create("unsealed")
        os.write(unsealed, b"unsealed")
        not_utf8 = os.memfd_create("not-utf8", os.MFD_ALLOW_SEALING)
        os.write(not_utf8, b"\xff\xfe")
        fcntl.fcntl(not_utf8, fcntl.F_ADD_SEALS, fcntl.F_SEAL_SHRINK | fcntl.F_SEAL_WRITE)
        for what, fd in (("a pipe", read_end), ("unsealed memory", unsealed),
                         ("sealed memory that is not UTF-8", not_utf8)):
            answer = put_stream(fd)
            check(answer == "org.freedesktop.DBus.Error.InvalidArgs",
                  "PutStream with %s: refused (%s)" % (what, answer))
            os.close(fd)
        check(s.command("print", 4).stdout == texts[3][1], "slot 4 kept its text")
        sealed = os.memfd_create("sealed", os.MFD_ALLOW_SEALING)
        os.write(sealed, b"sealed \x00 text")
        fcntl.fcntl(sealed, fcntl.F_ADD_SEALS, fcntl.F_SEAL_SHRINK | fcntl.F_SEAL_WRITE)
        check(put_stream(sealed) == "" and s.command("print", 4).stdout == b"sealed \x00 text",
              "PutStream with sealed memory: stored exactly")
        os.close(sealed)
        check(s.proc.poll() is None, "the program runs on")


if __name__ == "__main__":
    main()
