// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "piecetransfers.h"

#include "selectionrules.h"

#include <algorithm>

using namespace SelectionRules;
using X11::Clock;

void replaceProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     uint8_t format, uint32_t length, const void *data)
{
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        c, XCB_PROP_MODE_REPLACE, window, property, type, format, length, data);
    // The requestor belongs to another program and may vanish at any time. Sent as checked and
    // then discarded, the request's error is dropped by xcb instead of turning up among the
    // events.
    xcb_discard_reply(c, cookie.sequence);
}

PieceTransfers::PieceTransfers(xcb_connection_t *c, xcb_atom_t incr, uint32_t resourceIdMask,
                               qsizetype piece, std::chrono::milliseconds patience,
                               std::function<void()> active)
    : m_c(c)
    , m_incr(incr)
    , m_resourceIdMask(resourceIdMask)
    , m_piece(piece)
    , m_patience(patience)
    , m_active(std::move(active))
{
}

bool PieceTransfers::start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                           const std::shared_ptr<Utf8Segments> &text, bool latin1)
{
    // A new request for the same property replaces the transfer under way there.
    m_transfers.remove_if(
        [&](const Transfer &t) { return t.requestor == requestor && t.property == property; });
    const uint32_t client = clientOf(requestor, m_resourceIdMask);
    // Counted after the removal above, so a request that replaces a transfer does not count the
    // old one against the limits.
    const int ofClient = int(std::count_if(m_transfers.begin(), m_transfers.end(),
                                           [&](const Transfer &t) { return t.client == client; }));
    if (!mayStartTransfer(ofClient, int(m_transfers.size())))
        return false;
    if (!watched(requestor)) {
        // Its deletions ask for the next piece; its destruction ends the transfer.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, requestor, XCB_CW_EVENT_MASK, &events);
    }
    // The size is a lower bound, as the convention has it.
    const qsizetype bound = latin1 ? text->latin1LowerBound() : text->lowerBound();
    // The property holds a single 32-bit number, so a larger bound is capped: 5 GiB is announced
    // as 4294967295.
    const uint32_t size = uint32_t(std::min<qsizetype>(bound, UINT32_MAX));
    // Only the announcement goes out here. The text starts once the requestor deletes this
    // property, which brings pieceTaken() for it.
    replaceProperty(m_c, requestor, property, m_incr, 32, 1, &size);
    const Clock::time_point deadline = Clock::now() + m_patience;
    m_transfers.push_back({requestor, property, type, client, text, deadline});
    m_transfers.back().latin1 = latin1;
    return true;
}

void PieceTransfers::pieceTaken(xcb_window_t window, xcb_atom_t property)
{
    for (Transfer &t : m_transfers) {
        // start() keeps one transfer for each window and property, so the first match is the only
        // one. A finished transfer, at segment -1, takes no more pieces.
        if (t.requestor == window && t.property == property && t.segment >= 0) {
            nextPiece(t);
            return;
        }
    }
}

void PieceTransfers::textGrew(const Utf8Segments *text)
{
    for (Transfer &t : m_transfers) {
        // The requestor has already deleted its last piece, so no further event would set a
        // waiting transfer going. Several transfers can share one text, so the loop goes on after
        // a match; nextPiece() may set `waiting` again.
        if (t.waiting && t.text.get() == text) {
            t.waiting = false;
            nextPiece(t);
        }
    }
}

Utf8Segments *PieceTransfers::unfinishedText() const
{
    for (const Transfer &t : m_transfers) {
        if (!t.text->complete())
            return t.text.get();
    }
    return nullptr;
}

bool PieceTransfers::holdOnly(const std::shared_ptr<Utf8Segments> &a,
                              const std::shared_ptr<Utf8Segments> &b) const
{
    // True as well when there are no transfers. Texts are compared by identity, not by content.
    return std::all_of(m_transfers.begin(), m_transfers.end(),
                       [&](const Transfer &t) { return t.text == a || t.text == b; });
}

/// The requestor took the last piece: the next goes out, or an empty one that ends the
/// transfer once all is sent, or none yet while the rest is still being encoded.
void PieceTransfers::nextPiece(Transfer &t)
{
    if (t.segment < 0)
        return;
    const QList<QByteArray> &segments = t.text->segments;
    // Steps over used-up and empty segments, so that an empty piece is never sent in the middle:
    // the requestor would take it for the end.
    while (t.segment < segments.size() && t.offset == segments[t.segment].size()) {
        ++t.segment;
        t.offset = 0;
    }
    if (t.segment == segments.size() && !t.text->complete()) {
        t.waiting = true;
        return;
    }
    const char *data = nullptr;
    qsizetype length = 0;
    QByteArray latin1;
    if (t.segment < segments.size()) {
        const QByteArray &segment = segments[t.segment];
        data = segment.constData() + t.offset;
        // A piece never spans two segments: with m_piece at 65536, a segment of 100000 bytes goes
        // out as 65536 and then 34464.
        length = std::min(m_piece, segment.size() - t.offset);
        if (t.latin1) {
            // `length` counts UTF-8 bytes even for Latin-1, since the offset moves through the
            // UTF-8 text. Ten bytes holding two 2-byte characters are sent as eight, yet the
            // offset moves on by ten. The cut must fall between characters for the conversion to
            // work.
            length = wholeCharacters(QByteArrayView(segment).sliced(t.offset), length);
            latin1 = latin1FromUtf8(QByteArrayView(data, length));
        }
    }
    if (t.latin1)
        replaceProperty(m_c, t.requestor, t.property, t.type, 8, uint32_t(latin1.size()),
                        latin1.constData());
    else
        replaceProperty(m_c, t.requestor, t.property, t.type, 8, uint32_t(length), data);
    // No reply is waited for, so without the flush the piece could stay in xcb's buffer while the
    // requestor waits for it.
    xcb_flush(m_c);
    t.offset += length;
    t.deadline = Clock::now() + m_patience;
    // Only marked here, because textGrew() may be walking the list at this moment; eraseFinished()
    // removes it later.
    if (length == 0)
        t.segment = -1; // done
    m_active();
}

template<typename Ends> void PieceTransfers::end(Ends ends)
{
    std::list<xcb_window_t> windows;
    m_transfers.remove_if([&](const Transfer &t) {
        if (!ends(t))
            return false;
        windows.push_back(t.requestor);
        return true;
    });
    // Done after the removal, since unwatch() looks at the transfers that remain: a window with
    // another one under way keeps its events. A window listed twice does no harm.
    for (xcb_window_t window : windows)
        unwatch(window);
}

void PieceTransfers::eraseFinished()
{
    end([](const Transfer &t) { return t.segment < 0; });
}

void PieceTransfers::expire()
{
    const Clock::time_point now = Clock::now();
    // A deadline equal to `now` counts as passed, so a caller that wakes exactly at
    // nearestDeadline() finds the transfer expired.
    end([&](const Transfer &t) { return t.deadline <= now; });
}

void PieceTransfers::drop(xcb_window_t window)
{
    // Unlike end(), this sends nothing to the X server, so it also suits a window that no longer
    // exists.
    m_transfers.remove_if([&](const Transfer &t) { return t.requestor == window; });
}

Clock::time_point PieceTransfers::nearestDeadline() const
{
    // With no transfers the result stays at the maximum, which means that there is nothing to wait
    // for.
    Clock::time_point nearest = Clock::time_point::max();
    for (const Transfer &t : m_transfers)
        nearest = std::min(nearest, t.deadline);
    return nearest;
}

bool PieceTransfers::watched(xcb_window_t window) const
{
    return std::any_of(m_transfers.begin(), m_transfers.end(),
                       [&](const Transfer &t) { return t.requestor == window; });
}

void PieceTransfers::unwatch(xcb_window_t window)
{
    if (watched(window))
        return;
    // X keeps an event mask for each client, so zero ends only this connection's events and leaves
    // those of the window's own program alone.
    const uint32_t none = 0;
    const xcb_void_cookie_t cookie
        = xcb_change_window_attributes_checked(m_c, window, XCB_CW_EVENT_MASK, &none);
    xcb_discard_reply(m_c, cookie.sequence);
}
