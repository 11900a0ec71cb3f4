// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QMenu>
#include <QString>

class Platform;
class Slots;

/// What the menu of slots shows and how its digit keys pick a slot.
namespace SlotMenuRules {

/// The longest name and preview an item shows, in characters; longer ones end in "…".
inline constexpr qsizetype kNameLength = 24;
inline constexpr qsizetype kPreviewLength = 40;

/// A slot's item: its number, its name and, for a slot in use, a preview of its text, as
/// "3  Name: preview". Name and preview are one line each, as the entry field previews a
/// text, shown as typed (an ampersand is no access key, a tab no column) and set apart from
/// the text around them, so that one written from right to left keeps the number first.
QString itemText(int slot, const QString &name, const QString &text);

/// Whether a slot's item can be chosen: an empty slot has nothing to copy.
bool itemEnabled(const QString &text);

/// Where the digits typed so far lead: `slot` is the slot they name (0: none), and `chosen`
/// says that no further digit can change it. A 1 waits for a second digit, since 10 to 15
/// begin with it; a digit that makes no slot with the one before starts anew.
struct Typed
{
    int slot = 0;
    bool chosen = false;
    bool operator==(const Typed &) const = default;
};
/// `waiting` is the slot of an unfinished number typed before (0 or 1); `digit` 0 to 9.
Typed afterDigit(int waiting, int digit);

} // namespace SlotMenuRules

/// The fifteen slots as a menu at the mouse pointer, above every window, for a key binding:
/// Up, Down and Enter, a digit or two, or a click choose a slot in use; Escape or a click
/// elsewhere closes it. It only chooses: the caller copies.
class SlotMenu final : public QMenu
{
    Q_OBJECT
public:
    SlotMenu(const Slots &model, Platform &platform);

    /// Opens at the pointer and waits until the menu has closed: the slot chosen, or 0.
    int choose();

    /// The objectName of a slot's item: "CopyMnu<n>".
    static QString itemName(int slot);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *item(int slot) const;
    void typeDigit(int digit);

    Platform &m_platform;
    int m_waiting = 0; ///< a 1 typed, waiting for a second digit
    int m_chosen = 0; ///< by its digits
};
