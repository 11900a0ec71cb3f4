// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "piecetransfers.h"
#include "selectionrules.h"
#include "utf8segments.h"
#include "x11atoms.h"

#include <xcb/xcb.h>

#include <array>
#include <memory>

/// How the owner answers a request for one target, from the text it holds: TARGETS, TIMESTAMP,
/// MULTIPLE (its pairs answered one by one), and the text in UTF-8 or Latin-1, whole into the
/// requestor's property or in pieces through PieceTransfers.
class TargetAnswers
{
public:
    /// Interns the offered targets on `c`; named() says whether the server answered.
    TargetAnswers(xcb_connection_t *c, const X11::Atoms &atoms, PieceTransfers &transfers,
                  qsizetype piece);
    bool named() const { return m_named; }

    SelectionRules::Conversion conversion(xcb_atom_t target) const;
    /// One target into one property, from `text` held since `time`; false when refused.
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                 const std::shared_ptr<Utf8Segments> &text, xcb_timestamp_t time);
    /// A MULTIPLE request: its list of pairs read from `property`, the refused ones marked.
    bool serveMultiple(xcb_window_t requestor, xcb_atom_t property,
                       const std::shared_ptr<Utf8Segments> &text, xcb_timestamp_t time);
    /// Tells the requestor that its answer is in `property`, or refused (XCB_NONE).
    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property);

private:
    bool send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
              const std::shared_ptr<Utf8Segments> &text, bool latin1 = false);
    void replace(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                 uint32_t length, const void *data);

    xcb_connection_t *m_c;
    const X11::Atoms &m_atoms;
    PieceTransfers &m_transfers;
    qsizetype m_piece;
    /// kOffered's atoms, in its order: the answer to TARGETS.
    std::array<xcb_atom_t, SelectionRules::kOffered.size()> m_offered {};
    bool m_named = false;
};
