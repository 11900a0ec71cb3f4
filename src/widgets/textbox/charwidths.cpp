// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "charwidths.h"

#include <QFontMetricsF>

#include <cmath>

namespace Shown {

// Tab is left out because advance() sizes it from the tab stops, while DEL and the C1 range up to
// U+009F count along with the codes below U+0020.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7f && c < 0xa0);
}

QChar displayChar(char16_t c)
{
    if (c == 0x7f)
        return QChar(u'?');
    // The low five bits choose the letter: ESC, 0x1B, gives 0x40 + 0x1B = 0x5B, '['. A C1 control
    // shares its letter with the C0 one 0x80 below it, so 0x85 and 0x05 both show as 'E'.
    if (isControl(c))
        return QChar(char16_t(u'@' + (c & 0x1f)));
    return QChar(c);
}

QString displayCopy(QStringView text)
{
    // The buffer starts uninitialized, so each branch below has to write one unit for every unit
    // it reads; a pair writes two and skips its second half.
    QString shown(text.size(), Qt::Uninitialized);
    QChar *out = shown.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out[i] = c;
            out[i + 1] = text[i + 1];
            ++i;
        } else if (c.isSurrogate()) {
            out[i] = QChar(QChar::ReplacementCharacter);
        } else {
            out[i] = displayChar(c.unicode());
        }
    }
    return shown;
}

} // namespace Shown

CharWidths::CharWidths(Measure measure, qreal tabStop)
    : m_measure(std::move(measure))
    , m_tabStop(tabStop > 0 ? tabStop : kTabStop)
    , m_ascii(128)
    , m_bmp(std::make_shared<std::vector<float>>(65536, std::nanf("")))
    , m_astral(std::make_shared<std::unordered_map<char32_t, float>>())
{
    for (char32_t c = 0; c < 128; ++c)
        m_ascii[c] = float(m_measure(c));
}

CharWidths CharWidths::of(const QFont &font, qreal tabStop)
{
    const QFontMetricsF metrics(font);
    // The lambda keeps its own copy of the metrics, so `font` need not outlive the call.
    return CharWidths(
        [metrics](char32_t c) {
            if (c < 0x10000)
                return metrics.horizontalAdvance(Shown::displayChar(char16_t(c)));
            return metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        },
        tabStop);
}

qreal CharWidths::bmp(char16_t c) const
{
    // NaN marks a width not yet asked for, because 0 is a valid width. The write goes through the
    // shared table, so copies of this object see it too, even from a const method.
    float &known = (*m_bmp)[c];
    if (std::isnan(known))
        known = float(m_measure(c));
    return known;
}

qreal CharWidths::astral(char32_t c) const
{
    if (const auto known = m_astral->find(c); known != m_astral->end())
        return known->second;
    const float width = float(m_measure(c));
    // A text of every character there is keeps the first so many; the rest are asked again.
    if (m_astral->size() < kAstralKept)
        m_astral->emplace(c, width);
    return width;
}

qreal CharWidths::advance(QStringView text, qsizetype i, qreal x, int *units) const
{
    const char16_t c = text[i].unicode();
    *units = 1;
    if (c < 128) {
        // With stops 80 apart, a tab at x = 100 advances (1 + 1) * 80 - 100 = 60; one exactly on a
        // stop, at x = 80, goes a full 80 to the next.
        if (c == u'\t') // to the next tab stop, as the layout puts it
            return (std::floor(x / m_tabStop) + 1) * m_tabStop - x;
        return m_ascii[c];
    }
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return astral(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
    }
    return bmp(c);
}
