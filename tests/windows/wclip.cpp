// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Another Windows program at the clipboard, for the tests and benchmarks under Wine: sets and
// reads CF_UNICODETEXT exactly, holds the clipboard open, and watches it change. Plain Win32,
// so that what it reports is what any Windows program sees.
//
//   wclip set FILE [utf8]   puts FILE's text (UTF-16LE, or UTF-8 when told) on the clipboard
//                           as one CF_UNICODETEXT block: the text and one NUL after it
//   wclip get FILE          writes the whole CF_UNICODETEXT block, terminator and all, to FILE
//                           as UTF-16LE; exits 2 when the clipboard holds no text
//   wclip hold              opens the clipboard, prints "held", keeps it open until a line (or
//                           the end) arrives on standard input, then prints "released"
//   wclip watch             prints "ready", then "changed" as soon as another program has
//                           changed the clipboard and put a text on it, and exits
//   wclip relay             for each line on standard input, reads the clipboard's text and
//                           puts the same text back, as a program that stores and copies it
//                           does, then prints "done"
//   wclip sequence          prints the clipboard's sequence number
//   wclip windows           prints each visible top-level window of other programs, a line
//                           each: its window rectangle (left top right bottom), its client
//                           area's width and height, 1 when it is topmost, its style and
//                           extended style (GWL_STYLE, GWL_EXSTYLE) in hex, and its title
//   wclip workarea          prints the work area as SPI_GETWORKAREA gives it: left top right
//                           bottom, in pixels

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "wclip: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool readFile(const char *path, std::string &bytes)
{
    FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return true;
}

bool writeFile(const char *path, const void *data, size_t size)
{
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

/// UTF-8 to UTF-16 by the system's own conversion; NUL and every other code point kept.
bool fromUtf8(const std::string &bytes, std::wstring &text)
{
    if (bytes.empty())
        return true;
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                          int(bytes.size()), nullptr, 0);
    if (units <= 0)
        return false;
    text.resize(size_t(units));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                               text.data(), units)
        == units;
}

/// Puts `units` code units and a terminating NUL on the clipboard as CF_UNICODETEXT.
bool putText(const wchar_t *text, size_t units)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    if (!block)
        return false;
    auto *data = static_cast<wchar_t *>(GlobalLock(block));
    std::memcpy(data, text, units * sizeof(wchar_t));
    data[units] = L'\0';
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return false;
    }
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    if (!set)
        GlobalFree(block);
    return set;
}

/// The whole CF_UNICODETEXT block; false when the clipboard cannot be opened or has no text.
bool takeBlock(std::vector<wchar_t> &block)
{
    if (!OpenClipboard(nullptr))
        return false;
    bool found = false;
    if (HANDLE handle = GetClipboardData(CF_UNICODETEXT)) {
        const auto *data = static_cast<const wchar_t *>(GlobalLock(handle));
        if (data) {
            block.assign(data, data + GlobalSize(handle) / sizeof(wchar_t));
            GlobalUnlock(handle);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

int set(const char *path, bool utf8)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return fail("reading the file");
    std::wstring text;
    if (utf8) {
        if (!fromUtf8(bytes, text))
            return fail("MultiByteToWideChar");
    } else {
        text.assign(reinterpret_cast<const wchar_t *>(bytes.data()), bytes.size() / 2);
    }
    return putText(text.data(), text.size()) ? 0 : fail("setting the clipboard");
}

int get(const char *path)
{
    std::vector<wchar_t> block;
    if (!takeBlock(block))
        return 2;
    return writeFile(path, block.data(), block.size() * sizeof(wchar_t)) ? 0
                                                                         : fail("writing the file");
}

bool waitForLine()
{
    char line[256];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

int hold()
{
    // Opened for a window, as programs do: Wine lets a second OpenClipboard(nullptr) through
    // while the clipboard is open for no window.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window || !OpenClipboard(window))
        return fail("OpenClipboard");
    say("held");
    waitForLine();
    CloseClipboard();
    say("released");
    return 0;
}

int watch()
{
    const DWORD before = GetClipboardSequenceNumber();
    say("ready");
    // Asked without opening the clipboard, which the program that changes it needs.
    while (GetClipboardSequenceNumber() == before || !IsClipboardFormatAvailable(CF_UNICODETEXT))
        Sleep(1);
    say("changed");
    return 0;
}

int relay()
{
    while (waitForLine()) {
        std::vector<wchar_t> block;
        if (!takeBlock(block))
            return fail("reading the clipboard");
        // The text ends at its first NUL, as every Windows program reads it.
        const size_t units = wcsnlen(block.data(), block.size());
        if (!putText(block.data(), units))
            return fail("setting the clipboard");
        say("done");
    }
    return 0;
}

BOOL CALLBACK printWindow(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!IsWindowVisible(window) || process == GetCurrentProcessId())
        return TRUE;
    RECT outer {}, client {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    wchar_t title[256] {};
    GetWindowTextW(window, title, 256);
    char utf8[1024] {};
    WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
    const auto style = static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE));
    const auto exStyle = static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE));
    const bool topmost = (exStyle & WS_EX_TOPMOST) != 0;
    std::printf("%ld %ld %ld %ld %ld %ld %d %08lx %08lx %s\n", outer.left, outer.top, outer.right,
                outer.bottom, client.right, client.bottom, topmost ? 1 : 0, style, exStyle, utf8);
    return TRUE;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "utf8") == 0)))
        return set(argv[2], argc == 4);
    if (command == "get" && argc == 3)
        return get(argv[2]);
    if (command == "hold" && argc == 2)
        return hold();
    if (command == "watch" && argc == 2)
        return watch();
    if (command == "relay" && argc == 2)
        return relay();
    if (command == "sequence" && argc == 2) {
        std::printf("%lu\n", GetClipboardSequenceNumber());
        return 0;
    }
    if (command == "windows" && argc == 2) {
        EnumWindows(printWindow, 0);
        std::fflush(stdout);
        return 0;
    }
    if (command == "workarea" && argc == 2) {
        RECT area {};
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
            return fail("SystemParametersInfoA");
        std::printf("%ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: wclip set FILE [utf8] | get FILE | hold | watch | relay | "
                 "sequence | workarea\n");
    return 64;
}
