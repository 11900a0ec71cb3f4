// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "selectionrules.h"

#include <algorithm>

namespace SelectionRules {

Conversion conversionFor(QByteArrayView name)
{
    for (const Offered &offered : kOffered) {
        if (name == QByteArrayView(offered.name))
            return offered.conversion;
    }
    return Conversion::Refused;
}

std::optional<QList<TargetPair>> multiplePairs(int format, const uint32_t *words, qsizetype count,
                                               uint32_t bytesAfter)
{
    // Seventeen pairs fill the 34 words read and fail by their count; a longer list also leaves
    // bytesAfter above zero.
    if (format != 32 || count == 0 || count % 2 != 0 || bytesAfter != 0
        || count / 2 > kMaxMultiplePairs)
        return std::nullopt;
    QList<TargetPair> pairs;
    pairs.reserve(count / 2);
    for (qsizetype i = 0; i < count; i += 2) {
        if (words[i + 1] == 0) // None names no property to answer in
            return std::nullopt;
        pairs.append({words[i], words[i + 1]});
    }
    return pairs;
}

bool mayStartTransfer(int clientTransfers, int allTransfers)
{
    // The counts exclude the new transfer: a client with 3 may start a fourth, one with 4 may not.
    return clientTransfers < kMaxTransfersPerClient && allTransfers < kMaxTransfers;
}

qsizetype pieceSize(qsizetype maxRequestBytes)
{
    // A ChangeProperty request carries 24 bytes besides its data.
    constexpr qsizetype kPiece = 1024 * 1024;
    // The floor of four bytes leaves room for the longest UTF-8 character.
    return std::max<qsizetype>(4, std::min(kPiece, maxRequestBytes - 24));
}

qsizetype wholeCharacters(QByteArrayView utf8, qsizetype length)
{
    const auto continuation = [&](qsizetype at) { return (uchar(utf8[at]) & 0xc0) == 0x80; };
    // A character is at most four bytes: its lead, then up to three continuation bytes.
    qsizetype end = length;
    // The byte at `end` would open the next piece, so it must not be a continuation. For 61 E2 82
    // AC and length 3, `end` steps back to 1.
    while (end > 0 && end < utf8.size() && length - end < 3 && continuation(end))
        --end;
    const bool cut = end < utf8.size() && end > 0 && continuation(end);
    // Falling back to `length` keeps a positive length from yielding an empty piece.
    return end > 0 && !cut ? end : length;
}

QByteArray latin1FromUtf8(QByteArrayView utf8)
{
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype size = utf8.size();
    QByteArray out(size, Qt::Uninitialized); // never longer than the UTF-8
    char *to = out.data();
    const auto continuation = [&](qsizetype at) { return at < size && (in[at] & 0xc0) == 0x80; };
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            *to++ = char(lead);
            ++i;
        } else if (lead >= 0xc2 && lead <= 0xdf && continuation(i + 1)) {
            // C3 A9 gives 0xC0 | 0x29 = 0xE9; leads from C4 up give 0x100 or more.
            const unsigned code = (unsigned(lead & 0x1f) << 6) | (in[i + 1] & 0x3f);
            *to++ = code <= 0xff ? char(code) : '?';
            i += 2;
        } else {
            // Outside Latin-1 or malformed: one mark for the lead and its continuation bytes.
            const int length = lead >= 0xf0 && lead <= 0xf4 ? 4
                : lead >= 0xe0 && lead <= 0xef              ? 3
                                                            : 1;
            *to++ = '?';
            ++i;
            // Stops at the first byte that is no continuation, so E2 82 41 becomes "?A" and the
            // letter survives.
            for (int k = 1; k < length && continuation(i); ++k)
                ++i;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace SelectionRules
