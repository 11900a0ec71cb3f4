#include "entryfield.h"

#include "clickable.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr qsizetype kPreviewLength = 160;
constexpr char16_t kLineBreakMark = u'\u21b5';

} // namespace

QString entryPreview(const QString &text)
{
    QString preview;
    preview.reserve(kPreviewLength);
    for (qsizetype i = 0; i < text.size() && preview.size() < kPreviewLength; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            preview += kLineBreakMark;
        } else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            preview += kLineBreakMark;
        } else if (c.unicode() < 0x20 && c != u'\t') {
            preview += QChar(0x2400 + c.unicode());
        } else if (c.unicode() == 0x7f) {
            preview += QChar(0x2421);
        } else {
            preview += c;
        }
    }
    // Never end on half of a surrogate pair.
    if (!preview.isEmpty() && preview.back().isHighSurrogate())
        preview.chop(1);
    return preview;
}

EntryField::EntryField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette pal = palette();
    pal.setBrush(QPalette::Base, pal.button());
    setPalette(pal);
    installClickAccessibility();
}

void EntryField::click()
{
    if (!blockedByModal(this))
        emit clicked();
}

void EntryField::keyPressEvent(QKeyEvent *event)
{
    if (isClickKey(event))
        click();
    else
        event->ignore(); // Tab moves on; nothing else applies to a field nobody edits
}

// With no frame, the selected preview is what shows the keyboard focus.
void EntryField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

// An empty field has nothing to select, so the focus also shows as the style's frame.
void EntryField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    paintFocus(this);
}

void EntryField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    deselect();
}

void EntryField::setPreview(const QString &text)
{
    setText(entryPreview(text));
    setCursorPosition(0);
}

void EntryField::setName(const QString &name)
{
    setToolTip(name);
    setAccessibleDescription(name);
}

bool EntryField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // QToolTip takes text that looks like markup as rich text; a name is shown as typed.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString html
            = u"<p style='white-space:pre'>"_qs + toolTip().toHtmlEscaped() + u"</p>"_qs;
        QToolTip::showText(help->globalPos(), html, this, {}, toolTipDuration());
        return true;
    }
    return QLineEdit::event(event);
}

// A click opens the slot; the field never selects or drags its preview.
void EntryField::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void EntryField::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, this))
        emit clicked();
}

void EntryField::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void EntryField::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
