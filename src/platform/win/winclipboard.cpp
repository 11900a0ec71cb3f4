// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "winclipboard.h"

#include "win32.h"

#include <new>
#include <string>

static_assert(Win32::kMaxTextUnits == size_t(kClipboardCeiling), "one ceiling everywhere");

namespace {

void throwIfFailed(const Win32::ClipboardResult &result)
{
    using Result = Win32::ClipboardResult;
    if (result)
        return;
    const ClipboardError::Kind kind = result.problem == Result::TooLarge ? ClipboardError::TooLarge
        : result.problem == Result::OutOfMemory ? ClipboardError::OutOfMemory
                                                : ClipboardError::Failed;
    throw ClipboardError(
        std::string(result.call) + " failed with error " + std::to_string(result.error), kind);
}

} // namespace

QString WinClipboard::text()
{
    try {
        std::u16string text;
        throwIfFailed(Win32::clipboardText(text));
        // Never null: callers compare against "".
        return text.empty() ? QString(u""_qs) : QString::fromStdU16String(text);
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

bool WinClipboard::hasText()
{
    return Win32::clipboardHasText();
}

void WinClipboard::clear()
{
    throwIfFailed(Win32::clearClipboard());
}

void WinClipboard::setText(const QString &text)
{
    throwIfFailed(Win32::setClipboardText(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size())));
}
