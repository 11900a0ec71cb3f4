// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "piecetable.h"

#include "linebreaks.h"

#include <QElapsedTimer>

#include <utility>

// Edits and reads a text held as an ordered list of stretches of source strings, which either stay
// as they came or grow at their end. Reads by position use find() to turn a text position into a
// piece and an offset in its source. An edit splits the list at both ends of its range, puts in at
// most one new piece and merges neighbours that continue each other. Undo and redo exchange whole
// piece lists, which works because no source is shortened before reset(). Break notes belong to
// the sources, not to text positions, so they outlive edits.
void PieceTable::reset(const QString &original)
{
    m_original = original;
    m_added.clear();
    m_inserts.clear();
    m_pieces.clear();
    if (!original.isEmpty())
        m_pieces.push_back({0, 0, original.size()});
    m_size = original.size();
    m_undo.clear();
    m_redo.clear();
    m_breaks.clear();
    // A text of 4095 code units has no whole chunk and so nothing to note; one of 4096 has its
    // first.
    m_breaksNoted = original.size() < kBreakChunk;
    m_noteSource = 0;
    m_noteChunk = 0;
}

const QString &PieceTable::source(int index) const
{
    return index == 0 ? m_original : index == 1 ? m_added : m_inserts[std::size_t(index - 2)];
}

QStringView PieceTable::view(const Piece &piece) const
{
    return QStringView(source(piece.source)).sliced(piece.start, piece.length);
}

// Only whole chunks get a note: a source of 10000 code units has two, and chunk 2, its last 1808
// units, gives null. The lists grow on demand, so the pointer holds only until they are next
// resized.
PieceTable::Chunk *PieceTable::noteOf(int index, qsizetype chunk) const
{
    const qsizetype whole = source(index).size() / kBreakChunk;
    if (chunk >= whole)
        return nullptr; // the end of a string that may grow yet (what was typed)
    if (m_breaks.size() <= std::size_t(index))
        m_breaks.resize(std::size_t(index) + 1);
    std::vector<Chunk> &notes = m_breaks[std::size_t(index)];
    if (notes.size() < std::size_t(whole))
        notes.resize(std::size_t(whole), Chunk::Unknown);
    return &notes[std::size_t(chunk)];
}

// True promises nothing about a part of the chunk: the break may lie outside that part, or the
// chunk may be an incomplete one without a note. Callers still read their own stretch.
bool PieceTable::mayHoldBreak(int index, qsizetype chunk) const
{
    Chunk *note = noteOf(index, chunk);
    if (!note)
        return true;
    if (*note == Chunk::Unknown) {
        const QStringView whole
            = QStringView(source(index)).sliced(chunk * kBreakChunk, kBreakChunk);
        *note = TextLines::firstBreakIn(whole) < whole.size() ? Chunk::Break : Chunk::NoBreak;
    }
    return *note == Chunk::Break;
}

qsizetype PieceTable::firstBreakIn(int index, qsizetype from, qsizetype to) const
{
    const QStringView string = source(index);
    for (qsizetype at = from; at < to;) {
        // Each step stops at a chunk's border, so that one note answers for it: 5000 to 9000 is
        // taken as 5000 to 8192, then 8192 to 9000.
        const qsizetype end = qMin(to, (at / kBreakChunk + 1) * kBreakChunk);
        if (mayHoldBreak(index, at / kBreakChunk)) {
            const QStringView run = string.sliced(at, end - at);
            if (const qsizetype found = TextLines::firstBreakIn(run); found < run.size())
                return at + found;
        }
        at = end;
    }
    return -1;
}

qsizetype PieceTable::lastBreakIn(int index, qsizetype from, qsizetype to) const
{
    const QStringView string = source(index);
    for (qsizetype at = to; at > from;) {
        // The unit at `at` itself is excluded, so the chunk is that of the unit before it: at
        // 8192, 8191 / 4096 gives chunk 1.
        const qsizetype chunk = (at - 1) / kBreakChunk;
        const qsizetype begin = qMax(from, chunk * kBreakChunk);
        if (mayHoldBreak(index, chunk)) {
            if (const qsizetype after = TextLines::lastBreakIn(string.sliced(begin, at - begin));
                after > 0)
                return begin + after - 1;
        }
        at = begin;
    }
    return -1;
}

qsizetype PieceTable::firstBreakFrom(qsizetype position) const
{
    position = qMax(qsizetype(0), position);
    qsizetype start = 0;
    for (std::size_t i = find(position, &start); i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        // Only the first piece is entered part way; later ones start past `position`, so nothing
        // is skipped in them.
        const qsizetype skip = qMax(position, start) - start;
        const qsizetype found
            = firstBreakIn(piece.source, piece.start + skip, piece.start + piece.length);
        if (found >= 0)
            return start + found - piece.start;
        start += piece.length;
    }
    return -1;
}

qsizetype PieceTable::lastBreakBefore(qsizetype position, qsizetype floor) const
{
    position = qMin(position, m_size);
    floor = qMax(qsizetype(0), floor);
    // Past this check at least one code unit lies before `position`, so find() below yields a real
    // piece to index.
    if (position <= floor)
        return -1;
    qsizetype start = 0;
    std::size_t i = find(position - 1, &start);
    for (;;) {
        const Piece &piece = m_pieces[i];
        const qsizetype from = qMax(floor, start) - start;
        const qsizetype to = qMin(position, start + piece.length) - start;
        const qsizetype found = lastBreakIn(piece.source, piece.start + from, piece.start + to);
        if (found >= 0)
            return start + found - piece.start;
        if (i == 0 || start <= floor)
            return -1;
        --i;
        start -= m_pieces[i].length;
    }
}

bool PieceTable::noteBreaks(qint64 nanoseconds)
{
    QElapsedTimer clock;
    clock.start();
    const std::size_t sources = 2 + m_inserts.size();
    for (; m_noteSource < sources; ++m_noteSource, m_noteChunk = 0) {
        const int index = int(m_noteSource);
        const qsizetype chunks = source(index).size() / kBreakChunk;
        while (m_noteChunk < chunks) {
            mayHoldBreak(index, m_noteChunk++);
            // The clock is read once in 64 chunks, so a slice may overrun by the time those take.
            // Both counters keep their values, and the next call goes on from there.
            if (m_noteChunk % 64 == 0 && clock.nsecsElapsed() > nanoseconds)
                return false;
        }
    }
    m_breaksNoted = true;
    return true;
}

QString PieceTable::text() const
{
    if (m_pieces.empty())
        return m_original.isEmpty() ? m_original : QString(u""_qs);
    if (m_pieces.size() == 1 && m_pieces.front() == Piece {0, 0, m_original.size()})
        return m_original;
    QString out;
    out.reserve(m_size);
    for (const Piece &piece : m_pieces)
        out += view(piece);
    return out;
}

// A position on a border belongs to the piece that starts there: with lengths 5 and 3, position 5
// gives piece 1 starting at 5, and position 8 gives index 2, which must not be read.
std::size_t PieceTable::find(qsizetype position, qsizetype *pieceStart) const
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (position < start + m_pieces[i].length) {
            *pieceStart = start;
            return i;
        }
        start += m_pieces[i].length;
    }
    *pieceStart = start;
    return m_pieces.size();
}

QString PieceTable::mid(qsizetype from, qsizetype length) const
{
    from = qBound(qsizetype(0), from, m_size);
    length = qBound(qsizetype(0), length, m_size - from);
    qsizetype start = 0;
    const std::size_t first = find(from, &start);
    // A piece as long as its source can only start at 0, so comparing lengths is enough to know
    // the whole string is wanted.
    if (first < m_pieces.size() && from == start && length == m_pieces[first].length
        && length == source(m_pieces[first].source).size())
        return source(m_pieces[first].source);
    QString out;
    out.reserve(length);
    for (std::size_t i = first; i < m_pieces.size() && out.size() < length; ++i) {
        const QStringView piece = view(m_pieces[i]);
        // With pieces of 5 and 3, mid(3, 4) skips 3 and takes 2 from the first, then skips 3 + 2 -
        // 5 = 0 and takes 2 from the second.
        const qsizetype skip = from + out.size() - start;
        out += piece.sliced(skip, qMin(piece.size() - skip, length - out.size()));
        start += piece.size();
    }
    return out;
}

SharedText PieceTable::shared(qsizetype from, qsizetype length) const
{
    from = qBound(qsizetype(0), from, m_size);
    length = qBound(qsizetype(0), length, m_size - from);
    SharedText out;
    qsizetype start = 0;
    for (std::size_t i = find(from, &start); i < m_pieces.size() && out.size() < length; ++i) {
        const Piece &piece = m_pieces[i];
        const qsizetype skip = from + out.size() - start;
        const qsizetype count = qMin(piece.length - skip, length - out.size());
        const QString &string = source(piece.source);
        // A short stretch is still shared where it is its whole source: 100 units out of a long
        // paste are copied, an unedited text of 100 units is not.
        if (piece.source == 1 || (count < kSharedFrom && count < string.size()))
            out.append(QStringView(string).sliced(piece.start + skip, count).toString());
        else
            out.append(string, piece.start + skip, count);
        start += piece.length;
    }
    return out;
}

QChar PieceTable::at(qsizetype position) const
{
    const QStringView run = runFrom(position);
    return run.isEmpty() ? QChar() : run.front();
}

QStringView PieceTable::runFrom(qsizetype position) const
{
    qsizetype start = 0;
    const std::size_t i = find(position, &start);
    if (position < 0 || i == m_pieces.size())
        return {};
    return view(m_pieces[i]).sliced(position - start);
}

QStringView PieceTable::runBefore(qsizetype position) const
{
    if (position <= 0 || position > m_size)
        return {};
    qsizetype start = 0;
    // Looking up the unit before `position` picks the piece that ends at a border, not the one
    // that starts there.
    const std::size_t i = find(position - 1, &start);
    return view(m_pieces[i]).first(position - start);
}

// Makes `position` a border and returns the index of the piece that starts there, or the piece
// count at the text's end. Splitting {0, 0, 10} at 4 leaves {0, 0, 4} and {0, 4, 6} and returns 1;
// an existing border adds no empty piece.
std::size_t PieceTable::split(qsizetype position)
{
    qsizetype start = 0;
    const std::size_t i = find(position, &start);
    if (i == m_pieces.size() || start == position)
        return i;
    const Piece piece = m_pieces[i];
    const qsizetype head = position - start;
    m_pieces[i].length = head;
    m_pieces.insert(m_pieces.begin() + qsizetype(i) + 1,
                    Piece {piece.source, piece.start + head, piece.length - head});
    return i + 1;
}

void PieceTable::mergeAround(std::size_t index)
{
    // Neighbours that continue each other become one piece again, so that a text typed and
    // erased reads back as its original.
    const std::size_t from = index > 0 ? index - 1 : 0;
    for (std::size_t i = from; i + 1 < m_pieces.size() && i <= index + 1;) {
        Piece &a = m_pieces[i];
        const Piece &b = m_pieces[i + 1];
        // This also keeps a run of typing in one piece: {1, 0, 1} followed by {1, 1, 1} becomes
        // {1, 0, 2}.
        if (a.source == b.source && a.start + a.length == b.start) {
            a.length += b.length;
            m_pieces.erase(m_pieces.begin() + qsizetype(i) + 1);
        } else {
            ++i;
        }
    }
}

PieceTable::Change PieceTable::replace(qsizetype from, qsizetype length, const QString &text,
                                       bool typing)
{
    from = qBound(qsizetype(0), from, m_size);
    length = qBound(qsizetype(0), length, m_size - from);
    const Change change {from, length, text.size(), mid(from, qMin(length, m_carried))};
    // Returning before the history is touched means an empty edit adds no undo step and keeps what
    // can be redone.
    if (length == 0 && text.isEmpty())
        return change;

    // Everything that may run out of memory comes before the text changes, so that a
    // std::bad_alloc leaves it as it was.
    const bool kept = text.size() >= kKeptAsGiven;
    if (kept)
        m_inserts.reserve(m_inserts.size() + 1);
    else if (m_added.capacity() - m_added.size() < text.size())
        m_added.reserve(m_added.size() + qMax(text.size(), m_added.size() / 2 + 64));
    // Each of the two splits adds one piece at most and the new text one more, hence room for
    // three.
    if (m_pieces.capacity() < m_pieces.size() + 3)
        m_pieces.reserve(m_pieces.size() * 2 + 3);
    const bool joins = typing && length == 0 && !m_undo.empty() && m_undo.back().typing
        && m_redo.empty() && m_undo.back().change.position + m_undo.back().change.inserted == from;
    if (joins) {
        // Only the count grows, as the step already holds the pieces from before the run: after 3
        // units typed at 10, a key at 13 makes it 4.
        m_undo.back().change.inserted += text.size();
    } else {
        // Typing over a selection is not marked as typing, so the key after it starts another
        // step.
        m_undo.push_back(
            {m_pieces, m_size, {from, length, text.size(), {}}, typing && length == 0});
        if (m_undo.size() > std::size_t(kUndoDepth))
            m_undo.erase(m_undo.begin());
    }
    m_redo.clear();

    // The order matters: the second split only adds pieces from `first` on, so that index stays
    // right. Taking 2 units at 4 out of a piece of 10 gives 1 and 2, and one piece goes.
    const std::size_t first = split(from);
    const std::size_t last = split(from + length);
    m_pieces.erase(m_pieces.begin() + qsizetype(first), m_pieces.begin() + qsizetype(last));
    if (!text.isEmpty()) {
        // The piece is made before its text is stored, while the sizes still give the start in
        // `m_added` or the number of the coming insert.
        m_pieces.insert(m_pieces.begin() + qsizetype(first),
                        kept ? Piece {int(m_inserts.size()) + 2, 0, text.size()}
                             : Piece {1, m_added.size(), text.size()});
        if (kept)
            m_inserts.push_back(text);
        else
            m_added += text;
    }
    m_size += text.size() - length;
    mergeAround(first);
    if (kept ? text.size() >= kBreakChunk
             : (m_added.size() - text.size()) / kBreakChunk != m_added.size() / kBreakChunk) {
        // More to note, in idle time.
        m_breaksNoted = false;
        // Going through all sources again is cheap, since chunks already noted are not read a
        // second time.
        m_noteSource = 0;
        m_noteChunk = 0;
    }
    return change;
}

PieceTable::Change PieceTable::carried(const Change &made, bool forward) const
{
    const qsizetype removed = forward ? made.removed : made.inserted;
    return {made.position, removed, forward ? made.inserted : made.removed,
            mid(made.position, qMin(removed, m_carried))};
}

PieceTable::Change PieceTable::undo()
{
    if (m_undo.empty())
        return {};
    // Must come before the swap: it reads the text about to go from the current pieces.
    Change change = carried(m_undo.back().change, false);
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // The step now holds the pieces from after the change, just what redo() needs to put back.
    std::swap(step.pieces, m_pieces);
    std::swap(step.size, m_size);
    m_redo.push_back(std::move(step));
    return change;
}

PieceTable::Change PieceTable::redo()
{
    if (m_redo.empty())
        return {};
    Change change = carried(m_redo.back().change, true);
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    std::swap(step.pieces, m_pieces);
    std::swap(step.size, m_size);
    step.typing = false; // typing after a redo starts a step of its own
    m_undo.push_back(std::move(step));
    return change;
}
