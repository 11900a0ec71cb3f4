// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "clicklabel.h"

#include "clickable.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_click(new ClickHandler(this))
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);
    installClickAccessibility();
}

// QLabel makes the text document of a label that takes the focus when it is polished, as
// the window is first shown; this label draws, measures and reads its text without one.
bool ClickLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        return QFrame::event(event);
    return QLabel::event(event);
}

// As QLabel draws a plain text: in the contents less the margin and indent, aligned, wrapped
// where the label wraps, in the label's palette.
void ClickLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const Qt::LayoutDirection direction
        = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    int inset = indent();
    if (inset < 0 && frameWidth() > 0)
        inset = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (inset > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + inset);
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - inset);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + inset);
        else if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - inset);
    }
    int flags = int(align)
        | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(),
                          foregroundRole());
    painter.end();
    paintFocus(this);
}

// QLabel's own focus handling would make the text document that this label does without.
void ClickLabel::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
}

void ClickLabel::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
}
