// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QtGlobal>

class PieceTable;

/// Where the caret may stand and where it goes: between grapheme clusters only, so never
/// inside a CR LF, a surrogate pair or a character with its combining marks. Each answer
/// reads a bounded window of the text around the position.
namespace Caret {

/// How far around a position the rules look; a cluster longer than this is cut.
constexpr qsizetype kWindow = 256;
/// How far a word move or a double click goes at most: a screenful or so. A word that runs
/// on past it (digits, or a text without spaces) is left there, as if it ended.
constexpr qsizetype kWordReach = 4096;

qsizetype nextCluster(const PieceTable &text, qsizetype position);
qsizetype previousCluster(const PieceTable &text, qsizetype position);
/// `position`, moved back to the start of the cluster that holds it.
qsizetype snap(const PieceTable &text, qsizetype position);

// Words are those of Unicode's rules (letters and digits together, "don't", "3.14"), and
// besides: a change of script ends one, and each ideograph, kana or emoji stands alone, as
// rules without a dictionary have it. Spaces and punctuation are no words; a move passes them.

/// The start of the next word (the text's end after the last one), `kWordReach` ahead at most.
qsizetype nextWord(const PieceTable &text, qsizetype position);
/// The start of the word before `position`, or of the word it stands in; `kWordReach` back
/// at most.
qsizetype previousWord(const PieceTable &text, qsizetype position);

struct Range
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Range &) const = default;
};
/// The word (or run of spaces, or punctuation) at `position`, for a double click; cut at
/// `kWordReach` each side.
Range wordAt(const PieceTable &text, qsizetype position);

} // namespace Caret
