// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <functional>

class Platform;
class Slots;

/// Storing the clipboard's text in a slot, as a numbered button does for an empty slot and
/// the confirmation's Yes for one in use.
namespace SlotStore {

/// Hears of a failure as soon as it has happened, with the message that tells the user why:
/// before that message shows, since it waits for the user's OK.
using Failing = std::function<void(const QString &why)>;

/// Tells the user why something failed, in an "Error!" message with the exclamation mark;
/// `failing` hears of it first.
void tell(Platform &platform, const QString &why, const Failing &failing = {});

/// Stores the clipboard's text in `slot`, named "Untitled" again. Where the clipboard cannot
/// be read or its text not kept (too large for memory), the slot keeps its text and name and
/// the user is told why, `failed` saying what failed; false then.
bool fromClipboard(Slots &model, Platform &platform, int slot, const QString &failed,
                   const Failing &failing = {});

} // namespace SlotStore
