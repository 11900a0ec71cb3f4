# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Hostile requestors of the program's own clipboard text (Xvfb, python3-xlib clients).

With a 100 MB slot copied to the clipboard, under `prlimit --as` 4 GiB:
- forty requestors, each on a connection of its own, ask for the text (half as UTF-8, half
  as STRING) and then stall: they never take a piece;
- one MULTIPLE request lists forty pairs (refused whole), one lists sixteen (the cap: its
  client's first four pairs start, the others are marked refused);
- meanwhile the program stays alive, its main window answers the window manager's pings,
  another program (xclip) reads the text exactly, as UTF-8 and as STRING, and the resident
  memory stays within the text's UTF-16 size plus two UTF-8 copies above the idle window's;
- a requestor whose window dies in the middle of a transfer in pieces ends that transfer:
  its client may start another at once, where it was at its cap before;
- the transfers of stalled requestors end after their deadline, and free their places;
- one-off attacks, as a table: MULTIPLE lists with unknown or nested targets, bad properties,
  or that are no list at all; requests that name the program's own window or the root
  window as the requestor; a client that closes mid-transfer; a forged SelectionClear; and,
  once another program has taken the clipboard, a transfer begun before (it ends with the
  text it began with) and a forged request (refused). After each, the program runs and
  answers pings, xclip reads the text exactly, and the next copy takes the clipboard anew
  (nothing broke the slot's copy);
- once another program takes the clipboard, the program's encoded copies are freed.
"""

import sys
import time

import harness
import xclients
from harness import check

LIMIT = 4 << 30
MB = 1024 * 1024
NO_SUCH_ATOM = 0x1FFFFFF0  # no atom has an id this high


def hundred_megabytes():
    line = "%07d The quick brown fox \u00e9t\u00e9 \u05e9\u05dc\u05d5\u05dd \u4e2d\u6587\tx\r\n"
    parts, total, n = [], 0, 0
    while total < 100 * MB:
        part = (line % n).encode()
        parts.append(part)
        total += len(part)
        n += 1
    return b"".join(parts)


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    with harness.Session(binary, artifacts, wm=True) as s:
        s.start(wrapper=["prlimit", "--as=%d" % LIMIT, "--"])
        wid = s.find_window("Stashbay")
        pid = harness.wait_until(s.main_pids, what="the program's process")[0]
        # Idle: drawn, and every event of its start read.
        s.still_screenshot("hostile-requestors-idle", wid)
        if not s.answers(wid):
            harness.fail("the idle window answers no ping")
        idle = resident_kib(pid)

        text = hundred_megabytes()
        utf16 = len(text.decode().encode("utf-16-le"))
        owner = s.clip_set(text)
        s.click(*s.slot_point(1, "store"))
        s.copy_over(1, owner)
        harness.wait_until(lambda: b"MULTIPLE" in s.clip_targets(timeout=30), timeout=60,
                           what="the program's targets")

        pinger = xclients.Client(s.display)
        stamp = [1000]

        def ping():
            stamp[0] += 1
            return pinger.ping(wid, stamp[0])

        pings = [ping()]
        check(pings[0] is not None, "the main window answers pings (%.1f ms)" % (pings[0] * 1e3))

        # ------------------------------------------------------------ forty stalled requestors
        stalled = [xclients.Client(s.display) for _ in range(40)]
        answers = [c.ask(c.windows[0], "UTF8_STRING" if i % 2 else "STRING")
                   for i, c in enumerate(stalled)]
        check(all(a == xclients.PROPERTY for a in answers),
              "forty requestors on their own connections are all answered (%s)"
              % sorted(set(map(str, answers))))
        kinds = [c.take(c.windows[0], delete=False)[0] for c in stalled]
        check(all(k == "INCR" for k in kinds), "each gets a transfer in pieces, then stalls")
        pings.append(ping())

        # ------------------------------------------------------------ MULTIPLE
        many = xclients.Client(s.display)
        w = many.windows[0]
        many.set_pairs(w, "STASHBAY_PAIRS", [("UTF8_STRING", "STASHBAY_P%d" % i)
                                             for i in range(40)])
        check(many.ask(w, "MULTIPLE", "STASHBAY_PAIRS") is None,
              "a forty-pair MULTIPLE request is refused whole")
        capped = xclients.Client(s.display)
        w = capped.windows[0]
        capped.set_pairs(w, "STASHBAY_PAIRS", [("UTF8_STRING", "STASHBAY_P%d" % i)
                                               for i in range(16)])
        check(capped.ask(w, "MULTIPLE", "STASHBAY_PAIRS") == "STASHBAY_PAIRS",
              "a sixteen-pair MULTIPLE request is answered")
        _, _, pairs = capped.take(w, "STASHBAY_PAIRS", delete=False)
        targets = [capped.name(a) for a in pairs[0::2]]
        check(targets == ["UTF8_STRING"] * 4 + [None] * 12,
              "its first four pairs start (the client's cap), the others are marked refused")
        check(all(capped.take(w, "STASHBAY_P%d" % i, delete=False)[0] == "INCR"
                  for i in range(4)), "each started pair has its transfer in pieces")
        pings.append(ping())

        # ------------------------------------------------------------ still exact, still small
        started = time.monotonic()
        back = s.clip_get(timeout=60)
        took = time.monotonic() - started
        pings.append(ping())
        check(back == text, "meanwhile xclip reads the 100 MB exactly (%.2f s)" % took)
        check(s.clip_get("STRING", timeout=60) == text.decode().encode("latin-1", "replace"),
              "and as STRING, in Latin-1 made a piece at a time")
        rss = resident_kib(pid)
        bound = idle + (utf16 + 2 * len(text)) // 1024
        check(rss <= bound, "resident %.0f MiB, within %.0f MiB: idle %.0f + UTF-16 %.0f + "
              "two UTF-8 %.0f" % (rss / 1024, bound / 1024, idle / 1024, utf16 / MB,
                                  2 * len(text) / MB))
        check(all(p is not None and p < harness.freeze_bound(500) / 1e3 for p in pings),
              "every ping answered, the slowest in %.1f ms"
              % (max(p for p in pings if p is not None) * 1e3))

        # ------------------------------------------------------------ a window that dies
        # One client at its cap of four transfers; a fifth is refused.
        dying = xclients.Client(s.display, windows=6)
        ws = dying.windows
        check(all(dying.ask(x, "UTF8_STRING") == xclients.PROPERTY for x in ws[:4]),
              "one client: four transfers start")
        check(dying.ask(ws[4], "UTF8_STRING") is None, "its fifth is refused")
        # The first reads two pieces, then its window goes.
        dying.take(ws[0])
        first = dying.next_piece(ws[0])
        second = dying.next_piece(ws[0])
        check(first and second and bytes(first) + bytes(second) == text[:len(first) + len(second)],
              "the first window took two pieces (%d bytes)" % (len(first) + len(second)))
        ws[0].destroy()
        dying.d.flush()
        # Asked until the program has seen the window go: the other three transfers are at
        # their deadline only seconds later, which the cap below would show.
        harness.wait_until(lambda: dying.ask(ws[4], "UTF8_STRING") == xclients.PROPERTY,
                           what="a transfer to start after the window went",
                           passed="its window gone mid-transfer, the transfer ended: the "
                                  "client may start another")
        check(dying.ask(ws[5], "UTF8_STRING") is None, "and is at its cap again")
        pings.append(ping())

        # ------------------------------------------------------------ deadlines
        harness.wait_until(lambda: dying.ask(ws[5], "UTF8_STRING") == xclients.PROPERTY,
                           what="the stalled transfers to end",
                           passed="stalled transfers end at their deadline and free their places")
        check(s.clip_get(timeout=60) == text, "the clipboard is still exact")
        check(s.proc.poll() is None and ping() is not None, "the program runs on and answers")
        s.screenshot("hostile-requestors", wid)

        # ------------------------------------------------------------ one-off attacks
        probe = xclients.Client(s.display)
        owner_window = probe.d.get_selection_owner(probe.atom("CLIPBOARD")).id

        def taken_at():
            return probe.read(probe.windows[0], "TIMESTAMP")

        def bad_pairs(c, w):
            c.set_words(w, "STASHBAY_PAIRS", [
                c.atom("UTF8_STRING"), NO_SUCH_ATOM,  # into no property that exists
                NO_SUCH_ATOM + 1, c.atom("STASHBAY_P1"),  # no target that exists
                c.atom("MULTIPLE"), c.atom("STASHBAY_P2"),  # nested
                c.atom("TARGETS"), c.atom("STASHBAY_P3"),
                c.atom("UTF8_STRING"), c.atom("STASHBAY_PAIRS")])  # into the list itself
            answer = c.ask(w, "MULTIPLE", "STASHBAY_PAIRS")
            kind, _, targets = c.take(w, "STASHBAY_P3", delete=False)
            return answer == "STASHBAY_PAIRS" and kind == "ATOM" and len(targets) >= 5

        def no_list(c, w):
            answers = []
            for kind, fmt, words in (("ATOM_PAIR", 8, b"not a list of atoms"),
                                     ("ATOM_PAIR", 32, [c.atom("UTF8_STRING")] * 3),
                                     ("ATOM_PAIR", 32, [c.atom("UTF8_STRING"), 0]),
                                     ("INTEGER", 32, [NO_SUCH_ATOM] * 4)):
                c.set_words(w, "STASHBAY_PAIRS", words, kind, fmt)
                answers.append(c.ask(w, "MULTIPLE", "STASHBAY_PAIRS"))
            answers.append(c.ask(w, "MULTIPLE", "STASHBAY_NONE_SUCH"))
            return answers == [None, None, None, "STASHBAY_PAIRS", None]

        def requestor(window_id):
            def attack(c, w):
                other = c.d.create_resource_object("window", window_id)
                for target in ("UTF8_STRING", "STRING", "MULTIPLE", "TARGETS"):
                    other.convert_selection(c.atom("CLIPBOARD"), c.atom(target),
                                            c.atom("STASHBAY_HERE"), 0)
                c.d.flush()
                return True
            return attack

        def closes_mid_transfer(c, w):
            started = c.ask(w, "UTF8_STRING") == xclients.PROPERTY and c.take(w)[0] == "INCR"
            piece = c.next_piece(w)
            c.close()
            return started and bool(piece)

        def forged_clear(c, w):
            c.forged_clear(owner_window)
            # A request after it is read after it; what it told the windows, they have read
            # once they answer a ping.
            s.clip_targets()
            s.answers(wid)
            return b"MULTIPLE" in s.clip_targets()

        def after_another_takes(c, w):
            began = c.ask(w, "UTF8_STRING") == xclients.PROPERTY and c.take(w)[0] == "INCR"
            s.clip_set(b"another program's")
            parts = []
            while began:
                piece = c.next_piece(w)
                if not piece:
                    break
                parts.append(bytes(piece))
            forged = c.forged_request(owner_window, w, "UTF8_STRING")
            return began and b"".join(parts) == text and forged is None

        attacks = [
            # name, attack (True when the program answered as it should)
            ("a MULTIPLE of unknown, nested and misdirected pairs", bad_pairs),
            ("MULTIPLE lists that are none: 8-bit, odd, None, no such property", no_list),
            ("requests that name the program's own window", requestor(owner_window)),
            ("requests that name the root window", requestor(probe.root.id)),
            ("a client that closes mid-transfer", closes_mid_transfer),
            ("a forged SelectionClear: the program still owns the clipboard", forged_clear),
            ("another program takes the clipboard: a transfer begun before ends exactly, a "
             "forged request is refused", after_another_takes),
        ]
        point = s.slot_point(1, "copy")
        for name, attack in attacks:
            c = xclients.Client(s.display)
            answered = attack(c, c.windows[0])
            c.close()
            # Transfers it left end at their deadline, which nothing outside sees: the pause
            # is past it, so that each attack meets the program as the first did.
            time.sleep(3.5)
            before = taken_at()
            s.xdotool("mousemove", point[0] + 1, point[1])
            s.click(*point)
            anew = harness.wait_until(lambda: (taken_at() or before) != before, timeout=20,
                                      what="the copy after: " + name)
            pings.append(ping())
            check(answered and anew and s.proc.poll() is None and pings[-1] is not None
                  and s.clip_get(timeout=60) == text,
                  "%s: answered as it should, alive, pings answered, the text exact, the next "
                  "copy takes the clipboard anew" % name)
        check(not s.windows("Error!"), "no message came up")

        # ------------------------------------------------------------ the clipboard taken
        before = resident_kib(pid)
        s.clip_set(b"another program's")
        # Transfers still under way end at their deadline, and free their copies then.
        after = harness.wait_until(
            lambda: (lambda now: now if now <= idle + (utf16 + 32 * MB) // 1024 else None)(
                resident_kib(pid)), what="the copies to be freed")
        check(after <= idle + (utf16 + 32 * MB) // 1024,
              "another program took the clipboard: the program's copies are freed (resident "
              "%.0f MiB, was %.0f; the slot's UTF-16 %.0f)" % (after / 1024, before / 1024,
                                                             utf16 / MB))
        check(s.clip_get() == b"another program's", "and it claims the clipboard no more")
        for c in stalled + [many, capped, dying, pinger]:
            c.close()


if __name__ == "__main__":
    main()
