// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "sharedtext.h"

// Keeps a text as an ordered list of non-empty string slices with a running total of their
// lengths, which toString() joins and runFrom() walks to find a position.
void SharedText::append(const QString &string, qsizetype from, qsizetype length)
{
    from = qBound(qsizetype(0), from, string.size());
    // Bounded by what is left after `from`: in a string of 10, from 8 and length 5 give 2.
    length = qBound(qsizetype(0), length, string.size() - from);
    if (length == 0)
        return;
    m_slices.push_back({string, from, length});
    m_size += length;
}

bool SharedText::isWhole() const
{
    return m_slices.size() == 1 && m_slices.front().length == m_slices.front().string.size();
}

QString SharedText::toString() const
{
    if (m_slices.empty())
        return u""_qs;
    if (isWhole())
        return m_slices.front().string;
    QString whole;
    whole.reserve(m_size);
    for (const Slice &slice : m_slices)
        whole += QStringView(slice.string).sliced(slice.from, slice.length);
    return whole;
}

QStringView SharedText::runFrom(qsizetype position) const
{
    if (position < 0)
        return {};
    // `position` turns relative to each slice in turn: with lengths 3 and 4, position 5 is offset
    // 2 of the second.
    for (const Slice &slice : m_slices) {
        if (position < slice.length)
            return QStringView(slice.string).sliced(slice.from + position, slice.length - position);
        position -= slice.length;
    }
    return {};
}
