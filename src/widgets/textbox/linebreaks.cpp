// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "linebreaks.h"

#include "piecetable.h"

#include <bitset>

namespace TextLines {

qsizetype breakAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size() || !isBreak(text[i]))
        return 0;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        return 2;
    return 1;
}

qsizetype breakBefore(const PieceTable &text, qsizetype end)
{
    if (end <= 0 || end > text.size() || !isBreak(text.at(end - 1)))
        return 0;
    if (text.at(end - 1) == u'\n' && end >= 2 && text.at(end - 2) == u'\r')
        return 2;
    return 1;
}

namespace {

constexpr qsizetype kScanBlock = 256;

/// Whether the `kScanBlock` code units from `units` hold a line break. Without an early
/// exit, on plain integers and over a count known here, the loop becomes a few vector
/// compares per block, which is what a scan over a long line spends its time on.
bool anyBreak(const char16_t *units)
{
    unsigned found = 0;
    for (qsizetype i = 0; i < kScanBlock; ++i) {
        const unsigned u = units[i];
        found |= unsigned(u == u'\n') | unsigned(u == u'\r') | unsigned((u | 1) == 0x2029);
    }
    return found != 0;
}

} // namespace

qsizetype firstBreakIn(QStringView run)
{
    qsizetype from = 0;
    while (from + kScanBlock <= run.size() && !anyBreak(run.utf16() + from))
        from += kScanBlock;
    for (qsizetype i = from; i < run.size(); ++i) {
        if (isBreak(run[i]))
            return i;
    }
    return run.size();
}

qsizetype lastBreakIn(QStringView run)
{
    qsizetype to = run.size();
    while (to >= kScanBlock && !anyBreak(run.utf16() + to - kScanBlock))
        to -= kScanBlock;
    for (qsizetype i = to; i > 0; --i) {
        if (isBreak(run[i - 1]))
            return i;
    }
    return 0;
}

namespace {

/// The style of the break whose last code unit is at `i`.
QString styleEndingAt(const PieceTable &text, qsizetype i)
{
    if (text.at(i) == u'\r')
        return text.at(i + 1) == u'\n' ? u"\r\n"_qs : u"\r"_qs;
    return i > 0 && text.at(i - 1) == u'\r' ? u"\r\n"_qs : u"\n"_qs;
}

QString styleOf(const PieceTable &text, qsizetype position)
{
    // Backwards, a run at a time: the scan is a plain loop over the pieces.
    for (qsizetype end = position; end > 0;) {
        const QStringView run = text.runBefore(end);
        for (qsizetype i = run.size(); i > 0; --i) {
            const char16_t c = run[i - 1].unicode();
            if (c == u'\n' || c == u'\r') {
                // An LF right at the position may be the second half of a CR LF before it.
                const qsizetype at = end - run.size() + i - 1;
                return styleEndingAt(text, at);
            }
        }
        end -= run.size();
    }
    for (qsizetype from = position; from < text.size();) {
        const QStringView run = text.runFrom(from);
        for (qsizetype i = 0; i < run.size(); ++i) {
            const char16_t c = run[i].unicode();
            if (c == u'\n')
                return u"\n"_qs;
            if (c == u'\r')
                return text.at(from + i + 1) == u'\n' ? u"\r\n"_qs : u"\r"_qs;
        }
        from += run.size();
    }
    return u"\n"_qs;
}

} // namespace

QString newLineAt(const PieceTable &text, qsizetype position)
{
    const QString style = styleOf(text, position);
    if (style == u"\r"_qs && text.at(position) == u'\n')
        return u"\r\n"_qs;
    return style;
}

qsizetype paragraphStart(const PieceTable &text, qsizetype position, qsizetype floor)
{
    const qsizetype at = text.lastBreakBefore(position, floor);
    return at < 0 ? floor : at + 1;
}

qsizetype paragraphEnd(const PieceTable &text, qsizetype position)
{
    const qsizetype at = text.firstBreakFrom(position);
    if (at < 0)
        return text.size();
    // The LF of a CR LF may start the next piece.
    const bool crlf = text.at(at) == u'\r' && text.at(at + 1) == u'\n';
    return at + (crlf ? 2 : 1);
}

namespace {

/// Whether each code point of the BMP and of the plane after it (where the emoji are) is
/// strong: the paragraph's direction is looked for across a megabyte of digits or emoji at
/// a bit a character, rather than a lookup of its properties.
const std::bitset<0x20000> &strongCharacters()
{
    static const std::bitset<0x20000> strong = [] {
        std::bitset<0x20000> bits;
        for (char32_t c = 0; c < 0x20000; ++c) {
            const QChar::Direction d = QChar::direction(c);
            bits[c] = d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
        }
        return bits;
    }();
    return strong;
}

bool isStrong(char32_t c)
{
    if (c < 0x20000)
        return strongCharacters()[c];
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
}

/// Whether the `kScanBlock` code units from `units` are all spaces, digits or the
/// punctuation among them (U+0020 to U+0040), which neither decide a direction nor end a
/// paragraph. One compare a code unit, in vectors, as anyBreak() does.
bool weakAscii(const char16_t *units)
{
    unsigned found = 0;
    for (qsizetype i = 0; i < kScanBlock; ++i)
        found |= unsigned(char16_t(units[i] - 0x20) > 0x20);
    return found == 0;
}

} // namespace

bool readsRightToLeft(const PieceTable &text, qsizetype from, qsizetype limit, qsizetype *strong,
                      qsizetype *stopped)
{
    *strong = -1;
    limit = qMin(limit, text.size());
    qsizetype ignored = 0;
    qsizetype &end = stopped ? *stopped : ignored;
    end = qMax(from, limit);
    for (qsizetype at = from; at < limit;) {
        const QStringView whole = text.runFrom(at);
        const QStringView run = whole.first(qMin(whole.size(), limit - at));
        const std::bitset<0x20000> &bits = strongCharacters();
        for (qsizetype i = 0; i < run.size(); ++i) {
            if ((i & (kScanBlock - 1)) == 0 && run.size() - i >= kScanBlock
                && weakAscii(run.utf16() + i)) {
                i += kScanBlock - 1;
                continue;
            }
            // A run of emoji (or other characters past the BMP), a pair at a time.
            while (i + 1 < run.size() && run[i].isHighSurrogate() && run[i + 1].isLowSurrogate()) {
                const char32_t c = QChar::surrogateToUcs4(run[i], run[i + 1]);
                if (c < 0x20000 ? bits[c] : isStrong(c))
                    break;
                i += 2;
            }
            if (i >= run.size())
                break;
            if (isBreak(run[i])) {
                end = at + i;
                return false;
            }
            const qsizetype here = i;
            char32_t c = run[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < run.size() && run[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), run[++i].unicode());
            else if (QChar::isSurrogate(c))
                continue; // half of a pair cut by a piece's end, or a lone half
            if (isStrong(c)) {
                *strong = end = at + here;
                return QChar::direction(c) != QChar::DirL;
            }
        }
        at += run.size();
    }
    return false;
}

} // namespace TextLines
