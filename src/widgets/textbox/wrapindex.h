#pragma once

#include "piecetable.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

/// Widths of characters as the box draws them, asked of the font once per character.
class CharWidths
{
public:
    using Measure = std::function<qreal(char32_t)>;

    CharWidths() = default;
    explicit CharWidths(Measure measure, qreal tabStop);

    qreal tabStop() const { return m_tabStop; }
    /// The advance of the character at `i` (a whole surrogate pair counts at its first
    /// half), which starts at `x` in its line; `units` gets its length in code units.
    qreal advance(QStringView text, qsizetype i, qreal x, int *units) const;

private:
    qreal bmp(char16_t c) const;

    Measure m_measure;
    qreal m_tabStop = 80;
    std::vector<float> m_ascii;
    /// NaN until asked; shared by the copies, which all measure with the same font.
    std::shared_ptr<std::vector<float>> m_bmp;
};

namespace TextWrap {

/// How long visual lines may be.
struct Rules
{
    qreal width = 0;
    /// No visual line is longer than this (in code units, a line break aside), whatever the
    /// widths say: so that a run of characters that take no room is still laid out in
    /// bounded pieces.
    qsizetype maxLine = 4096;
};

struct Line
{
    qsizetype end = 0; ///< where its characters end (before a line break)
    qsizetype next = 0; ///< where the next visual line starts
    bool last = false; ///< it runs to the end of the text
    bool operator==(const Line &) const = default;
};

/// The visual line that starts at the beginning of `piece`: up to the first line break, or
/// as many characters as fit in the width, ended at the last break opportunity (spaces
/// past the width hang at the end), or where a word longer than the width is cut between
/// two characters. `piece` holds at least `maxLine + 2` code units unless `atTextEnd`.
Line wrapLine(QStringView piece, bool atTextEnd, const CharWidths &widths, const Rules &rules);

} // namespace TextWrap

/// The visual lines of a text at one width: the start of each, found from the top as far as
/// it is needed (`wrapTo`, `wrapLines`) or in slices of time, and after an edit found again
/// only until the lines line up with those before it. The starts are kept in blocks, so that
/// an edit anywhere costs a block, not the whole list.
class WrapIndex
{
public:
    void reset(const PieceTable *text, const CharWidths &widths, const TextWrap::Rules &rules);

    /// Starts known: every line but the last known one is complete unless `isComplete`.
    int knownLines() const { return m_count; }
    bool isComplete() const { return m_complete; }
    /// Where wrapping goes on: the start of the last known line.
    qsizetype frontier() const
    {
        return m_blocks.empty() ? 0 : m_blocks.back().base + m_blocks.back().starts.back();
    }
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
    void wrapLines(int count);
    /// Wraps for about `nanoseconds`; true when the whole text is wrapped.
    bool wrapFor(qint64 nanoseconds);

    /// After `change` to the text: lines found again from just before it until they line up.
    void edited(const PieceTable::Change &change);

private:
    struct Block
    {
        qsizetype base = 0;
        std::vector<qint32> starts; ///< relative to base
    };
    static constexpr int kBlock = 2048;

    bool wrapOne();
    TextWrap::Line lineFrom(qsizetype at);
    std::size_t locate(int line, int *inBlock) const;
    int upperBound(qsizetype position) const;
    void append(qsizetype start);
    void insert(int line, qsizetype start);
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
    QString m_buffer;
};
