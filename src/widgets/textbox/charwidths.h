// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QFont;

/// How the box shows a character: control characters as the letter of their caret notation
/// (NUL as @, ESC as [, DEL as ?), drawn inverted, since every font has those letters where
/// few have the control pictures; unpaired surrogates as the replacement mark.
namespace Shown {

bool isControl(char16_t c);
QChar displayChar(char16_t c);
/// `text` as it is drawn, one for one, so that positions stay the same.
QString displayCopy(QStringView text);

} // namespace Shown

/// Widths of characters as the box draws them, asked of the font once per character, those
/// past the BMP (emoji) as well as the others.
class CharWidths
{
public:
    using Measure = std::function<qreal(char32_t)>;
    /// The distance between tab stops unless one is given, in pixels: Qt's own, as
    /// QTextOption has it.
    static constexpr qreal kTabStop = 80;
    /// How many widths of characters past the BMP are kept at most.
    static constexpr std::size_t kAstralKept = 1 << 16;

    CharWidths() = default;
    explicit CharWidths(Measure measure, qreal tabStop = kTabStop);
    /// The widths of the characters as shown (see Shown) in `font`.
    static CharWidths of(const QFont &font, qreal tabStop = kTabStop);

    qreal tabStop() const { return m_tabStop; }
    /// The advance of the character at `i` (a whole surrogate pair counts at its first
    /// half), which starts at `x` in its line; `units` gets its length in code units.
    qreal advance(QStringView text, qsizetype i, qreal x, int *units) const;

private:
    qreal bmp(char16_t c) const;
    qreal astral(char32_t c) const;

    Measure m_measure;
    qreal m_tabStop = kTabStop;
    std::vector<float> m_ascii;
    /// NaN until asked; shared by the copies, which all measure with the same font.
    std::shared_ptr<std::vector<float>> m_bmp;
    /// Those past the BMP as they are asked for, shared the same way: a text of emoji holds
    /// few of them, each many times.
    std::shared_ptr<std::unordered_map<char32_t, float>> m_astral;
};
