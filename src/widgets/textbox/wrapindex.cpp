// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "wrapindex.h"

#include "linebreaks.h"

#include <QElapsedTimer>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextWrap {

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

/// The last grapheme boundary in (0, at]; if there is none, the end of the first cluster
/// when `whole`, else `at` itself (a cluster longer than a line is cut).
qsizetype clusterBoundary(QStringView piece, qsizetype at, bool whole)
{
    bool ascii = true;
    // A few units past `at` let the finder see whether a combining mark or a joined character
    // follows the cut.
    const qsizetype look = qMin(piece.size(), at + 8);
    for (qsizetype i = 0; i < look && ascii; ++i)
        ascii = piece[i].unicode() < 128;
    // Between ASCII characters every place is a boundary except inside CR LF, and `wrapLine` has
    // returned at a CR before it asks for a cut. This spares the finder for plain text.
    if (ascii)
        return at;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece.first(look));
    finder.setPosition(at);
    const qsizetype b = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    if (b > 0)
        return b;
    if (!whole)
        return at;
    finder.setPosition(0);
    // The finder gives -1 when it has no further boundary; `at` then stands, so the cut is never
    // below it.
    return qMax(at, finder.toNextBoundary());
}

char32_t codePointAt(QStringView piece, qsizetype i)
{
    const char16_t c = piece[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < piece.size() && piece[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, piece[i + 1].unicode());
    return c;
}

/// Whether `c` is an ideograph or an emoji of the line-breaking class ID that nothing
/// joins to what is beside it: a line may break before and after it.
bool breaksAround(char32_t c)
{
    return (c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf)
        || (c >= 0x1f300 && c <= 0x1f64f && !(c >= 0x1f3fb && c <= 0x1f3ff));
}

} // namespace

qsizetype breakOpportunity(QStringView piece, qsizetype at)
{
    // Between two ideographs or two emoji a line may always break (ID ÷ ID): the rules'
    // finder is not needed there, where a line of CJK or emoji would build one per line.
    if (at > 0 && at < piece.size()) {
        const qsizetype before = at >= 2 && piece[at - 1].isLowSurrogate() ? at - 2 : at - 1;
        if (breaksAround(codePointAt(piece, before)) && breaksAround(codePointAt(piece, at)))
            return at;
    }
    bool ascii = true;
    for (qsizetype i = 0; i <= at && ascii; ++i)
        ascii = piece[i].unicode() < 128;
    if (ascii) {
        for (qsizetype b = at; b > 0; --b) {
            if (isSpace(piece[b - 1].unicode()) && !isSpace(piece[b].unicode()))
                return b;
        }
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, piece.first(qMin(piece.size(), at + 2)));
    finder.setPosition(at);
    const qsizetype b = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    return qMax(qsizetype(0), b);
}

// Walks forward until a line break, the length limit or the width stops it. For a piece that isn't
// empty, a line that is not the last has `next` above 0, which the loops of `WrapIndex` need to
// get ahead.
Line wrapLine(QStringView piece, bool atTextEnd, const CharWidths &widths, const Rules &rules)
{
    const qsizetype n = piece.size();
    const bool wraps = rules.width > 0;
    qreal x = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = piece[i].unicode();
        if (c < 128 ? (c == u'\n' || c == u'\r') : TextLines::isBreak(piece[i]))
            return {i, i + TextLines::breakAt(piece, i), false};
        // Tested after the line break, so a line of exactly `maxLine` units still takes the break
        // that follows it instead of leaving an empty line behind.
        if (i >= rules.maxLine) {
            const qsizetype cut = clusterBoundary(piece, rules.maxLine, false);
            return {cut, cut, false};
        }
        int units = 1;
        const qreal advance = widths.advance(piece, i, x, &units);
        // The first character is taken even when it alone is wider than the width; otherwise a
        // very narrow box would give lines of no length without end.
        if (wraps && i > 0 && x + advance > rules.width) {
            if (isSpace(c)) {
                // Spaces past the width hang at the line's end.
                qsizetype j = i;
                while (j < n && j < rules.maxLine && isSpace(piece[j].unicode()))
                    ++j;
                // A line break behind the hanging spaces still belongs to this line. Without this,
                // it would make an empty visual line of its own.
                if (j < n && TextLines::isBreak(piece[j]))
                    return {j, j + TextLines::breakAt(piece, j), false};
                if (j == n && atTextEnd)
                    return {n, n, true};
                return {j, j, false};
            }
            // With characters 10 wide and a width of 50, "aaa bbb" overflows at `i` = 5. The last
            // opportunity is 4, so the line is "aaa " and "bbb" starts the next.
            const qsizetype b = breakOpportunity(piece, i);
            if (b > 0)
                return {b, b, false};
            const qsizetype cut = qMin(clusterBoundary(piece, i, true), rules.maxLine);
            return {cut, cut, false};
        }
        x += advance;
        i += units;
    }
    if (atTextEnd)
        return {n, n, true};
    const qsizetype cut = clusterBoundary(piece, qMin(n, rules.maxLine), false);
    return {cut, cut, false};
}

} // namespace TextWrap

void WrapIndex::reset(const PieceTable *text, const CharWidths &widths,
                      const TextWrap::Rules &rules)
{
    m_text = text;
    m_widths = widths;
    m_rules = rules;
    m_blocks.clear();
    m_before.clear();
    m_beforeStale = false;
    m_count = 0;
    m_complete = false;
    m_tail = {};
    ++m_numbering;
    append(0);
}

int WrapIndex::knownLines() const
{
    return hasTail() ? m_tail.first + int(m_tail.starts.size()) : m_count;
}

bool WrapIndex::isKnown(qsizetype position) const
{
    return m_complete || position <= frontier()
        || (hasTail() && position >= m_tail.starts.front()
            && (!m_tail.open || position <= m_tail.starts.back()));
}

bool WrapIndex::isGap(int line) const
{
    return hasTail() && line >= m_count && line < m_tail.first;
}

bool WrapIndex::isLast(int line) const
{
    return line + 1 >= knownLines() && (m_complete || (hasTail() && !m_tail.open));
}

std::size_t WrapIndex::locate(int line, int *inBlock) const
{
    if (m_beforeStale) {
        m_before.resize(m_blocks.size());
        int before = 0;
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            m_before[b] = before;
            before += int(m_blocks[b].starts.size());
        }
        m_beforeStale = false;
    }
    if (line >= m_count || m_blocks.empty()) {
        *inBlock = line - m_count;
        return m_blocks.size();
    }
    const auto it = std::upper_bound(m_before.begin(), m_before.end(), line);
    const std::size_t b = std::size_t(it - m_before.begin()) - 1;
    *inBlock = line - m_before[b];
    return b;
}

// A line in the gap has no start yet and gives the text's size, just as a line past the end does.
// Callers that need the real start wrap up to it first.
qsizetype WrapIndex::start(int line) const
{
    if (hasTail() && line >= m_tail.first) {
        const auto i = std::size_t(line - m_tail.first);
        return i < m_tail.starts.size() ? m_tail.starts[i] : m_text->size();
    }
    int i = 0;
    const std::size_t b = locate(line, &i);
    if (b == m_blocks.size())
        return m_text ? m_text->size() : 0;
    return m_blocks[b].base + m_blocks[b].starts[i];
}

// Counts the lines from the top that start at or before `position`; the tail is not looked at.
// With starts 0, 10 and 25, position 10 gives 2, so the line holding it is one less.
int WrapIndex::upperBound(qsizetype position) const
{
    // The first line that starts after `position`. A block's first line starts at its base.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                                        [](qsizetype p, const Block &b) { return p < b.base; });
    if (after == m_blocks.begin())
        return 0;
    const auto block = after - 1;
    int unused = 0;
    locate(0, &unused); // brings the counts before each block up to date
    const auto in
        = std::upper_bound(block->starts.begin(), block->starts.end(), position - block->base);
    return m_before[std::size_t(block - m_blocks.begin())] + int(in - block->starts.begin());
}

// `start` must lie after every start in the blocks, since the searches rely on ascending order. A
// new block takes it as its base, so its first relative start is 0.
void WrapIndex::append(qsizetype start)
{
    if (m_blocks.empty() || m_blocks.back().starts.size() >= kBlock) {
        m_blocks.push_back({start, {}});
        // While the counts are current, the lines so far are exactly those before the new block.
        // Stale counts are left to the next `locate`, which rebuilds them all.
        if (!m_beforeStale)
            m_before.push_back(m_count);
    }
    Block &block = m_blocks.back();
    block.starts.push_back(qint32(start - block.base));
    ++m_count;
}

void WrapIndex::insert(int line, qsizetype start)
{
    if (line >= m_count) {
        append(start);
        return;
    }
    // Into the block of the line before, so that no block starts lower than its base.
    int i = 0;
    std::size_t b = locate(line > 0 ? line - 1 : 0, &i);
    Block &block = m_blocks[b];
    if (line == 0) {
        for (qint32 &s : block.starts)
            s += qint32(block.base - start);
        block.base = start;
        block.starts.insert(block.starts.begin(), 0);
    } else {
        block.starts.insert(block.starts.begin() + i + 1, qint32(start - block.base));
    }
    ++m_count;
    m_beforeStale = true;
    // A block of 4097 starts keeps 2048 and hands 2049 to a new block after it. `block` may dangle
    // once `m_blocks` has grown, so it isn't used after that.
    if (block.starts.size() > 2 * kBlock) {
        Block tail;
        tail.base = block.base + block.starts[kBlock];
        for (auto it = block.starts.begin() + kBlock; it != block.starts.end(); ++it)
            tail.starts.push_back(qint32(block.base + *it - tail.base));
        block.starts.resize(kBlock);
        m_blocks.insert(m_blocks.begin() + qsizetype(b) + 1, std::move(tail));
    }
}

void WrapIndex::insertAll(int line, const std::vector<qsizetype> &starts)
{
    // A few one by one; many into blocks made afresh from `line` on, since one at a time
    // each would count the lines before every block again.
    constexpr std::size_t kFew = 64;
    if (starts.size() <= kFew) {
        for (std::size_t i = 0; i < starts.size(); ++i)
            insert(line + int(i), starts[i]);
        return;
    }
    // The starts are gathered as absolute offsets, because `remove` below takes away the blocks
    // and bases they are relative to.
    std::vector<qsizetype> after;
    after.reserve(std::size_t(qMax(0, m_count - line)));
    int i = 0;
    for (std::size_t b = locate(line, &i); b < m_blocks.size(); ++b, i = 0) {
        const Block &block = m_blocks[b];
        for (auto it = block.starts.begin() + i; it != block.starts.end(); ++it)
            after.push_back(block.base + *it);
    }
    remove(line, m_count);
    for (const qsizetype start : starts)
        append(start);
    for (const qsizetype start : after)
        append(start);
}

// Takes out the lines from `from` up to, but not including, `to`; a range past the end stops at
// the end. No block is left empty, which `frontier` and `upperBound` count on.
void WrapIndex::remove(int from, int to)
{
    if (to <= from)
        return;
    int i = 0;
    std::size_t b = locate(from, &i);
    if (b >= m_blocks.size())
        return;
    int left = to - from;
    m_beforeStale = true;
    if (i > 0) {
        // The end of the first block.
        Block &block = m_blocks[b];
        const int take = qMin(left, int(block.starts.size()) - i);
        block.starts.erase(block.starts.begin() + i, block.starts.begin() + i + take);
        m_count -= take;
        left -= take;
        ++b;
    }
    // Whole blocks at once, so that a range of any length costs one pass over the blocks.
    std::size_t end = b;
    while (end < m_blocks.size() && left >= int(m_blocks[end].starts.size())) {
        left -= int(m_blocks[end].starts.size());
        m_count -= int(m_blocks[end].starts.size());
        ++end;
    }
    m_blocks.erase(m_blocks.begin() + qsizetype(b), m_blocks.begin() + qsizetype(end));
    // With base 100 and starts 0, 5 and 9, taking one away leaves base 105 with starts 0 and 4.
    // The absolute offsets stay the same.
    if (left > 0 && b < m_blocks.size()) {
        // The start of the last one; its first start stays at its base.
        Block &block = m_blocks[b];
        block.starts.erase(block.starts.begin(), block.starts.begin() + left);
        m_count -= left;
        const qint32 first = block.starts.front();
        for (qint32 &s : block.starts)
            s -= first;
        block.base += first;
    }
}

// Only the block that `from` falls inside has its starts rewritten; later ones just move their
// base. The line counts don't change, so `m_before` stays valid.
void WrapIndex::shift(int from, qsizetype delta)
{
    if (delta == 0 || from >= m_count)
        return;
    int i = 0;
    std::size_t b = locate(from, &i);
    if (i > 0) {
        for (auto it = m_blocks[b].starts.begin() + i; it != m_blocks[b].starts.end(); ++it)
            *it += qint32(delta);
        ++b;
    }
    for (; b < m_blocks.size(); ++b)
        m_blocks[b].base += delta;
}

TextWrap::Line WrapIndex::lineFrom(qsizetype at)
{
    // Room for the longest line and a line break of two units after it.
    const qsizetype need = m_rules.maxLine + 2;
    const qsizetype size = m_text->size();
    QStringView piece = m_text->runFrom(at);
    if (piece.size() >= need) {
        piece = piece.first(need);
    } else if (at + piece.size() < size) {
        // A line that spans several pieces is copied together. The copy lives in a member because
        // `piece` is only a view of it.
        m_buffer = m_text->mid(at, need);
        piece = m_buffer;
    }
    return TextWrap::wrapLine(piece, at + piece.size() >= size, m_widths, m_rules);
}

bool WrapIndex::wrapOne()
{
    if (m_complete)
        return false;
    const qsizetype at = frontier();
    const TextWrap::Line line = lineFrom(at);
    if (line.last) {
        m_complete = true;
        dropTail();
        return false;
    }
    const qsizetype next = at + line.next;
    if (hasTail() && next >= m_tail.starts.front()) {
        // Into the end's lines: those it has passed go; where a start lines up with one of
        // theirs, the rest are theirs.
        std::vector<qsizetype> &starts = m_tail.starts;
        const auto from = std::lower_bound(starts.begin(), starts.end(), next);
        if (from != starts.end() && *from == next) {
            // Where the lines ahead stop short of the end, wrapping goes on from there.
            const bool open = m_tail.open;
            for (auto it = from; it != starts.end(); ++it)
                append(*it);
            m_tail = {};
            ++m_numbering;
            m_complete = !open;
            return open;
        }
        m_tail.first += int(from - starts.begin());
        starts.erase(starts.begin(), from);
        ++m_numbering;
        if (starts.empty())
            dropTail();
    }
    append(next);
    keepTailBelow();
    return true;
}

void WrapIndex::dropTail()
{
    if (!hasTail())
        return;
    m_tail = {};
    ++m_numbering;
}

void WrapIndex::keepTailBelow()
{
    if (hasTail() && m_tail.first < m_count) {
        // More lines above the end's than estimated.
        m_tail.first = m_count - 1 + qMax(1, int((m_tail.starts.front() - frontier()) / perLine()));
        ++m_numbering;
    }
}

qsizetype WrapIndex::anchorBefore(qsizetype position)
{
    // After the last line break before `position`, if one is near: lines start there
    // whatever comes before. Else at a break opportunity (where spaces end), else at a
    // cluster's start: lines found from there most likely soon line up with those from the
    // top.
    const qsizetype look = qMin(position - frontier() - 1, m_rules.maxLine);
    if (look <= 0)
        return position;
    const qsizetype from = position - look;
    const QString before = m_text->mid(from, look + 8);
    for (qsizetype i = look - 1; i >= 0; --i) {
        if (TextLines::isBreak(before[i]))
            return from + i + TextLines::breakAt(before, i);
    }
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    // A place before a combining mark or inside a surrogate pair is passed over, as no line should
    // start there.
    for (qsizetype i = look - 1; i > 0; --i) {
        const QChar c = before[i];
        if (isSpace(before[i - 1]) && !isSpace(c) && !c.isLowSurrogate() && !c.isMark())
            return from + i;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, before);
    finder.setPosition(look);
    const qsizetype b = finder.isAtBoundary() ? look : finder.toPreviousBoundary();
    return b > 0 ? from + b : position;
}

void WrapIndex::findTail(qsizetype position)
{
    const qsizetype anchor = anchorBefore(qMax(frontier() + 1, position - m_rules.nearEnd));
    m_tail = {};
    m_tail.starts.push_back(anchor);
    m_tail.open = true;
    // To the end where it is near; else a little past the position, the rest when asked.
    while (m_tail.starts.back() <= position + m_rules.nearEnd && extendTail()) { }
    m_tail.first = m_count - 1 + qMax(1, int((anchor - frontier()) / perLine()));
    ++m_numbering;
}

bool WrapIndex::extendTail()
{
    if (!m_tail.open)
        return false;
    const qsizetype at = m_tail.starts.back();
    const TextWrap::Line line = lineFrom(at);
    if (line.last) {
        m_tail.open = false;
        return false;
    }
    m_tail.starts.push_back(at + line.next);
    return true;
}

void WrapIndex::wrapTo(qsizetype position)
{
    if (!m_complete && position - frontier() > m_rules.farAhead) {
        // Far ahead: from lines ahead found already if it is among them or close past them,
        // else from new ones.
        if (hasTail()
            && (position < m_tail.starts.front()
                || (m_tail.open && position - m_tail.starts.back() > m_rules.farAhead)))
            dropTail();
        if (!hasTail() && m_text->size() - position <= m_rules.nearEnd
            && position - frontier() <= m_rules.aheadReach) {
            // Near the end, the lines may be found from the top in a moment, numbers exact.
            QElapsedTimer clock;
            clock.start();
            while (!m_complete && frontier() <= position
                   && clock.nsecsElapsed() < m_rules.aheadNs) {
                for (int i = 0; i < 64 && wrapOne(); ++i) { }
            }
        }
        if (!hasTail() && !m_complete && frontier() <= position)
            findTail(position);
    }
    while (!m_complete && frontier() <= position
           && !(hasTail() && position >= m_tail.starts.front()))
        wrapOne();
    while (hasTail() && position >= m_tail.starts.front() && m_tail.starts.back() <= position
           && extendTail()) { }
}

void WrapIndex::wrapLines(int count)
{
    // The lines ahead come after the gap; where they run to the end, nothing follows them.
    while (!m_complete && m_count < count && !(hasTail() && count - 2 >= m_tail.first))
        wrapOne();
    while (hasTail() && count - 2 >= m_tail.first && knownLines() < count && extendTail()) { }
}

void WrapIndex::wrapAll()
{
    while (wrapOne()) { }
}

void WrapIndex::joinTail()
{
    while (hasTail() && wrapOne()) { }
}

bool WrapIndex::wrapFor(qint64 nanoseconds)
{
    QElapsedTimer clock;
    clock.start();
    // A few lines between looks at the clock: lines of 4096 code units without a break
    // opportunity take tens of microseconds each.
    while (!m_complete) {
        for (int i = 0; i < 16 && wrapOne(); ++i) { }
        if (clock.nsecsElapsed() > nanoseconds)
            break;
    }
    return m_complete;
}

// The average length of the finished lines; the last one found is still open and isn't counted.
// Before any is finished, a guess from the width is used. The result is above zero, so it can be
// divided by.
double WrapIndex::perLine() const
{
    const qsizetype done = frontier();
    return done > 0 && m_count > 1 ? double(done) / (m_count - 1) : qMax(1.0, m_rules.width / 8);
}

int WrapIndex::estimatedLines() const
{
    if (m_complete || !m_text)
        return m_count;
    if (hasTail() && !m_tail.open)
        return knownLines();
    if (hasTail()) {
        const qsizetype rest = m_text->size() - m_tail.starts.back();
        return int(qMin(double(INT_MAX / 2), knownLines() + rest / perLine()));
    }
    const qsizetype rest = m_text->size() - frontier();
    return int(qMin(double(INT_MAX / 2), m_count + rest / perLine()));
}

qsizetype WrapIndex::next(int line)
{
    wrapLines(line + 2);
    return line + 1 < knownLines() ? start(line + 1) : m_text->size();
}

qsizetype WrapIndex::end(int line)
{
    // Must come before `isLast`, since wrapping on may be what shows that this is the last line.
    const qsizetype after = next(line);
    if (isLast(line))
        return after;
    return after - TextLines::breakBefore(*m_text, after);
}

int WrapIndex::lineAt(qsizetype position)
{
    // Wrapping may create the tail or merge it into the blocks, so it is looked at only
    // afterwards.
    wrapTo(position);
    if (hasTail() && position >= m_tail.starts.front()) {
        const auto in = std::upper_bound(m_tail.starts.begin(), m_tail.starts.end(), position);
        return m_tail.first + int(in - m_tail.starts.begin()) - 1;
    }
    return qMax(0, upperBound(position) - 1);
}

int WrapIndex::edited(const PieceTable::Change &change)
{
    if (!m_text || (change.removed == 0 && change.inserted == 0))
        return knownLines();
    if (hasTail()) {
        const qsizetype anchor = m_tail.starts.front();
        const qsizetype delta = change.inserted - change.removed;
        if (m_tail.open && change.position > m_tail.starts.back())
            return knownLines(); // past the lines found ahead
        if (change.position >= anchor && change.inserted <= m_rules.nearEnd)
            return editTail(change);
        if (change.position + change.removed <= anchor && change.position < anchor) {
            for (qsizetype &s : m_tail.starts)
                s += delta;
        } else {
            dropTail(); // across its anchor, or too much for it
        }
    }
    const int linesBefore = m_count;
    const int unchanged = editTop(change);
    keepTailBelow();
    // Fewer or more lines from the top: those after them have other numbers.
    return m_count == linesBefore ? unchanged : knownLines();
}

int WrapIndex::editTail(const PieceTable::Change &change)
{
    // As editTop does, in the end's own list, which runs to the end of the text.
    std::vector<qsizetype> &starts = m_tail.starts;
    const qsizetype p = change.position;
    const auto held
        = std::size_t(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin() - 1);
    const std::size_t from = held > 0 ? held - 1 : 0;
    const auto gone = std::upper_bound(starts.begin(), starts.end(), p + change.removed);
    const auto kept = starts.erase(starts.begin() + qsizetype(from) + 1, gone);
    for (auto it = kept; it != starts.end(); ++it)
        *it += change.inserted - change.removed;
    qsizetype at = starts[from];
    std::size_t index = from + 1;
    for (int found = 0;; ++found) {
        const TextWrap::Line line = lineFrom(at);
        if (line.last) {
            starts.resize(index);
            m_tail.open = false;
            return knownLines();
        }
        const qsizetype next = at + line.next;
        auto past = starts.begin() + qsizetype(index);
        while (past != starts.end() && *past < next)
            ++past;
        starts.erase(starts.begin() + qsizetype(index), past);
        if (index < starts.size() && starts[index] == next && next >= p + change.inserted)
            return m_tail.first + int(index); // lined up with the lines before the edit
        if ((m_tail.open && index >= starts.size()) || found >= m_rules.editLines) {
            // At where they were found to, or as many as an edit finds: the rest later.
            starts.resize(index);
            starts.push_back(next);
            m_tail.open = true;
            return knownLines();
        }
        starts.insert(starts.begin() + qsizetype(index), next);
        ++index;
        at = next;
    }
}

int WrapIndex::editTop(const PieceTable::Change &change)
{
    const qsizetype p = change.position;
    const qsizetype delta = change.inserted - change.removed;
    const bool wasComplete = m_complete;

    // From the line before the edit: a deletion can let words move back up to it.
    const int held = qMax(0, upperBound(p) - 1);
    const int from = qMax(0, held - 1);
    remove(from + 1, upperBound(p + change.removed));
    shift(from + 1, delta);
    m_complete = false;

    qsizetype at = start(from);
    // The list changes once, when the wrap stops, not line by line (a large paste makes and
    // passes over many): the lines found go in at `index`, in place of the `passed` lines
    // from before the edit that they went past.
    int index = from + 1;
    int passed = 0;
    std::vector<qsizetype> found;
    const auto putFound = [&] {
        remove(index, index + passed);
        insertAll(index, found);
        index += int(found.size());
    };
    for (;;) {
        const TextWrap::Line line = lineFrom(at);
        if (line.last) {
            passed = m_count - index;
            putFound();
            m_complete = true;
            return m_count;
        }
        const qsizetype next = at + line.next;
        while (index + passed < m_count && start(index + passed) < next)
            ++passed;
        if (index + passed < m_count && start(index + passed) == next
            && next >= p + change.inserted) {
            putFound();
            m_complete = wasComplete;
            return index; // lined up with the lines before the edit
        }
        if ((!wasComplete && index + passed >= m_count - 1)
            || int(found.size()) >= m_rules.editLines) {
            // At what was the frontier, or as many lines as an edit finds: the rest is
            // wrapped later, from here.
            passed = m_count - index;
            putFound();
            append(next);
            return m_count;
        }
        found.push_back(next);
        at = next;
    }
}
