#include "winclipboard.h"

#include "win32.h"

#include <string>

namespace {

void throwIfFailed(const Win32::ClipboardResult &result)
{
    if (!result)
        throw ClipboardError(std::string(result.call) + " failed with error "
                             + std::to_string(result.error));
}

} // namespace

QString WinClipboard::text()
{
    std::u16string text;
    throwIfFailed(Win32::clipboardText(text));
    // Never null: callers compare against "".
    return text.empty() ? QString(u""_qs) : QString::fromStdU16String(text);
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
