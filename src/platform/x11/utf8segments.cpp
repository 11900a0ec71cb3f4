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
    char *out = segment.data();
    const char *const end = segment.constData() + segment.size();
    while (consumed < source.size()) {
        // Each step fills at most what is left, at three bytes a code unit.
        const QStringView run = source.runFrom(consumed);
        qsizetype n = std::min<qsizetype>((end - out) / 3, run.size());
        const bool cut = n > 0 && run[n - 1].isHighSurrogate() && consumed + n < source.size();
        if (cut && n < run.size()) {
            --n; // never between the two halves of a character
        } else if (cut) {
            // The two halves lie in two slices of the text: the second is taken with the first.
            out = encoder.appendToBuffer(out, run.first(n - 1));
            consumed += n - 1;
            if (end - out < 6)
                break;
            const char16_t halves[2] = {run[n - 1].unicode(), source.at(consumed + 1).unicode()};
            const qsizetype take = QChar::isLowSurrogate(halves[1]) ? 2 : 1;
            out = encoder.appendToBuffer(out, QStringView(halves, take));
            consumed += take;
            continue;
        }
        if (n == 0)
            break;
        out = encoder.appendToBuffer(out, run.first(n));
        consumed += n;
    }
    segment.truncate(out - segment.constData());
    add(std::move(segment));
    if (complete()) {
        source = SharedText();
        consumed = 0;
    }
}
