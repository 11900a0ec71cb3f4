# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Hostile owners of the clipboard and a window manager's ping, written with python3-xlib for
the end-to-end tests. Each owner answers in a process of its own (so that its work never
delays the pings measured here) and stops after a bounded time, whatever the program does."""

import multiprocessing
import select
import threading
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

# How each owner answers a request for text (TARGETS lists UTF8_STRING unless said):
#   "huge-announce": an incremental transfer announced as 4 GiB, then its few bytes
#   "endless":       an incremental transfer that never ends, pieces as fast as they are taken
#   "slow":          64 KiB every 0.9 s, without end
#   "endless-targets": the list of targets sent incrementally, forever
#   "stale-notify":  a stale answer to TARGETS first, then the real answer
#   "integer":       the text's bytes typed INTEGER
#   "png-typed":     the text's bytes typed image/png
#   "no-property":   an answer whose property is never set
#   "false-news":    an incremental transfer whose pieces never come, only a flood of forged
#                    news (PropertyNotify) that they are there
#   "hands-over":    TARGETS answered, then the clipboard given to a window of its own that
#                    offers the text as STRING only
#   "type-switch":   an incremental transfer whose first piece is UTF8_STRING, its second
#                    the same text as STRING (Latin-1)
BEHAVIOURS = ("huge-announce", "endless", "slow", "endless-targets", "stale-notify",
              "integer", "png-typed", "no-property", "false-news", "hands-over", "type-switch")


class HostileOwner:
    """The owner, in a process of its own; `sent` is what it has sent so far, in bytes."""

    def __init__(self, display_name, behaviour, data=b"", lifetime=90):
        assert behaviour in BEHAVIOURS
        self._sent = multiprocessing.Value("q", 0)
        ready = multiprocessing.Event()
        self.process = multiprocessing.Process(
            target=_serve, args=(display_name, behaviour, data, lifetime, self._sent, ready),
            daemon=True)
        self.process.start()
        if not ready.wait(10):
            self.stop()
            raise RuntimeError("the owner did not take the clipboard")

    @property
    def sent(self):
        return self._sent.value

    def stop(self):
        if self.process.is_alive():
            self.process.terminate()
        self.process.join(5)


def _serve(display_name, behaviour, data, lifetime, sent, ready):
    owner = _Owner(display_name, behaviour, data, lifetime, sent)
    ready.set()
    owner.run()


class _Owner:
    def __init__(self, display_name, behaviour, data, lifetime, sent, name="Hostile editor",
                 piece=128 * 1024):
        self.behaviour = behaviour
        self.data = data
        self.piece = 64 * 1024 if behaviour == "slow" else piece
        self.interval = 0.9 if behaviour == "slow" else 0.0
        self.sent = sent  # bytes sent to requestors, shared with the test
        self.d = display.Display(display_name)
        self.atoms = {n: self.d.intern_atom(n) for n in
                      ("CLIPBOARD", "TARGETS", "INCR", "UTF8_STRING", "image/png")}
        root = self.d.screen().root
        self.w = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly,
                                    X.CopyFromParent)
        self.w.set_wm_name(name)
        self.w.set_selection_owner(self.atoms["CLIPBOARD"], X.CurrentTime)
        self.d.sync()
        if self.d.get_selection_owner(self.atoms["CLIPBOARD"]) != self.w:
            raise RuntimeError("could not take the clipboard")
        self.transfer = None  # (requestor, property, type, format) of an incremental one
        self.handed = False  # the clipboard given to a second window ("hands-over")
        self.next_at = 0.0
        self.waiting = False  # for the requestor to take the last piece
        self.deadline = time.monotonic() + lifetime

    # ------------------------------------------------------------------ the conversation
    def _notify(self, request, target, prop):
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=target,
                                       property=prop)
        request.requestor.send_event(notify)
        self.d.flush()

    def _start_incremental(self, request, type_, format_, announced):
        request.requestor.change_attributes(event_mask=X.PropertyChangeMask)
        request.requestor.change_property(request.property, self.atoms["INCR"], 32, [announced])
        self.transfer = (request.requestor, request.property, type_, format_)
        self.offset = 0
        self.waiting = True

    def _answer(self, request):
        target = request.target
        targets = target == self.atoms["TARGETS"]
        prop = request.property
        if self.handed:  # the second window: the text as STRING only
            if targets:
                request.requestor.change_property(prop, Xatom.ATOM, 32,
                                                  [self.atoms["TARGETS"], Xatom.STRING])
            elif target == Xatom.STRING:
                request.requestor.change_property(prop, Xatom.STRING, 8, self.data)
            else:
                prop = X.NONE
            self._notify(request, target, prop)
            return
        if targets and self.behaviour == "hands-over":
            request.requestor.change_property(
                prop, Xatom.ATOM, 32, [self.atoms["TARGETS"], self.atoms["UTF8_STRING"]])
            second = self.d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                                        X.InputOnly, X.CopyFromParent)
            second.set_selection_owner(self.atoms["CLIPBOARD"], X.CurrentTime)
            self.handed = True
        elif targets and self.behaviour == "endless-targets":
            self._start_incremental(request, Xatom.ATOM, 32, 4096)
        elif targets:
            request.requestor.change_property(
                prop, Xatom.ATOM, 32, [self.atoms["TARGETS"], self.atoms["UTF8_STRING"]])
        elif target != self.atoms["UTF8_STRING"]:
            self._notify(request, target, X.NONE)
            return
        elif self.behaviour in ("integer", "png-typed"):
            type_ = Xatom.INTEGER if self.behaviour == "integer" else self.atoms["image/png"]
            request.requestor.change_property(prop, type_, 8, self.data)
        elif self.behaviour == "no-property":
            pass
        elif self.behaviour == "stale-notify":
            self._notify(request, self.atoms["TARGETS"], prop)
            time.sleep(0.05)
            request.requestor.change_property(prop, self.atoms["UTF8_STRING"], 8, self.data)
        else:
            announced = 0xFFFFFFFF if self.behaviour == "huge-announce" else 1 << 20
            self._start_incremental(request, self.atoms["UTF8_STRING"], 8, announced)
        self._notify(request, target, prop)

    def _next_piece(self):
        requestor, prop, type_, format_ = self.transfer
        if self.behaviour == "huge-announce":
            chunk = self.data[self.offset:self.offset + self.piece]
            self.offset += len(chunk)
            if not chunk:
                self.transfer = None
        elif self.behaviour == "type-switch":
            type_, chunk = [(type_, self.data),
                            (Xatom.STRING, self.data.decode().encode("latin-1")),
                            (type_, b"")][self.offset]
            self.offset += 1
            if not chunk:
                self.transfer = None
        elif format_ == 32:
            chunk = [self.atoms["TARGETS"]] * (self.piece // 4)
        else:
            chunk = b"x" * self.piece
        requestor.change_property(prop, type_, format_, chunk)
        self.d.flush()
        self.sent.value += len(chunk) * (4 if format_ == 32 else 1)
        self.next_at = time.monotonic() + self.interval

    def _false_news(self):
        requestor, prop, _, _ = self.transfer
        news = event.PropertyNotify(window=requestor, atom=prop, time=X.CurrentTime,
                                    state=X.PropertyNewValue)
        for _ in range(100):
            requestor.send_event(news, event_mask=X.PropertyChangeMask)
        self.d.flush()

    def run(self):
        try:
            while time.monotonic() < self.deadline:
                while self.d.pending_events():
                    e = self.d.next_event()
                    if e.type == X.SelectionRequest:
                        self._answer(e)
                    elif (e.type == X.PropertyNotify and e.state == X.PropertyDelete
                          and self.transfer and e.window == self.transfer[0]
                          and e.atom == self.transfer[1]):
                        self.waiting = False
                    elif e.type == X.SelectionClear and not self.handed:
                        return
                if self.transfer and self.behaviour == "false-news":
                    self._false_news()
                elif self.transfer and not self.waiting and time.monotonic() >= self.next_at:
                    self.waiting = True
                    self._next_piece()
                timeout = 0.02 if self.transfer and not self.waiting else 0.05
                if self.behaviour == "false-news" and self.transfer:
                    timeout = 0.005
                select.select([self.d.fileno()], [], [], timeout)
        except Exception:
            pass  # the requestor went away: an owner stops


class Pinger:
    """Sends the window manager's _NET_WM_PING to a window every `every` seconds and keeps how
    long each answer took."""

    def __init__(self, display_name, wid, every=0.05, substructure=False):
        self.d = display.Display(display_name)
        self.root = self.d.screen().root
        # Qt answers to the root window; the answer reaches those that watch its structure
        # (watching its substructure, as the protocol suggests, gets nothing beside a
        # window manager). Wine sends its answer to those that watch the substructure.
        mask = X.StructureNotifyMask | (X.SubstructureNotifyMask if substructure else 0)
        self.root.change_attributes(event_mask=mask)
        self.window = self.d.create_resource_object("window", wid)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping = self.d.intern_atom("_NET_WM_PING")
        self.every = every
        self.latencies = []
        self.unanswered = 0
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def stop(self):
        self.stopping = True
        self.thread.join(10)
        self.d.close()
        return self

    def worst(self):
        """The longest answer in ms, counting a ping never answered as one that took until
        the end."""
        return max(self.latencies, default=0.0) * 1000

    def _run(self):
        stamp = 1000
        sent = {}
        next_ping = 0.0
        while not self.stopping:
            now = time.monotonic()
            if now >= next_ping:
                stamp += 1
                ping = event.ClientMessage(window=self.window, client_type=self.protocols,
                                           data=(32, [self.ping, stamp, self.window.id, 0, 0]))
                self.window.send_event(ping)
                self.d.flush()
                sent[stamp] = now
                next_ping = now + self.every
            select.select([self.d.fileno()], [], [], 0.01)
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.ClientMessage and e.data[1][0] == self.ping:
                    at = sent.pop(e.data[1][1], None)
                    if at is not None:
                        self.latencies.append(time.monotonic() - at)
        now = time.monotonic()
        # Pings still out: as slow as their age, and counted.
        for at in sent.values():
            if now - at > 0.1:
                self.unanswered += 1
                self.latencies.append(now - at)
