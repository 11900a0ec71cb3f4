// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "atspioffsets.h"

namespace {

bool pairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
}

/// The characters from `from` to `to` of `text`, read where they lie, piece by piece; a
/// pair split between two pieces is one character.
qsizetype countRange(const PieceTable &text, qsizetype from, qsizetype to)
{
    qsizetype characters = 0;
    bool highBefore = false; // the last code unit read was a high surrogate
    for (qsizetype at = from; at < to;) {
        const QStringView run = text.runFrom(at).left(to - at);
        if (run.isEmpty())
            break;
        qsizetype i = 0;
        if (highBefore && run.front().isLowSurrogate())
            i = 1; // the second half of a pair counted with its first
        characters += Characters::count(run.mid(i));
        highBefore
            = run.back().isHighSurrogate() && !(run.size() >= 2 && pairAt(run, run.size() - 2));
        at += run.size();
    }
    return characters;
}

/// Whether a position of `text` lies between two characters, not inside a pair.
bool isBoundary(const PieceTable &text, qsizetype position)
{
    return position <= 0 || position >= text.size()
        || !(text.at(position - 1).isHighSurrogate() && text.at(position).isLowSurrogate());
}

} // namespace

namespace Characters {

qsizetype count(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (pairAt(text, i)) {
            ++pairs;
            ++i;
        }
    }
    return text.size() - pairs;
}

qsizetype before(QStringView text, qsizetype units)
{
    units = qBound(qsizetype(0), units, text.size());
    if (units > 0 && pairAt(text, units - 1))
        --units;
    return count(text.left(units));
}

qsizetype unitsOf(QStringView text, qsizetype characters)
{
    qsizetype i = 0;
    for (; i < text.size() && characters > 0; --characters)
        i += pairAt(text, i) ? 2 : 1;
    return i;
}

} // namespace Characters

std::vector<CharacterIndex::Chunk> CharacterIndex::chunksOf(const PieceTable &text, qsizetype from,
                                                            qsizetype to)
{
    std::vector<Chunk> chunks;
    chunks.reserve(std::size_t((to - from) / kChunk + 1));
    for (qsizetype start = from; start < to;) {
        qsizetype end = qMin(to, start + kChunk);
        if (!isBoundary(text, end))
            ++end; // never between the two halves of a pair
        chunks.push_back({end - start, countRange(text, start, end)});
        start = end;
    }
    return chunks;
}

void CharacterIndex::reset(const PieceTable &text)
{
    m_chunks = chunksOf(text, 0, text.size());
    m_units = text.size();
    m_characters = 0;
    for (const Chunk &chunk : m_chunks)
        m_characters += chunk.characters;
}

CharacterIndex::Edit CharacterIndex::edited(const PieceTable &text,
                                            const PieceTable::Change &change)
{
    // The chunks that the change touched, and one more on either side, so that the span's
    // ends lie between unchanged characters: [first, last), from `start` to `end` before the
    // change.
    const std::size_t n = m_chunks.size();
    std::size_t first = 0;
    qsizetype start = 0;
    qsizetype charactersBefore = 0;
    while (first < n && start + m_chunks[first].units <= change.position) {
        start += m_chunks[first].units;
        charactersBefore += m_chunks[first].characters;
        ++first;
    }
    if (first > 0) {
        --first;
        start -= m_chunks[first].units;
        charactersBefore -= m_chunks[first].characters;
    }
    std::size_t last = first;
    qsizetype end = start;
    qsizetype spanCharacters = 0;
    const auto take = [&] {
        end += m_chunks[last].units;
        spanCharacters += m_chunks[last].characters;
        ++last;
    };
    while (last < n && end <= change.position + change.removed)
        take();
    if (last < n)
        take();

    // The span now, counted again: what stayed either side of the change, and what came.
    const qsizetype newEnd = end - change.removed + change.inserted;
    std::vector<Chunk> counted = chunksOf(text, start, newEnd);
    qsizetype countedCharacters = 0;
    for (const Chunk &chunk : counted)
        countedCharacters += chunk.characters;
    const qsizetype left = countRange(text, start, change.position);
    const qsizetype right = countRange(text, change.position + change.inserted, newEnd);

    m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(first),
                   m_chunks.begin() + std::ptrdiff_t(last));
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(first), counted.begin(), counted.end());
    m_units = text.size();
    m_characters += countedCharacters - spanCharacters;
    return {charactersBefore + left, qMax(qsizetype(0), spanCharacters - left - right),
            qMax(qsizetype(0), countedCharacters - left - right)};
}

qsizetype CharacterIndex::toCharacters(const PieceTable &text, qsizetype units) const
{
    units = qBound(qsizetype(0), units, m_units);
    if (!isBoundary(text, units))
        --units; // inside a pair: before it
    qsizetype start = 0;
    qsizetype characters = 0;
    for (const Chunk &chunk : m_chunks) {
        if (units < start + chunk.units)
            return characters + countRange(text, start, units);
        start += chunk.units;
        characters += chunk.characters;
    }
    return characters;
}

qsizetype CharacterIndex::toUnits(const PieceTable &text, qsizetype characters) const
{
    characters = qBound(qsizetype(0), characters, m_characters);
    qsizetype start = 0;
    qsizetype counted = 0;
    for (const Chunk &chunk : m_chunks) {
        if (characters < counted + chunk.characters)
            return start + Characters::unitsOf(text.mid(start, chunk.units), characters - counted);
        start += chunk.units;
        counted += chunk.characters;
    }
    return start;
}
