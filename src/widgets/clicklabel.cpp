#include "clicklabel.h"

#include "clickable.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFocusPolicy(Qt::TabFocus);
    installClickAccessibility();
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    paintFocus(this);
}

void ClickLabel::click()
{
    if (!blockedByModal(this))
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    if (isClickKey(event))
        click();
    else
        QLabel::keyPressEvent(event);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, this))
        emit clicked();
}
