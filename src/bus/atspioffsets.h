// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "widgets/textbox/piecetable.h"

#include <QStringView>

#include <vector>

/// AT-SPI counts a text in characters (code points), where the program's texts count UTF-16
/// code units: a character above U+FFFF is one of the one and two of the other. A surrogate
/// without its partner is one character.
namespace Characters {

/// The characters in `text`.
qsizetype count(QStringView text);
/// The characters before code unit `units` of `text` (clamped to it); a position inside a
/// pair counts the pair as after it.
qsizetype before(QStringView text, qsizetype units);
/// The code units of the first `characters` characters of `text` (clamped to it).
qsizetype unitsOf(QStringView text, qsizetype characters);

} // namespace Characters

/// Converts positions in a text box's text between code units and characters in bounded time
/// whatever its size: the text is counted once, in chunks of a few thousand code units that
/// each know their characters, and each edit counts again only the chunks it touched and what
/// it inserted. A conversion walks the chunks and counts within one.
class CharacterIndex
{
public:
    /// Counts `text` anew.
    void reset(const PieceTable &text);

    /// An edit in characters: where, and how many went and came.
    struct Edit
    {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
        bool operator==(const Edit &) const = default;
    };
    /// Follows `change`, which `text` has just had, and tells it in characters.
    Edit edited(const PieceTable &text, const PieceTable::Change &change);

    qsizetype units() const { return m_units; }
    qsizetype characters() const { return m_characters; }

    /// The characters before code unit `units` (see Characters::before), clamped to the text.
    qsizetype toCharacters(const PieceTable &text, qsizetype units) const;
    /// The code units of the first `characters` characters, clamped to the text.
    qsizetype toUnits(const PieceTable &text, qsizetype characters) const;

    /// About how many code units a chunk holds.
    static constexpr qsizetype kChunk = 1 << 14;

private:
    struct Chunk
    {
        qsizetype units = 0;
        qsizetype characters = 0;
    };
    /// Chunks for `text` from `from` to `to`, neither of which splits a pair.
    static std::vector<Chunk> chunksOf(const PieceTable &text, qsizetype from, qsizetype to);

    std::vector<Chunk> m_chunks;
    qsizetype m_units = 0;
    qsizetype m_characters = 0;
};
