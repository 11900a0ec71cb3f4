# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""Scripted X clients for the end-to-end tests, written with python3-xlib: requestors of the
clipboard that behave as told (stall, ask for many targets, die mid-transfer), a window
manager's ping, a clipboard manager that takes SAVE_TARGETS (or never answers), a watcher
of the clipboard's owner, and another program that drags text into a window."""

import select
import threading
import time

from Xlib import X, Xatom, display
from Xlib.ext import xfixes
from Xlib.protocol import event

# How a requestor names the property it wants the answer in.
PROPERTY = "STASHBAY_TEST_ANSWER"


def _plain(value):
    """A property's value as bytes (8-bit data) or a list of numbers (32-bit)."""
    if value is None:
        return None
    if isinstance(value, str):
        return value.encode("latin-1")
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    return list(value)


class Client:
    """One connection to the X server with invisible windows of its own."""

    def __init__(self, display_name, windows=1):
        self.d = display.Display(display_name)
        self.root = self.d.screen().root
        self.windows = [self.new_window() for _ in range(windows)]

    def new_window(self):
        w = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly,
                                    X.CopyFromParent, event_mask=X.PropertyChangeMask)
        self.d.flush()
        return w

    def atom(self, name):
        return self.d.intern_atom(name)

    def name(self, atom):
        return self.d.get_atom_name(atom) if atom else None

    def close(self):
        try:
            self.d.close()
        except Exception:
            pass

    def next_event(self, predicate, timeout=5.0):
        """The first event that matches, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            while self.d.pending_events():
                e = self.d.next_event()
                if predicate(e):
                    return e
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.d.fileno()], [], [], left)

    # ------------------------------------------------------------------ requesting
    def ask(self, window, target, prop=PROPERTY, selection="CLIPBOARD"):
        """Asks for the clipboard as `target`; returns the SelectionNotify's property name,
        or None when refused (or no answer came within 5 s: "silent")."""
        window.convert_selection(self.atom(selection), self.atom(target), self.atom(prop),
                                 X.CurrentTime)
        self.d.flush()
        e = self.next_event(lambda e: e.type == X.SelectionNotify
                            and e.requestor.id == window.id)
        if e is None:
            return "silent"
        return self.name(e.property)

    def take(self, window, prop=PROPERTY, delete=True):
        """The property's type name, format and value, deleted afterwards unless told."""
        reply = window.get_full_property(self.atom(prop), X.AnyPropertyType)
        if delete:
            window.delete_property(self.atom(prop))
            self.d.flush()
        if reply is None:
            return None, 0, None
        return self.name(reply.property_type), reply.format, reply.value

    def next_piece(self, window, prop=PROPERTY, timeout=5.0):
        """In a transfer in pieces (INCR): waits for the next piece and takes it."""
        e = self.next_event(lambda e: e.type == X.PropertyNotify and e.window.id == window.id
                            and e.atom == self.atom(prop) and e.state == X.PropertyNewValue,
                            timeout)
        if e is None:
            return None
        return self.take(window, prop)[2]

    def read(self, window, target="UTF8_STRING", timeout=20.0):
        """Reads the whole clipboard as `target`, in pieces if need be; bytes or None."""
        if self.ask(window, target) != PROPERTY:
            return None
        kind, _, value = self.take(window)
        if kind != "INCR":
            return _plain(value)
        parts = []
        while True:
            piece = self.next_piece(window, timeout=timeout)
            if piece is None:
                return None
            if not piece:
                return b"".join(parts)
            parts.append(_plain(piece))

    def set_pairs(self, window, prop, pairs):
        """Writes a MULTIPLE request's list of (target, property) pairs."""
        words = []
        for target, answer in pairs:
            words += [self.atom(target), self.atom(answer)]
        window.change_property(self.atom(prop), self.atom("ATOM_PAIR"), 32, words)
        self.d.flush()

    def set_words(self, window, prop, words, kind="ATOM_PAIR", format=32):
        """Writes any list of numbers (or, at format 8, bytes) as a property."""
        window.change_property(self.atom(prop), self.atom(kind), format, words)
        self.d.flush()

    # ------------------------------------------------------------------ forging
    def forge(self, owner, e):
        """Sends a made-up event straight to the window `owner` (an id), as any client may."""
        target = self.d.create_resource_object("window", owner)
        target.send_event(e, event_mask=0)
        self.d.flush()

    def forged_request(self, owner, window, target, prop=PROPERTY):
        """A SelectionRequest for the clipboard sent to `owner` as if from the server; the
        answer's property name, None when refused, or "silent"."""
        self.forge(owner, event.SelectionRequest(
            time=X.CurrentTime, owner=owner, requestor=window, selection=self.atom("CLIPBOARD"),
            target=self.atom(target), property=self.atom(prop)))
        e = self.next_event(lambda e: e.type == X.SelectionNotify
                            and e.requestor.id == window.id)
        return "silent" if e is None else self.name(e.property)

    def forged_clear(self, owner):
        """A SelectionClear for the clipboard sent to `owner` while it still owns it."""
        self.forge(owner, event.SelectionClear(time=X.CurrentTime, window=owner,
                                               atom=self.atom("CLIPBOARD")))

    # ------------------------------------------------------------------ window manager
    def ping(self, wid, stamp, timeout=5.0):
        """Sends the window manager's _NET_WM_PING to window `wid`; seconds to the answer,
        or None when none came."""
        # Qt answers to the root window, to those that watch its structure; Wine to those
        # that watch its children's.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        target = self.d.create_resource_object("window", wid)
        ping = self.atom("_NET_WM_PING")
        message = event.ClientMessage(window=target, client_type=self.atom("WM_PROTOCOLS"),
                                      data=(32, [ping, stamp, wid, 0, 0]))
        started = time.monotonic()
        target.send_event(message, event_mask=0)
        self.d.flush()
        e = self.next_event(lambda e: e.type == X.ClientMessage and e.data[1][0] == ping
                            and e.data[1][1] == stamp, timeout)
        return None if e is None else time.monotonic() - started


class OwnerWatch:
    """Every change of CLIPBOARD's owner (or `selection`'s), as XFixes tells another program
    of it."""

    def __init__(self, display_name, selection="CLIPBOARD"):
        self.d = display.Display(display_name)
        self.d.xfixes_query_version()
        self.d.xfixes_select_selection_input(
            self.d.screen().root, self.d.intern_atom(selection),
            xfixes.XFixesSetSelectionOwnerNotifyMask
            | xfixes.XFixesSelectionWindowDestroyNotifyMask
            | xfixes.XFixesSelectionClientCloseNotifyMask)
        self.d.sync()

    def owners(self, settle=0.5):
        """The owners since the last call, in order (0 where the clipboard had none), once
        no change has come for `settle` seconds."""
        found = []
        while True:
            while self.d.pending_events():
                e = self.d.next_event()
                if not hasattr(e, "selection_timestamp"):
                    continue  # not one of XFixes' selection events
                if e.sub_code == xfixes.XFixesSetSelectionOwnerNotify:
                    found.append(e.owner.id)
                else:
                    found.append(0)  # the owner's window or client went
            if not select.select([self.d.fileno()], [], [], settle)[0]:
                return found

    def close(self):
        self.d.close()


class WindowWatch:
    """What a window manager does to another client's window, as its events show it: the
    window unmapped, or a property of it changed (WM_STATE, _NET_WM_STATE)."""

    def __init__(self, display_name, wid):
        self.d = display.Display(display_name)
        self.window = self.d.create_resource_object("window", wid)
        self.window.change_attributes(event_mask=X.StructureNotifyMask | X.PropertyChangeMask)
        self.d.sync()

    def acted(self, properties=("WM_STATE", "_NET_WM_STATE"), timeout=5.0, moved=False):
        """Whether the window was unmapped, or one of `properties` changed (or, where
        `moved`, it was moved or resized), within `timeout` seconds of this watch's start."""
        atoms = [self.d.intern_atom(name) for name in properties]
        deadline = time.monotonic() + timeout
        while True:
            while self.d.pending_events():
                e = self.d.next_event()
                if (e.type == X.UnmapNotify or (e.type == X.PropertyNotify and e.atom in atoms)
                        or (moved and e.type == X.ConfigureNotify)):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.d.fileno()], [], [], left)

    def close(self):
        self.d.close()


class ScriptedManager(threading.Thread):
    """A clipboard manager: owns CLIPBOARD_MANAGER; at SAVE_TARGETS it takes the owner's
    targets and UTF-8 text, answers, and once the owner has gone serves the text itself.
    With answers=False it owns CLIPBOARD_MANAGER and never answers."""

    def __init__(self, display_name, answers=True):
        super().__init__(daemon=True)
        self.c = Client(display_name)
        self.w = self.c.windows[0]
        self.answers = answers
        self.saved = None
        self.asked_for = []
        self._finished = threading.Event()
        self.w.set_selection_owner(self.c.atom("CLIPBOARD_MANAGER"), X.CurrentTime)
        self.c.d.flush()
        self.start()

    def stop(self):
        self._finished.set()
        self.join(5)
        self.c.close()

    def run(self):
        c, w = self.c, self.w
        serving = False
        while not self._finished.is_set():
            e = c.next_event(lambda e: e.type == X.SelectionRequest, timeout=0.1)
            if not serving and self.saved is not None:
                if c.d.get_selection_owner(c.atom("CLIPBOARD")) == 0:
                    w.set_selection_owner(c.atom("CLIPBOARD"), X.CurrentTime)
                    c.d.flush()
                    serving = True
            if e is None:
                continue
            target = c.name(e.target)
            self.asked_for.append(target)
            prop = e.property or e.target
            ok = False
            if target == "SAVE_TARGETS" and self.answers:
                targets = c.read(w, "TARGETS")
                self.saved = c.read(w, "UTF8_STRING", timeout=20)
                ok = targets is not None and self.saved is not None
            elif target == "TARGETS" and serving:
                e.requestor.change_property(prop, Xatom.ATOM, 32,
                                            [c.atom("TARGETS"), c.atom("UTF8_STRING")])
                ok = True
            elif target == "UTF8_STRING" and serving:
                e.requestor.change_property(prop, c.atom("UTF8_STRING"), 8, self.saved)
                ok = True
            elif target == "SAVE_TARGETS":
                continue  # silent
            notify = event.SelectionNotify(time=e.time, requestor=e.requestor,
                                           selection=e.selection, target=e.target,
                                           property=prop if ok else 0)
            e.requestor.send_event(notify)
            c.d.flush()


class DragSource:
    """Another program that drags `data` into a window and drops it there, by the XDND
    protocol (version 5), offering it as each of `types` (at most three)."""

    def __init__(self, display_name, data, types):
        self.c = Client(display_name)
        self.w = self.c.windows[0]
        self.data = data
        self.types = list(types)
        self.asked_for = []

    def close(self):
        self.c.close()

    def _send(self, target, kind, words):
        c = self.c
        target.send_event(event.ClientMessage(window=target, client_type=c.atom(kind),
                                              data=(32, words + [0] * (5 - len(words)))),
                          event_mask=0)
        c.d.flush()

    def _serve(self, e):
        c = self.c
        target = c.name(e.target)
        self.asked_for.append(target)
        prop = e.property or e.target
        ok = True
        if target == "TARGETS":
            e.requestor.change_property(prop, Xatom.ATOM, 32,
                                        [c.atom(t) for t in ["TARGETS"] + self.types])
        elif target in self.types:
            e.requestor.change_property(prop, c.atom(target), 8, self.data)
        else:
            ok = False
        e.requestor.send_event(event.SelectionNotify(
            time=e.time, requestor=e.requestor, selection=e.selection, target=e.target,
            property=prop if ok else 0))
        c.d.flush()

    def _wait(self, kind, timeout):
        """The target's next message `kind`, serving the data meanwhile; None after
        `timeout` seconds."""
        c = self.c
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            e = c.next_event(lambda e: e.type in (X.SelectionRequest, X.ClientMessage),
                             timeout=max(0.0, deadline - time.monotonic()))
            if e is None:
                return None
            if e.type == X.SelectionRequest:
                self._serve(e)
            elif e.client_type == c.atom(kind):
                return e
        return None

    def drop(self, wid, x, y, timeout=10.0):
        """Drags over window `wid` to the root point (x, y) and drops there. Returns
        "refused" when the window does not take the drag, else whether it reported the drop
        done, or None when it did not answer."""
        c = self.c
        target = c.d.create_resource_object("window", wid)
        self.w.set_selection_owner(c.atom("XdndSelection"), X.CurrentTime)
        c.d.flush()
        self._send(target, "XdndEnter", [self.w.id, 5 << 24] + [c.atom(t) for t in self.types])
        self._send(target, "XdndPosition", [self.w.id, 0, (x << 16) | y, X.CurrentTime,
                                            c.atom("XdndActionCopy")])
        status = self._wait("XdndStatus", timeout)
        if status is None:
            return None
        if not status.data[1][1] & 1:
            self._send(target, "XdndLeave", [self.w.id])
            return "refused"
        self._send(target, "XdndDrop", [self.w.id, 0, X.CurrentTime])
        finished = self._wait("XdndFinished", timeout)
        return None if finished is None else bool(finished.data[1][1] & 1)
