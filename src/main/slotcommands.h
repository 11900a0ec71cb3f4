// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class Platform;
class QWidget;
class Slots;

/// The operations on a slot that reach the clipboard, in one place for everything that asks
/// for them: the numbered buttons and the copy buttons of the main window, the overwrite
/// confirmation's Yes, and the commands from outside the program.
class SlotCommands
{
    Q_DECLARE_TR_FUNCTIONS(SlotCommands)

public:
    /// Hears of a failure as soon as it has happened, with the message that tells the user
    /// why: before that message shows, since it waits for the user's OK.
    using Failing = std::function<void(const QString &why)>;

    /// What became of a store: the slot took the clipboard's text, kept its own (the
    /// replacement was not confirmed), or the clipboard failed (and the user was told).
    enum class StoreResult { Stored, Kept, Failed };

    /// The confirmation a store opens over a slot in use has `dialogParent` as its parent.
    SlotCommands(Slots &model, Platform &platform, QWidget &dialogParent);

    /// The numbered button: an empty slot takes the clipboard's text at once; a slot in use
    /// asks first, in the overwrite confirmation, whose Yes is `replace()`.
    StoreResult store(int slot, const Failing &failing = {});
    /// The confirmation's Yes: the slot takes the clipboard's text, named "Untitled" again.
    /// Where the clipboard cannot be read or its text not kept, the slot keeps its text and
    /// name and the user is told why; false then.
    bool replace(int slot, const Failing &failing = {});
    /// A text given from outside the program (a command's standard input) goes into the slot
    /// by the rules of a store: a slot in use takes it once the user has confirmed, unless
    /// `replace` says it is to be replaced without asking; the slot is named "Untitled" again.
    StoreResult put(int slot, const QString &text, bool replace);
    /// The copy button: the slot's text, trimmed of spaces, goes to the clipboard. False when
    /// the clipboard could not be written (and the user was told); no slot changes.
    bool copy(int slot, const Failing &failing = {});

private:
    /// Reads the clipboard into `slot`; `failed` is the message of a clipboard that fails.
    bool fromClipboard(int slot, const QString &failed, const Failing &failing);
    /// A failure: `failing` hears of it, then the user, in an "Error!" message.
    void tell(const QString &why, const Failing &failing);

    Slots &m_slots;
    Platform &m_platform;
    QWidget &m_dialogParent;
};
