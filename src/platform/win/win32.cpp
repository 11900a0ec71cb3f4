// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "win32.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string_view>

namespace Win32 {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "CF_UNICODETEXT is UTF-16");

/// The error of the call that just failed; taken before any other call can change it.
ClipboardResult failed(const char *call,
                       ClipboardResult::Problem problem = ClipboardResult::CallFailed)
{
    return {false, call, GetLastError(), problem};
}

/// A message-only window that owns what the program puts on the clipboard: with no owner,
/// EmptyClipboard leaves the clipboard without one and SetClipboardData may then fail.
HWND clipboardOwner()
{
    static const HWND owner = [] {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"StashbayClipboardOwner";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    }();
    return owner;
}

/// Keeps the clipboard open for one operation; a single attempt, never retried.
class OpenClipboardScope
{
public:
    OpenClipboardScope()
        : m_open(OpenClipboard(clipboardOwner()) != 0)
    {
    }
    ~OpenClipboardScope()
    {
        if (m_open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope &) = delete;
    OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;

    bool isOpen() const { return m_open; }

private:
    bool m_open;
};

/// EmptyClipboard on the open clipboard, once its owner has shown that it answers: a message
/// that asks nothing of it, for at most kOwnerAnswerMs. The program's own window answers on
/// this thread and is not asked.
ClipboardResult emptyClipboard()
{
    HWND owner = GetClipboardOwner();
    DWORD process = 0;
    if (owner && GetWindowThreadProcessId(owner, &process) && process != GetCurrentProcessId()) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kOwnerAnswerMs, &answer)
            && IsWindow(owner))
            return failed("SendMessageTimeoutW", ClipboardResult::NotAnswering);
    }
    if (!EmptyClipboard())
        return failed("EmptyClipboard");
    return {};
}

} // namespace

ClipboardResult clipboardText(const TextRoom &room, std::size_t maxUnits)
{
    OpenClipboardScope clipboard;
    if (!clipboard.isOpen())
        return failed("OpenClipboard");
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return {};
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (!block)
        return failed("GetClipboardData");
    // A block from another program need not be terminated: read no further than it reaches.
    const size_t units = GlobalSize(block) / sizeof(wchar_t);
    if (units > maxUnits + 1)
        return {false, "GlobalSize", 0, ClipboardResult::TooLarge};
    const auto *data = static_cast<const wchar_t *>(GlobalLock(block));
    if (!data)
        return failed("GlobalLock");
    ClipboardResult result;
    const size_t length = wcsnlen(data, units);
    if (char16_t *into = room(length))
        std::memcpy(into, data, length * sizeof(wchar_t));
    else
        result = {false, "GlobalLock", ERROR_NOT_ENOUGH_MEMORY, ClipboardResult::OutOfMemory};
    GlobalUnlock(block);
    return result;
}

void prepareClipboard()
{
    clipboardOwner();
}

std::u16string clipboardOwnerName()
{
    DWORD id = 0;
    HWND owner = GetClipboardOwner();
    if (!owner || !GetWindowThreadProcessId(owner, &id))
        return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return {};
    wchar_t path[MAX_PATH] {};
    DWORD size = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
    CloseHandle(process);
    if (!named)
        return {};
    const std::wstring_view full(path, size);
    const size_t slash = full.find_last_of(L"\\/");
    const std::wstring_view name = slash == full.npos ? full : full.substr(slash + 1);
    return std::u16string(reinterpret_cast<const char16_t *>(name.data()), name.size());
}

bool clipboardHasText()
{
    return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
}

ClipboardResult clearClipboard()
{
    OpenClipboardScope clipboard;
    if (!clipboard.isOpen())
        return failed("OpenClipboard");
    return emptyClipboard();
}

ClipboardResult setClipboardText(std::size_t units, const TextFill &fill)
{
    // The block is filled before the clipboard is opened, so that it stays open briefly.
    if (units >= (std::numeric_limits<size_t>::max() / sizeof(char16_t)) - 1)
        return {false, "GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, ClipboardResult::OutOfMemory};
    const size_t bytes = (units + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return failed("GlobalAlloc", ClipboardResult::OutOfMemory);
    auto *data = static_cast<char16_t *>(GlobalLock(block));
    if (!data) {
        const ClipboardResult result = failed("GlobalLock");
        GlobalFree(block);
        return result;
    }
    fill(data);
    data[units] = u'\0';
    GlobalUnlock(block);

    OpenClipboardScope clipboard;
    ClipboardResult result = clipboard.isOpen() ? emptyClipboard() : failed("OpenClipboard");
    if (result && !SetClipboardData(CF_UNICODETEXT, block))
        result = failed("SetClipboardData");
    // Once SetClipboardData has taken the block, the system owns it.
    if (!result)
        GlobalFree(block);
    return result;
}

bool setTopmost(void *window)
{
    return SetWindowPos(static_cast<HWND>(window), HWND_TOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE)
        != 0;
}

void *foregroundWindow()
{
    return GetForegroundWindow();
}

bool foregroundIsOurs()
{
    const HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    return !foreground
        || (GetWindowThreadProcessId(foreground, &process) != 0
            && process == GetCurrentProcessId());
}

bool setForeground(void *window)
{
    return SetForegroundWindow(static_cast<HWND>(window)) != 0;
}

bool frameMargins(void *window, Rect &margins)
{
    const auto handle = static_cast<HWND>(window);
    RECT outer {}, client {};
    if (!GetWindowRect(handle, &outer) || !GetClientRect(handle, &client))
        return false;
    POINT topLeft {client.left, client.top}, bottomRight {client.right, client.bottom};
    if (!ClientToScreen(handle, &topLeft) || !ClientToScreen(handle, &bottomRight))
        return false;
    margins = {topLeft.x - outer.left, topLeft.y - outer.top, outer.right - bottomRight.x,
               outer.bottom - bottomRight.y};
    return margins.left >= 0 && margins.top >= 0 && margins.right >= 0 && margins.bottom >= 0;
}

bool workArea(Rect &area)
{
    RECT rect {};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0))
        return false;
    area = {rect.left, rect.top, rect.right, rect.bottom};
    return true;
}

} // namespace Win32
