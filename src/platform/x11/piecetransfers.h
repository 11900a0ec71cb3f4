// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "utf8segments.h"
#include "x11atoms.h"

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>

/// Writes a property on another program's window. Should the window be gone, the error is
/// dropped: a transfer to it is ended by its DestroyNotify.
void replaceProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     uint8_t format, uint32_t length, const void *data);

/// The owner's texts on their way to other programs in pieces (INCR), on the owner's
/// connection and thread: a piece each time the requestor deletes the last, within the
/// patience, from the UTF-8 segments where they lie (Latin-1 made a piece at a time), with
/// the caps on transfers under way that SelectionRules sets.
class PieceTransfers
{
public:
    /// `active` is told each time a piece goes out.
    PieceTransfers(xcb_connection_t *c, xcb_atom_t incr, uint32_t resourceIdMask, qsizetype piece,
                   std::chrono::milliseconds patience, std::function<void()> active);

    /// Starts a transfer of `text` (as Latin-1 where `latin1`) into `property` of
    /// `requestor`, in place of one under way there; false where the caps refuse it.
    bool start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
               const std::shared_ptr<Utf8Segments> &text, bool latin1);
    /// The requestor deleted `property` of `window`: the next piece goes out there.
    void pieceTaken(xcb_window_t window, xcb_atom_t property);
    /// `text` has more segments: the pieces that waited for them go out.
    void textGrew(const Utf8Segments *text);
    /// A text that transfers still send and that is not all encoded yet; null if none.
    Utf8Segments *unfinishedText() const;
    /// Whether every transfer sends `a` or `b`.
    bool holdOnly(const std::shared_ptr<Utf8Segments> &a,
                  const std::shared_ptr<Utf8Segments> &b) const;

    /// Ends the transfers that are done, or whose requestor took no piece in time.
    void eraseFinished();
    void expire();
    /// Ends the transfers to a window that is gone.
    void drop(xcb_window_t window);
    void clear() { m_transfers.clear(); }

    std::size_t size() const { return m_transfers.size(); }
    bool empty() const { return m_transfers.empty(); }
    /// The nearest deadline; the clock's largest time when no transfer runs.
    X11::Clock::time_point nearestDeadline() const;

private:
    struct Transfer
    {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        uint32_t client;
        std::shared_ptr<Utf8Segments> text; // shared by every transfer of the same text
        X11::Clock::time_point deadline;
        qsizetype segment = 0;
        qsizetype offset = 0; // within the segment
        bool waiting = false; // for its next piece to be encoded
        bool latin1 = false; // each piece made Latin-1 as it goes out
    };

    void nextPiece(Transfer &t);
    bool watched(xcb_window_t window) const;
    void unwatch(xcb_window_t window);
    template<typename Ends> void end(Ends ends);

    xcb_connection_t *m_c;
    xcb_atom_t m_incr;
    uint32_t m_resourceIdMask;
    qsizetype m_piece;
    std::chrono::milliseconds m_patience;
    std::function<void()> m_active;
    std::list<Transfer> m_transfers;
};
