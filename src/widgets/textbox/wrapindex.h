// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "charwidths.h"
#include "piecetable.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace TextWrap {

/// How long visual lines may be.
struct Rules
{
    qreal width = 0;
    /// No visual line is longer than this (in code units, a line break aside), whatever the
    /// widths say: so that a run of characters that take no room is still laid out in
    /// bounded pieces.
    qsizetype maxLine = 4096;
    /// A line asked for more than `farAhead` code units past the lines found and within
    /// `nearEnd` of the text's end is wrapped on to for `aheadNs` at most where it lies within
    /// `aheadReach` of them, then found from near the end (see WrapIndex); farther, it is
    /// found from near the end at once (the caret at the end of a huge undo), since wrapping
    /// that far takes longer than a key may. Closer, or found in that time, its lines are
    /// exact at once.
    qsizetype farAhead = 1 << 20;
    qsizetype nearEnd = 1 << 16;
    qint64 aheadNs = 8'000'000;
    qsizetype aheadReach = 2 << 20;
    /// An edit finds this many lines again at most; where they have not lined up with those
    /// before it by then, the rest are found later, as after opening. So is a line asked for
    /// far ahead anywhere else: found from an anchor a little before it, as the end's are.
    int editLines = 256;
};

struct Line
{
    qsizetype end = 0; ///< where its characters end (before a line break)
    qsizetype next = 0; ///< where the next visual line starts
    bool last = false; ///< it runs to the end of the text
    bool operator==(const Line &) const = default;
};

/// The last break opportunity in (0, at] of `piece`, 0 if none (Unicode's line breaking).
qsizetype breakOpportunity(QStringView piece, qsizetype at);

/// The visual line that starts at the beginning of `piece`: up to the first line break, or
/// as many characters as fit in the width, ended at the last break opportunity (spaces
/// past the width hang at the end), or where a word longer than the width is cut between
/// two characters. `piece` holds at least `maxLine + 2` code units unless `atTextEnd`.
Line wrapLine(QStringView piece, bool atTextEnd, const CharWidths &widths, const Rules &rules);

} // namespace TextWrap

/// The visual lines of a text at one width: the start of each, found from the top as far as
/// it is needed (`wrapTo`, `wrapLines`) or in slices of time, and after an edit found again
/// until the lines line up with those before it, `editLines` of them at most: where they have
/// not lined up by then (a paragraph of one width that breaks anywhere never does), the rest
/// is left to be found, as after opening. The starts are kept in blocks, so that an edit
/// anywhere costs a block, not the whole list.
///
/// A line asked for far ahead (Ctrl+End, the scroll bar dragged to its end, the caret after a
/// huge paste) is not worth wrapping the whole text for: the lines there are found from an
/// anchor a little before it (after a line break where there is one, else at a break
/// opportunity), to the end when it is near, else only as far as they are asked for, and
/// numbered from an estimate of the lines above. When the wrap from the top reaches them and
/// a start lines up, the rest are taken as they are (a line depends only on the text from its
/// start on) and their numbers become exact; `numbering()` tells that the numbers of lines
/// handed out before have changed. Between the two, lines are "in the gap": found only by
/// wrapping on from the top. There is one such stretch of lines ahead at a time; below they
/// are called the end's lines, which they mostly are.
class WrapIndex
{
public:
    void reset(const PieceTable *text, const CharWidths &widths, const TextWrap::Rules &rules);

    /// Lines that can be asked for: those from the top (every one complete but the last
    /// unless `isComplete`), then the gap and the end's lines where those are found.
    int knownLines() const;
    bool isComplete() const { return m_complete; }
    /// Where wrapping from the top goes on: the start of the last line found from it.
    qsizetype frontier() const
    {
        return m_blocks.empty() ? 0 : m_blocks.back().base + m_blocks.back().starts.back();
    }
    /// Whether the line of `position` is known without wrapping any further.
    bool isKnown(qsizetype position) const;
    /// Whether `line` lies between the lines from the top and those of the end.
    bool isGap(int line) const;
    /// The first of the end's lines, -1 while they are not found on their own.
    int firstEndLine() const { return hasTail() ? m_tail.first : -1; }
    /// Counts the times that lines already handed out got other numbers.
    int numbering() const { return m_numbering; }
    /// A line count for the scroll bar: exact once complete, estimated before.
    int estimatedLines() const;

    qsizetype start(int line) const;
    /// The start of the line after `line`, or the text's end for the last; `line` complete.
    qsizetype next(int line);
    /// The end of `line`'s characters, before its line break.
    qsizetype end(int line);
    /// The line that holds `position` (a soft line end belongs to the next line).
    int lineAt(qsizetype position);

    void wrapTo(qsizetype position);
    /// Makes lines up to `count - 2` complete and the start of `count - 1` known: from the
    /// top, unless they are the end's lines (found already).
    void wrapLines(int count);
    void wrapAll();
    /// Wraps from the top until it has reached the end's lines (their numbers exact).
    void joinTail();
    /// Wraps for about `nanoseconds`; true when the whole text is wrapped.
    bool wrapFor(qint64 nanoseconds);

    /// After `change` to the text: lines found again from just before it until they line up.
    /// Returns the first line from which on the lines are those from before the edit, moved
    /// by its length (knownLines() where none are).
    int edited(const PieceTable::Change &change);

private:
    struct Block
    {
        qsizetype base = 0;
        std::vector<qint32> starts; ///< relative to base
    };
    static constexpr int kBlock = 2048;

    /// The lines found ahead, from `starts.front()` on; the first is numbered `first`. They
    /// run to the text's end, or while `open` only as far as they were asked for: the last
    /// start is where finding them goes on.
    struct Tail
    {
        int first = 0;
        std::vector<qsizetype> starts;
        bool open = false;
    };

    bool wrapOne();
    double perLine() const;
    bool hasTail() const { return !m_tail.starts.empty(); }
    void dropTail();
    void findTail(qsizetype position);
    /// One more of the lines ahead; false when they have reached the text's end.
    bool extendTail();
    qsizetype anchorBefore(qsizetype position);
    int editTail(const PieceTable::Change &change);
    int editTop(const PieceTable::Change &change);
    /// Keeps the end's numbers clear of the lines found from the top.
    void keepTailBelow();
    bool isLast(int line) const;
    TextWrap::Line lineFrom(qsizetype at);
    std::size_t locate(int line, int *inBlock) const;
    int upperBound(qsizetype position) const;
    void append(qsizetype start);
    void insert(int line, qsizetype start);
    /// Inserts `starts` (in order) as the lines from `line` on.
    void insertAll(int line, const std::vector<qsizetype> &starts);
    void remove(int from, int to);
    void shift(int from, qsizetype delta);

    const PieceTable *m_text = nullptr;
    CharWidths m_widths;
    TextWrap::Rules m_rules;
    std::vector<Block> m_blocks;
    /// Lines before each block; out of date after a change inside the list.
    mutable std::vector<int> m_before;
    mutable bool m_beforeStale = false;
    int m_count = 0;
    bool m_complete = false;
    Tail m_tail;
    int m_numbering = 0;
    QString m_buffer;
};
