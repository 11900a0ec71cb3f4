// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>
#include <QStringView>

class PieceTable;

/// Line breaks as the text box sees them: CR LF, a lone CR, LF, U+2028 and U+2029 each end
/// a line; CR LF is one break of two code units.
namespace TextLines {

inline bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

/// Length of the line break that starts at `i` in `text`: 2 for CR LF, 1 for another
/// break, 0 for none. A CR that ends `text` counts 1, though an LF may follow outside it.
qsizetype breakAt(QStringView text, qsizetype i);

/// The first line break in `run`, or its size where there is none.
qsizetype firstBreakIn(QStringView run);
/// Just after the last line break in `run`, or 0 where there is none.
qsizetype lastBreakIn(QStringView run);

/// Length of the line break that ends at `end` (the text before it), 0 for none.
qsizetype breakBefore(const PieceTable &text, qsizetype end);

/// The line break that Enter inserts at `position`: the style (CR LF, CR or LF) of the
/// nearest break before it, else of the first one after it, else LF. U+2028 and U+2029
/// are no style. A lone CR before an LF would join it to one CR LF, a line fewer than the
/// user asked for, so there CR LF is inserted instead.
QString newLineAt(const PieceTable &text, qsizetype position);

/// Where the paragraph (the line between breaks) that holds `position` starts: after the
/// last line break before it, looked for back to `floor` at most (`floor` if none is).
qsizetype paragraphStart(const PieceTable &text, qsizetype position, qsizetype floor);

/// Where the paragraph that holds `position` ends: just after its line break (both halves
/// of a CR LF), or the text's end for the last paragraph, which has none.
qsizetype paragraphEnd(const PieceTable &text, qsizetype position);

/// Whether the paragraph from `from` reads right to left: its first strong character, found
/// before the next line break and before `limit`, is right-to-left. `strong` gets where that
/// character stands, or -1 where there is none (which reads left to right); `stopped`, if
/// given, where the look ended: at that character, at the line break, or at `limit`.
bool readsRightToLeft(const PieceTable &text, qsizetype from, qsizetype limit, qsizetype *strong,
                      qsizetype *stopped = nullptr);

} // namespace TextLines
