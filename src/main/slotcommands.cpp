// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slotcommands.h"

#include "frmwarn1.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "slots/slots.h"

#include <exception>

SlotCommands::SlotCommands(Slots &model, Platform &platform, QWidget &dialogParent)
    : m_slots(model)
    , m_platform(platform)
    , m_dialogParent(dialogParent)
{
}

SlotCommands::StoreResult SlotCommands::store(int slot, const Failing &failing)
{
    const QString failed = tr("Error accessing clipboard. Please retry.");
    // An empty slot has nothing to lose, so no dialog opens, and a clipboard that fails here gives
    // Failed at once.
    if (m_slots.isEmpty(slot))
        return fromClipboard(slot, failed, failing) ? StoreResult::Stored : StoreResult::Failed;
    try {
        FrmWarn1 confirm(m_slots, m_platform, slot, &m_dialogParent);
        // When exec() returns Accepted, the dialog's Yes has already stored the text through
        // replace(), so only the outcome is mapped here. A Yes whose clipboard read fails leaves
        // the dialog open; a later Abort then gives Kept, not Failed.
        return confirm.exec() == QDialog::Accepted ? StoreResult::Stored : StoreResult::Kept;
    } catch (const std::exception &error) {
        // A dialog that cannot be made: the slot keeps its text and name.
        tell(clipboardFailureText(error, failed), failing);
        return StoreResult::Failed;
    }
}

SlotCommands::StoreResult SlotCommands::put(int slot, const QString &text, bool replace)
{
    if (replace || m_slots.isEmpty(slot)) {
        m_slots.store(slot, text);
        return StoreResult::Stored;
    }
    // The text travels with the dialog, whose Yes stores it directly instead of reading the
    // clipboard.
    FrmWarn1 confirm(m_slots, m_platform, slot, &m_dialogParent, text);
    return confirm.exec() == QDialog::Accepted ? StoreResult::Stored : StoreResult::Kept;
}

bool SlotCommands::replace(int slot, const Failing &failing)
{
    // The confirmation calls this after the user's Yes, so the slot is overwritten without testing
    // whether it is empty.
    return fromClipboard(slot, tr("Error to copying to clipboard. Please try again."), failing);
}

bool SlotCommands::copy(int slot, const Failing &failing)
{
    try {
        m_platform.clipboard().clearAndSetCompact(m_slots.kept(slot).trimmedSpaces());
        return true;
    } catch (const std::exception &error) {
        // Another program holds the clipboard, or memory ran out; no slot has changed.
        tell(clipboardFailureText(
                 error,
                 tr("Entry #%1 could not be copied to the clipboard. Please try again.").arg(slot)),
             failing);
        return false;
    }
}

bool SlotCommands::fromClipboard(int slot, const QString &failed, const Failing &failing)
{
    try {
        // The clipboard is read before store() is entered, so a read that throws leaves the slot
        // as it was.
        m_slots.store(slot, m_platform.clipboard().compactText());
        return true;
    } catch (const std::exception &error) {
        tell(clipboardFailureText(error, failed), failing);
        return false;
    }
}

void SlotCommands::tell(const QString &why, const Failing &failing)
{
    // Callers may leave the callback out, and an empty std::function throws when called.
    if (failing)
        failing(why);
    m_platform.msgBox(why, MsgStyle::Exclamation, tr("Error!"));
}
