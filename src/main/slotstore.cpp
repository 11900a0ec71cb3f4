// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slotstore.h"

#include "platform/clipboard.h"
#include "platform/platform.h"
#include "slots/slots.h"

#include <QCoreApplication>

#include <exception>

namespace SlotStore {

// Stores the clipboard's text in a slot and turns a std::exception thrown on the way into a
// message box and a false result.
void tell(Platform &platform, const QString &why, const Failing &failing)
{
    if (failing)
        failing(why);
    platform.msgBox(why, MsgStyle::Exclamation, QCoreApplication::translate("SlotStore", "Error!"));
}

bool fromClipboard(Slots &model, Platform &platform, int slot, const QString &failed,
                   const Failing &failing)
{
    try {
        // The argument is evaluated first, so a read that throws never reaches store() and the
        // slot stays untouched.
        model.store(slot, platform.clipboard().compactText());
        return true;
    } catch (const std::exception &error) {
        tell(platform, clipboardFailureText(error, failed), failing);
        return false;
    }
}

} // namespace SlotStore
