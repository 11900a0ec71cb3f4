#include "linebreaks.h"

namespace {

constexpr char16_t kParagraph = u'\u2029';

/// What loading makes a block separator of.
bool isBreakChar(QChar c)
{
    return c == u'\r' || c == u'\n' || c == kParagraph || c == u'\ufdd0' || c == u'\ufdd1';
}

/// Length of the line break that starts at `i` in `text`, 0 if none.
qsizetype breakAt(const QString &text, qsizetype i)
{
    if (i >= text.size() || !isBreakChar(text.at(i)))
        return 0;
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
        return 2;
    return 1;
}

/// Length of the line break that ends just before `end`, not reaching below `floor`.
qsizetype breakBefore(const QString &text, qsizetype end, qsizetype floor)
{
    if (end <= floor || !isBreakChar(text.at(end - 1)))
        return 0;
    if (text.at(end - 1) == u'\n' && end - 2 >= floor && text.at(end - 2) == u'\r')
        return 2;
    return 1;
}

/// The first real line break (CR LF, CR or LF) of `text` at or after `from`; "" if none.
QString firstBreak(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n')
            return text.mid(i, breakAt(text, i));
    }
    return {};
}

/// The style of the last real line break of `text` before `end`; else its first one after
/// `end`; else LF.
QString styleBefore(const QString &text, qsizetype end)
{
    for (qsizetype i = end; i > 0; --i) {
        const QChar c = text.at(i - 1);
        if (c == u'\n')
            return i >= 2 && text.at(i - 2) == u'\r' ? u"\r\n"_qs : u"\n"_qs;
        if (c == u'\r')
            return u"\r"_qs;
    }
    const QString after = firstBreak(text, end);
    return after.isEmpty() ? u"\n"_qs : after;
}

} // namespace

namespace LineBreaks {

QString styleOf(const QString &text)
{
    const QString found = firstBreak(text, 0);
    return found.isEmpty() ? u"\n"_qs : found;
}

QString restore(const QString &original, const QString &edited)
{
    // The longest common start, a line break in both counting as the same.
    qsizetype o = 0;
    qsizetype e = 0;
    while (o < original.size() && e < edited.size()) {
        const qsizetype length = breakAt(original, o);
        if (length > 0 ? edited.at(e) != kParagraph : original.at(o) != edited.at(e))
            break;
        o += length > 0 ? length : 1;
        ++e;
    }
    // The longest common end that does not overlap the start.
    qsizetype oEnd = original.size();
    qsizetype eEnd = edited.size();
    while (oEnd > o && eEnd > e) {
        const qsizetype length = breakBefore(original, oEnd, o);
        if (length > 0 ? edited.at(eEnd - 1) != kParagraph
                       : original.at(oEnd - 1) != edited.at(eEnd - 1))
            break;
        oEnd -= length > 0 ? length : 1;
        --eEnd;
    }
    if (o == original.size() && e == edited.size())
        return original;

    QString result;
    result.reserve(o + (eEnd - e) * 2 + (original.size() - oEnd));
    result += QStringView(original).first(o);
    const QStringView middle = QStringView(edited).sliced(e, eEnd - e);
    if (middle.contains(kParagraph))
        result += withBreaks(middle.toString(), styleBefore(original, o));
    else
        result += middle;
    const qsizetype suffixStart = result.size();
    result += QStringView(original).sliced(oEnd);

    // Where the edit brings a lone CR right before an LF, the two would read back as one
    // CR LF, a line fewer than the user sees: that LF is written as a CR instead.
    for (const qsizetype join : {o, suffixStart}) {
        if (join > 0 && join < result.size() && result.at(join - 1) == u'\r'
            && result.at(join) == u'\n')
            result[join] = u'\r';
    }
    return result;
}

QString withBreaks(const QString &editorText, const QString &lineBreak)
{
    if (!editorText.contains(kParagraph))
        return editorText;
    QString result = editorText;
    return result.replace(QChar(kParagraph), lineBreak);
}

} // namespace LineBreaks
