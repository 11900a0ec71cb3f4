// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/sharedtext.h"

#include <QByteArray>
#include <QList>

/// The text as it is served, in UTF-8, in segments that each end between two characters.
/// Made from the program's text one segment of a piece's size at a time, so that the first
/// piece goes out at once, the encoding of the rest overlaps the requestor's reading, and each
/// piece is sent from where it lies. Or given whole. Latin-1 is made from it a piece at a time.
struct Utf8Segments
{
    QList<QByteArray> segments;
    qsizetype size = 0;
    SharedText source; ///< the text still to encode; released once all is encoded
    qsizetype consumed = 0;

    bool complete() const { return consumed >= source.size(); }
    /// The size of the whole, or less: a UTF-16 code unit is at least one UTF-8 byte.
    qsizetype lowerBound() const { return size + source.size() - consumed; }
    /// The same for its Latin-1, a byte a character: a character is at most four bytes of
    /// UTF-8, or two code units.
    qsizetype latin1LowerBound() const { return size / 4 + (source.size() - consumed) / 2; }

    void add(QByteArray segment)
    {
        size += segment.size();
        segments.append(std::move(segment));
    }

    /// Encodes up to `bytes` more, and at least one character.
    void encodeMore(qsizetype bytes);
};
