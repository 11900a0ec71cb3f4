// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "linelayouts.h"

#include "charwidths.h"

#include <QTextOption>

// Shapes single visual lines and keeps the results in a hash keyed by line number. layOut() is
// static and leaves the hash alone; its result enters through keep() and is looked up again with
// find(). follow() empties the hash when the numbering differs from the last one seen, while
// edited() carries the entries over a text change by shifting or erasing them.
LineLayouts::Line LineLayouts::layOut(const QString &source, qsizetype start, const Style &style,
                                      bool rightToLeft, const Preedit *preedit)
{
    Line laid;
    laid.start = start;
    laid.end = start + source.size();
    laid.layout = std::make_shared<QTextLayout>(Shown::displayCopy(source), style.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(style.tabStop);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    laid.layout->setTextOption(option);
    if (preedit) {
        laid.layout->setPreeditArea(preedit->at, preedit->text);
        QList<QTextLayout::FormatRange> formats = preedit->formats;
        // The ranges count from the start of the composition, the layout from the start of the
        // line: with the composition at 5, a range starting at 2 moves to 7.
        for (QTextLayout::FormatRange &range : formats)
            range.start += preedit->at;
        laid.layout->setFormats(formats);
    }
    laid.layout->setCacheEnabled(true);
    laid.layout->beginLayout();
    QTextLine textLine = laid.layout->createLine();
    textLine.setLineWidth(style.width);
    textLine.setPosition(QPointF(0, 0));
    laid.layout->endLayout();
    // Where control characters stand, to be shown inverted.
    for (qsizetype i = 0, n = source.size(); i < n;) {
        if (!Shown::isControl(source.at(i).unicode())) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < n && Shown::isControl(source.at(i).unicode()))
            ++i;
        // A run of neighbouring controls gets one rectangle. In right-to-left text the later
        // position has the smaller x, hence the minimum and the absolute difference below.
        const qreal x1 = textLine.cursorToX(int(from));
        const qreal x2 = textLine.cursorToX(int(i));
        laid.marks.append(QRectF(qMin(x1, x2), 0, qAbs(x2 - x1), style.lineHeight));
    }
    return laid;
}

void LineLayouts::follow(int numbering)
{
    if (m_numbering != numbering) {
        m_lines.clear();
        m_numbering = numbering;
    }
}

const LineLayouts::Line *LineLayouts::find(int line) const
{
    const auto found = m_lines.constFind(line);
    return found == m_lines.constEnd() ? nullptr : &*found;
}

const LineLayouts::Line &LineLayouts::keep(int line, Line laid)
{
    // The check comes before the insertion, so up to kKept + 1 lines can be held. Clearing or
    // inserting invalidates references and pointers handed out earlier by keep() and find().
    if (m_lines.size() > kKept)
        m_lines.clear();
    // emplace() moves the line in; insert() would copy it.
    return *m_lines.emplace(line, std::move(laid));
}

void LineLayouts::edited(int changedFrom, int unchanged, qsizetype delta)
{
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it.key() < changedFrom) {
            ++it;
        } else if (it.key() >= unchanged) {
            it->start += delta;
            it->end += delta;
            ++it;
        } else {
            it = m_lines.erase(it);
        }
    }
}
