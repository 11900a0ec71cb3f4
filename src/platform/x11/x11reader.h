// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <chrono>

class ReadProgress;

/// Reading the clipboard from the program that owns it, on an X connection of its own, so
/// that every wait is ours to bound: meant to run on a worker thread (see runTransfer()).
/// No step waits longer than `patience` for the owner, and every wait ends at once when the
/// transfer is cancelled. Memory stays bounded whatever the owner sends or announces: the
/// text by kClipboardCeiling, the list of targets by kTargetsCap, the announced size of an
/// incremental transfer is only a hint. Pictures are never requested. Throws ClipboardError.
namespace X11Reader {

/// The largest list of targets read, in bytes: sixteen thousand formats.
inline constexpr qsizetype kTargetsCap = 64 * 1024;

/// The selections read: the clipboard, the text selected last in any program (PRIMARY, which
/// a middle click pastes), and the data of a drag and drop under way.
enum class Selection { Clipboard, Primary, Drop };

/// The owner's text: "" when the selection has no owner or the owner offers no text. The
/// owner's name, where its window has one, goes to `transfer` first.
QString text(ReadProgress &progress, std::chrono::milliseconds patience,
             Selection selection = Selection::Clipboard);

/// Whether the owner lists a text target; only the list is asked for.
bool offersText(ReadProgress &progress, std::chrono::milliseconds patience);

} // namespace X11Reader
