// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "caret.h"

#include "piecetable.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace Caret {

namespace {

/// A window of the text around `position` and a boundary finder over it.
struct Window
{
    Window(const PieceTable &text, qsizetype position, QTextBoundaryFinder::BoundaryType type)
        : from(qMax(qsizetype(0), position - kWindow))
        , chars(text.mid(from, position + kWindow - from))
        , finder(type, chars)
    {
    }
    qsizetype from;
    QString chars;
    QTextBoundaryFinder finder;
};

} // namespace

qsizetype nextCluster(const PieceTable &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    const qsizetype next = w.finder.toNextBoundary();
    return next < 0 ? w.from + w.chars.size() : w.from + next;
}

qsizetype previousCluster(const PieceTable &text, qsizetype position)
{
    if (position <= 0)
        return 0;
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    const qsizetype previous = w.finder.toPreviousBoundary();
    return previous < 0 ? w.from : w.from + previous;
}

qsizetype snap(const PieceTable &text, qsizetype position)
{
    position = qBound(qsizetype(0), position, text.size());
    if (position == 0 || position == text.size())
        return position;
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    // In "a", CR, LF, "b", position 2 lies inside the CR LF and goes back to 1, while 3 is a
    // boundary and stays.
    if (w.finder.isAtBoundary())
        return position;
    const qsizetype previous = w.finder.toPreviousBoundary();
    return previous < 0 ? w.from : w.from + previous;
}

namespace {

char32_t codePointAt(QStringView chars, qsizetype i)
{
    const char16_t c = chars[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < chars.size() && chars[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, chars[i + 1].unicode());
    return c;
}

/// Pictographs, which Unicode's rules leave out of words: each cluster of them is one.
bool isPictograph(char32_t c)
{
    return (c >= 0x1f000 && c <= 0x1faff) || (c >= 0x2600 && c <= 0x27bf)
        || (c >= 0x2300 && c <= 0x23ff) || (c >= 0x2b00 && c <= 0x2bff);
}

/// Whether a stretch between two boundaries that begins with `c` is a word, where a move
/// stops: letters (ideographs and kana too), digits and pictographs; not spaces, punctuation
/// or other symbols.
bool startsWord(char32_t c)
{
    return QChar::isLetterOrNumber(c) || isPictograph(c);
}

/// A place between two stretches of the text, and whether a word starts there.
struct Stop
{
    qsizetype at = 0;
    bool wordStart = false;
};

/// The stops from `from` to `to`, both ends included: Unicode's word boundaries, and within a
/// word each change of script (digits, marks and punctuation have none of their own). The
/// stops at `from` and `to` are the window's, not the text's, unless they are its ends.
std::vector<Stop> stopsIn(const PieceTable &text, qsizetype from, qsizetype to)
{
    const QString chars = text.mid(from, to - from);
    std::vector<Stop> stops;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, chars);
    for (qsizetype b = 0; b < chars.size();) {
        const qsizetype next = finder.toNextBoundary();
        const qsizetype end = next < 0 ? chars.size() : next;
        const bool word = startsWord(codePointAt(chars, b));
        stops.push_back({from + b, word});
        QChar::Script script = QChar::Script_Unknown;
        for (qsizetype i = b; word && i < end;) {
            const char32_t c = codePointAt(chars, i);
            const QChar::Script own = QChar::script(c);
            if (own > QChar::Script_Common) {
                if (script != QChar::Script_Unknown && own != script)
                    stops.push_back({from + i, true});
                script = own;
            }
            i += c > 0xffff ? 2 : 1;
        }
        b = end;
    }
    stops.push_back({from + chars.size(), false});
    return stops;
}

/// Where a move that found no word within reach stops: at the cluster that holds `bound`, or
/// one cluster on from `position` where that cluster is longer than the reach.
qsizetype stopAtBound(const PieceTable &text, qsizetype position, qsizetype bound, bool forward)
{
    const qsizetype at = snap(text, bound);
    if (forward ? at > position : at < position)
        return at;
    return forward ? nextCluster(text, position) : previousCluster(text, position);
}

} // namespace

qsizetype nextWord(const PieceTable &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    const qsizetype limit = qMin(text.size(), position + kWordReach);
    const qsizetype from = qMax(qsizetype(0), position - kWindow);
    for (const Stop &stop : stopsIn(text, from, qMin(text.size(), limit + kWindow))) {
        if (stop.at > position && stop.at <= limit && stop.wordStart)
            return stop.at;
    }
    return limit == text.size() ? limit : stopAtBound(text, position, limit, true);
}

qsizetype previousWord(const PieceTable &text, qsizetype position)
{
    position = qMin(position, text.size());
    if (position <= 0)
        return 0;
    const qsizetype floor = qMax(qsizetype(0), position - kWordReach);
    const qsizetype from = qMax(qsizetype(0), floor - kWindow);
    qsizetype found = -1;
    for (const Stop &stop : stopsIn(text, from, qMin(text.size(), position + kWindow))) {
        if (stop.at >= position)
            break;
        if (stop.at >= floor && (stop.wordStart || stop.at == 0))
            found = stop.at;
    }
    if (found >= 0)
        return found;
    return floor == 0 ? 0 : stopAtBound(text, position, floor, false);
}

Range wordAt(const PieceTable &text, qsizetype position)
{
    if (text.isEmpty())
        return {};
    position = qBound(qsizetype(0), position, text.size());
    const qsizetype at = position == text.size() ? position - 1 : position; // the word before
    const qsizetype floor = qMax(qsizetype(0), at - kWordReach);
    const qsizetype ceiling = qMin(text.size(), at + 1 + kWordReach);
    const qsizetype from = qMax(qsizetype(0), floor - kWindow);
    qsizetype start = -1;
    qsizetype end = -1;
    for (const Stop &stop : stopsIn(text, from, qMin(text.size(), ceiling + kWindow))) {
        if (stop.at <= at && stop.at >= floor)
            start = stop.at;
        if (stop.at > at) {
            end = stop.at <= ceiling ? stop.at : -1;
            break;
        }
    }
    if (start < 0)
        start = floor == 0 ? 0 : stopAtBound(text, at + 1, floor, false);
    if (end < 0)
        end = ceiling == text.size() ? ceiling : stopAtBound(text, at, ceiling, true);
    return {start, end};
}

} // namespace Caret
