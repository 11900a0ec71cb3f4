// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "clipboard.h"

#include <QCoreApplication>

#include <new>

namespace {

// Turns an exception caught around a clipboard operation into the sentence the user reads. The
// exception's type decides first, then the kind a ClipboardError carries. What has no sentence of
// its own here gets the caller's message.
QString tr(const char *text)
{
    return QCoreApplication::translate("Clipboard", text);
}

} // namespace

QString notEnoughMemoryText()
{
    return tr("There is not enough memory for this text.");
}

QString clipboardFailureText(const std::exception &error, const QString &failed)
{
    // Tested apart because std::bad_alloc is no ClipboardError; it shares its text with the
    // OutOfMemory kind.
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return notEnoughMemoryText();
    const auto *clipboard = dynamic_cast<const ClipboardError *>(&error);
    // The cast gives null for other exceptions, a std::runtime_error for one, which then count as
    // Failed and reach the final return. Without a default label, compilers can warn when a new
    // kind has no case.
    switch (clipboard ? clipboard->kind() : ClipboardError::Failed) {
    case ClipboardError::Failed:
        break;
    case ClipboardError::NotAnswering:
        return tr("The program that holds the clipboard stopped answering. Try again when it "
                  "responds.");
    case ClipboardError::TooLarge:
        return tr("The text on the clipboard is larger than 256 MB, more than Stashbay keeps.");
    case ClipboardError::TooManyFormats:
        return tr("The program that holds the clipboard offers more formats than Stashbay "
                  "reads (a list of over 64 KB).");
    case ClipboardError::NotText:
        return tr("The program that holds the clipboard sent data that is not text.");
    case ClipboardError::OutOfMemory:
        return notEnoughMemoryText();
    case ClipboardError::Cancelled:
        return tr("Reading the clipboard was cancelled.");
    case ClipboardError::StillHeld:
        return tr("The clipboard is still held by a program that stopped answering. Try again "
                  "when it responds.");
    }
    return failed;
}
