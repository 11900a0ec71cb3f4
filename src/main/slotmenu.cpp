// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slotmenu.h"

#include "platform/platform.h"
#include "slots/slots.h"
#include "widgets/entryfield.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace SlotMenuRules {

namespace {

constexpr char16_t kEllipsis = u'\u2026';
/// Sets a text apart from its neighbours' direction (FIRST STRONG ISOLATE ... POP
/// DIRECTIONAL ISOLATE).
constexpr char16_t kIsolate = u'\u2068';
constexpr char16_t kEndIsolate = u'\u2069';
/// As wide as a digit: the numbers 1 to 9 line up with 10 to 15.
constexpr char16_t kFigureSpace = u'\u2007';

/// One line of at most `length` characters, as a menu item shows it as typed.
QString oneLine(const QString &text, qsizetype length)
{
    QString line = entryPreview(text);
    if (line.size() > length) {
        qsizetype cut = length - 1;
        // Never half of a surrogate pair.
        if (line.at(cut - 1).isHighSurrogate())
            --cut;
        line.truncate(cut);
        line += kEllipsis;
    }
    // A menu item's tab starts its shortcut's column, and an ampersand marks an access key.
    line.replace(u'\t', u' ');
    line.replace(u'&', u"&&"_qs);
    return kIsolate + line + kEndIsolate;
}

} // namespace

QString itemText(int slot, const QString &name, const QString &text)
{
    QString item = slot < 10 ? QString(kFigureSpace) : QString();
    item += QString::number(slot) + u"  "_qs + oneLine(name, kNameLength);
    if (itemEnabled(text))
        item += u": "_qs + oneLine(text, kPreviewLength);
    return item;
}

bool itemEnabled(const QString &text)
{
    return !text.isEmpty();
}

Typed afterDigit(int waiting, int digit)
{
    if (waiting == 1 && digit <= Slots::kCount - 10)
        return {10 + digit, true};
    if (digit == 1)
        return {1, false};
    if (digit >= 2)
        return {digit, true};
    return {};
}

} // namespace SlotMenuRules

SlotMenu::SlotMenu(const Slots &model, Platform &platform)
    : m_platform(platform)
{
    setObjectName(u"SlotMnu"_qs);
    // What screen readers call it, and its window on the X server (which would otherwise be
    // one more window called "Stashbay").
    setWindowTitle(tr("Copy an entry to the clipboard"));
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        const QString &text = model.text(slot);
        QAction *action = addAction(SlotMenuRules::itemText(slot, model.name(slot), text));
        action->setObjectName(itemName(slot));
        action->setEnabled(SlotMenuRules::itemEnabled(text));
        action->setData(slot);
    }
    m_platform.makeTopmost(this);
}

QString SlotMenu::itemName(int slot)
{
    return u"CopyMnu"_qs + QString::number(slot);
}

QAction *SlotMenu::item(int slot) const
{
    return actions().value(slot - 1);
}

int SlotMenu::choose()
{
    // The first slot in use is ready for Enter.
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        if (item(slot)->isEnabled()) {
            setActiveAction(item(slot));
            break;
        }
    }
    const QAction *chosen = exec(QCursor::pos());
    if (m_chosen)
        return m_chosen;
    return chosen ? chosen->data().toInt() : 0;
}

void SlotMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    // Opened from outside the program, which the user is not using: the keys must come here.
    m_platform.takeInput(this);
}

void SlotMenu::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        typeDigit(key - Qt::Key_0);
        return;
    }
    // Enter after a 1 chooses slot 1, highlighted by it; any other key ends the number.
    m_waiting = 0;
    QMenu::keyPressEvent(event);
}

void SlotMenu::typeDigit(int digit)
{
    const SlotMenuRules::Typed typed = SlotMenuRules::afterDigit(m_waiting, digit);
    m_waiting = typed.chosen ? 0 : typed.slot;
    if (typed.slot == 0)
        return;
    QAction *action = item(typed.slot);
    if (!action->isEnabled()) {
        // Nothing to copy there; Enter must not copy what was highlighted before.
        setActiveAction(nullptr);
        if (typed.chosen)
            QApplication::beep();
        return;
    }
    setActiveAction(action);
    if (typed.chosen) {
        m_chosen = typed.slot;
        close();
    }
}
