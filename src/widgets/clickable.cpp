// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "clickable.h"

#include "clicklabel.h"
#include "entryfield.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>

ClickHandler::ClickHandler(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

// A click that a modal window blocks is dropped, not kept for later; the key that asked for it is
// still used up.
void ClickHandler::click()
{
    if (!blockedByModal(m_widget))
        emit clicked();
}

bool ClickHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click clicks again
        // Each press decides anew, so a press of another button cancels a left one: after left
        // press, right press and left release, nothing is clicked.
        m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release comes to the widget that took the press even when the pointer has left it,
        // so the position is tested: letting go outside takes the click back.
        const bool click = m_pressed && mouse->button() == Qt::LeftButton
            && m_widget->rect().contains(mouse->position().toPoint());
        // Cleared before the signal, as a slot may run an event loop in which new presses arrive
        // here.
        m_pressed = false;
        if (click)
            emit clicked(); // a mouse click can only come while no modal window blocks it
        return true;
    }
    case QEvent::KeyPress:
        if (!isClickKey(static_cast<QKeyEvent *>(event)))
            return false;
        click();
        return true;
    default:
        return false;
    }
}

bool isClickKey(const QKeyEvent *event)
{
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void paintFocus(QWidget *widget)
{
    if (!widget->hasFocus())
        return;
    // This opens a painter of its own, so a caller must have ended its painter on the widget
    // first, and must still be in the paint event.
    QStylePainter painter(widget);
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.backgroundColor = widget->palette().color(widget->backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

bool blockedByModal(const QWidget *widget)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != widget->window();
}

namespace {

/// A screen reader's Press returns at once, as a button's does: the click may open a modal
/// window, whose event loop would otherwise hold the reader's call until it closes.
template<typename Clickable> void pressLater(Clickable *widget)
{
    // With the widget as context, the pending call is dropped if the widget is destroyed first, so
    // the captured pointer is not used after that.
    QTimer::singleShot(0, widget, [widget] { widget->clicks().click(); });
}

class ClickLabelAccessible final : public QAccessibleWidget
{
public:
    explicit ClickLabelAccessible(ClickLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Like any label, one with no name of its own is read by its caption.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            pressLater(label());
    }

private:
    ClickLabel *label() const { return static_cast<ClickLabel *>(widget()); }
};

/// A read-only text with a Press action: the field shows its preview, which is what a
/// screen reader reads, whole: one run of attributes, each character's place, the character
/// at a point. The whole text is read in the viewer that Press opens.
class EntryFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit EntryFieldAccessible(EntryField *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer goes out as void*, so it must be cast to the text base first: with two
        // bases, that part of the object has an address of its own.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            pressLater(field());
    }

    // QAccessibleTextInterface, read-only; words, lines and sentences at an offset are Qt's
    // own, found in text().
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override
    {
        const QString &preview = field()->text();
        const int count = int(preview.size());
        if (end < 0 || end > count)
            end = count;
        start = qBound(0, start, end);
        return preview.mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect rect = field()->characterRect(offset);
        return rect.isNull() ? rect : QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return int(field()->characterAt(field()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *start, int *end) const override
    {
        // The field has no formatting: its whole text is one run without attributes.
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    EntryField *field() const { return static_cast<EntryField *>(widget()); }
};

// Qt asks with the name of the object's class and then of its base classes, so a match means that
// the cast holds. Null leaves the object to other factories.
QAccessibleInterface *clickFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String(EntryField::staticMetaObject.className()))
        return new EntryFieldAccessible(static_cast<EntryField *>(object));
    if (key == QLatin1String(ClickLabel::staticMetaObject.className()))
        return new ClickLabelAccessible(static_cast<ClickLabel *>(object));
    return nullptr;
}

} // namespace

void installClickAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(clickFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
