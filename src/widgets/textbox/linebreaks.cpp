#include "linebreaks.h"

#include "piecetable.h"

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
    for (qsizetype end = position; end > floor;) {
        const QStringView run = text.runBefore(end);
        const qsizetype first = qMax(qsizetype(0), run.size() - (end - floor));
        for (qsizetype i = run.size(); i > first; --i) {
            if (isBreak(run[i - 1]))
                return end - run.size() + i;
        }
        end -= run.size();
    }
    return floor;
}

bool readsRightToLeft(const PieceTable &text, qsizetype from, qsizetype limit, qsizetype *strong)
{
    *strong = -1;
    limit = qMin(limit, text.size());
    for (qsizetype at = from; at < limit;) {
        const QStringView whole = text.runFrom(at);
        const QStringView run = whole.first(qMin(whole.size(), limit - at));
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (isBreak(run[i]))
                return false;
            const qsizetype here = i;
            char32_t c = run[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < run.size() && run[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), run[++i].unicode());
            else if (QChar::isSurrogate(c))
                continue; // half of a pair cut by a piece's end, or a lone half
            const QChar::Direction direction = QChar::direction(c);
            if (direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL) {
                *strong = at + here;
                return direction != QChar::DirL;
            }
        }
        at += run.size();
    }
    return false;
}

} // namespace TextLines
