// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "targetanswers.h"

#include "xcbreply.h"

using namespace SelectionRules;
using namespace X11;

// Answers requests for the clipboard text by writing properties on the requestor's window.
// convert() turns the target atom into a Conversion and either writes a short fixed answer or goes
// through send(), which writes the text whole or hands it to PieceTransfers; serveMultiple() runs
// convert() for each pair. None of them tells the requestor: the caller does that with notify(),
// after the property is written.
TargetAnswers::TargetAnswers(xcb_connection_t *c, const Atoms &atoms, PieceTransfers &transfers,
                             qsizetype piece)
    : m_c(c)
    , m_atoms(atoms)
    , m_transfers(transfers)
    , m_piece(piece)
{
    m_named = internAtoms(m_c, m_offered.data(), m_offered.size(),
                          [](std::size_t i) { return kOffered[i].name; });
}

void TargetAnswers::notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    // Requests wait in xcb's output buffer; without the flush the requestor might not hear of its
    // answer until something else is sent.
    xcb_flush(m_c);
}

Conversion TargetAnswers::conversion(xcb_atom_t target) const
{
    for (size_t i = 0; i < kOffered.size(); ++i) {
        // Index i means the same target in both arrays, as the constructor interned the names in
        // kOffered's order.
        if (m_offered[i] == target)
            return kOffered[i].conversion;
    }
    return Conversion::Refused;
}

bool TargetAnswers::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                            const std::shared_ptr<Utf8Segments> &text, xcb_timestamp_t time)
{
    switch (conversion(target)) {
    case Conversion::Targets:
        replace(requestor, property, XCB_ATOM_ATOM, 32, uint32_t(m_offered.size()),
                m_offered.data());
        return true;
    case Conversion::Timestamp:
        replace(requestor, property, XCB_ATOM_INTEGER, 32, 1, &time);
        return true;
    case Conversion::Utf8: {
        // TEXT is answered in UTF-8, and says so by its type.
        const xcb_atom_t type = target == m_atoms[TextAtom] ? m_atoms[Utf8StringAtom] : target;
        // Every other UTF-8 target is its own type. Without a text the request is refused, while
        // TARGETS and TIMESTAMP are still answered.
        return text && send(requestor, property, type, text);
    }
    case Conversion::Latin1:
        // From the UTF-8 a piece at a time: no second copy of the text.
        return text && send(requestor, property, XCB_ATOM_STRING, text, true);
    case Conversion::Multiple: // not inside another MULTIPLE
    case Conversion::Refused:
        break;
    }
    return false;
}

bool TargetAnswers::serveMultiple(xcb_window_t requestor, xcb_atom_t property,
                                  const std::shared_ptr<Utf8Segments> &text, xcb_timestamp_t time)
{
    // Waits for the server's reply. The property is read without being deleted, because the same
    // list, with its refused pairs marked, is what the requestor reads back.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_c,
                               xcb_get_property(m_c, 0, requestor, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMultipleWordsToRead),
                               nullptr));
    if (!reply)
        return false;
    std::optional<QList<TargetPair>> pairs = multiplePairs(
        reply->format, static_cast<const uint32_t *>(xcb_get_property_value(reply.get())),
        reply->format == 32 ? xcb_get_property_value_length(reply.get()) / 4 : 0,
        reply->bytes_after);
    if (!pairs)
        return false;
    bool refusedAny = false;
    for (TargetPair &pair : *pairs) {
        if (!convert(requestor, pair.target, pair.property, text, time)) {
            pair.target = XCB_NONE; // how a refused pair is marked
            refusedAny = true;
        }
    }
    // With nothing refused the list on the window is already right. Otherwise it is written back
    // whole, two words a pair: three pairs make 6 words, the refused one with target 0.
    if (refusedAny)
        replace(requestor, property, reply->type, 32, uint32_t(pairs->size() * 2),
                pairs->constData());
    // True even if every pair was refused: the marks in the list tell the requestor, not the
    // result.
    return true;
}

void TargetAnswers::replace(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                            uint8_t format, uint32_t length, const void *data)
{
    replaceProperty(m_c, window, property, type, format, length, data);
}

bool TargetAnswers::send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                         const std::shared_ptr<Utf8Segments> &text, bool latin1)
{
    // `size` counts only what is encoded so far, so it says nothing of the whole until complete().
    // The UTF-8 size decides for Latin-1 too, which is never longer.
    if (text->complete() && text->size <= m_piece) {
        // A single segment is shared, not copied; join() also covers a text without segments,
        // which gives an empty property.
        QByteArray whole
            = text->segments.size() == 1 ? text->segments.first() : text->segments.join();
        if (latin1)
            whole = latin1FromUtf8(whole);
        replace(requestor, property, type, 8, uint32_t(whole.size()), whole.constData());
        return true;
    }
    // True here means only that the transfer has started; the pieces go out later. False, when the
    // caps are reached, becomes a refusal in convert().
    return m_transfers.start(requestor, property, type, text, latin1);
}
