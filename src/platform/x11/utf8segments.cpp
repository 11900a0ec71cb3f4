// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "utf8segments.h"

#include <QStringEncoder>

#include <algorithm>

namespace {

/// The text's encoder. Stateless, as no piece ends inside a character: a lone half of one
/// becomes the replacement mark, at the very end too, where a stateful encoder would keep it
/// waiting for a second half that never comes.
QStringEncoder utf8Encoder()
{
    return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

} // namespace

void Utf8Segments::encodeMore(qsizetype bytes)
{
    QStringEncoder encoder = utf8Encoder();
    // Room for the first step to take two code units: the two halves of a character.
    QByteArray segment(std::max<qsizetype>(bytes, 6), Qt::Uninitialized);
    qsizetype used = 0;
    while (consumed < source.size()) {
        // Each step fills at most what is left, at three bytes a code unit.
        qsizetype n = std::min((segment.size() - used) / 3, source.size() - consumed);
        if (consumed + n < source.size() && n > 0 && source.at(consumed + n - 1).isHighSurrogate())
            --n; // never between the two halves of a character
        if (n == 0)
            break;
        char *end
            = encoder.appendToBuffer(segment.data() + used, QStringView(source).mid(consumed, n));
        used = end - segment.constData();
        consumed += n;
    }
    segment.truncate(used);
    add(std::move(segment));
    if (complete()) {
        source = QString();
        consumed = 0;
    }
}
