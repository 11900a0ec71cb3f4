// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "piecetable.h"

#include <vector>

/// The reading direction of the paragraphs that the box lays out, each kept with its start:
/// its first strong character decides (see TextLines::readsRightToLeft). A paragraph is read
/// once, not at every key: an edit only reads what it brought in, unless it took the
/// character that decided.
class ParagraphDirections
{
public:
    /// How far a paragraph's start and its first strong character are looked for: a longer
    /// paragraph reads in the direction of its first strong character in this reach. A
    /// quarter of a million code units: the look across them fits in a key's time where none
    /// of them is strong (emoji, digits), and they fill hundreds of screens.
    static constexpr qsizetype kReach = 1 << 18;

    /// The direction of the paragraph that holds the visual line starting at `lineStart`.
    bool isRightToLeft(const PieceTable &text, qsizetype lineStart);
    /// After `change` to `text`. Returns whether a paragraph that was asked for may now read
    /// the other way (its lines are to be laid out again).
    bool edited(const PieceTable &text, const PieceTable::Change &change);
    void clear() { m_known.clear(); }

private:
    struct Paragraph
    {
        qsizetype start = 0;
        qsizetype to = 0; ///< positions from `start` to `to` are in it
        qsizetype strong = -1; ///< its first strong character, -1 for none up to `looked`
        qsizetype looked = 0; ///< where the look for it ended
        bool rightToLeft = false;
    };
    static constexpr std::size_t kKept = 16;

    /// Reads on from `from` for the first strong character of `paragraph`, all before it
    /// known to have none.
    static void lookFrom(const PieceTable &text, Paragraph &paragraph, qsizetype from);
    Paragraph &keep(const Paragraph &paragraph);

    std::vector<Paragraph> m_known; ///< the latest asked for last
};
