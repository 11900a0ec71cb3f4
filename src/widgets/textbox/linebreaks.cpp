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

} // namespace TextLines
