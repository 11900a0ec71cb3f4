// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// A Windows program that owns the clipboard badly, for the tests under Wine. It takes the
// clipboard for a window of its own, prints "ready", and then behaves as told until a line
// (or the end) arrives on standard input, when it ends at once:
//
//   wowner never       offers CF_UNICODETEXT to be rendered when asked, and never answers
//                      WM_RENDERFORMAT: its window's thread stops there
//   wowner late MS     offers it the same way, and renders "late text" MS milliseconds after
//                      it is asked
//   wowner huge        renders 1 GiB of text (512 Mi code units) when asked
//   wowner silent      answers WM_RENDERFORMAT at once, without rendering anything
//   wowner bitmap      puts a small picture on the clipboard (CF_DIB), and no text
//
// Each time it is asked to render it prints "asked". Plain Win32, as any program.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_mode;
DWORD g_lateMs = 0;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

/// Puts `units` code units of `fill` and a NUL in a block for the clipboard.
HGLOBAL textBlock(size_t units, wchar_t fill, const wchar_t *text = nullptr)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    if (!block)
        return nullptr;
    auto *data = static_cast<wchar_t *>(GlobalLock(block));
    for (size_t i = 0; i < units; ++i)
        data[i] = text ? text[i] : fill;
    data[units] = L'\0';
    GlobalUnlock(block);
    return block;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_RENDERFORMAT)
        return DefWindowProcW(window, message, wParam, lParam);
    say("asked");
    if (g_mode == "never") {
        Sleep(INFINITE);
    } else if (g_mode == "late") {
        Sleep(g_lateMs);
        SetClipboardData(CF_UNICODETEXT, textBlock(9, 0, L"late text"));
        say("rendered");
    } else if (g_mode == "huge") {
        if (!SetClipboardData(CF_UNICODETEXT, textBlock(size_t(512) << 20, L'x')))
            say("not rendered");
        else
            say("rendered");
    }
    return 0;
}

DWORD WINAPI endOnInput(void *)
{
    char line[64];
    std::fgets(line, sizeof line, stdin);
    ExitProcess(0);
}

int fail(const char *what)
{
    std::fprintf(stderr, "wowner: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    g_mode = argc > 1 ? argv[1] : "";
    if (g_mode == "late" && argc == 3)
        g_lateMs = DWORD(std::strtoul(argv[2], nullptr, 10));
    else if (argc != 2
             || (g_mode != "never" && g_mode != "huge" && g_mode != "silent"
                 && g_mode != "bitmap")) {
        std::fprintf(stderr, "usage: wowner never | late MS | huge | silent | bitmap\n");
        return 64;
    }

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StashbayTestOwner";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window || !OpenClipboard(window))
        return fail("OpenClipboard");
    bool set = EmptyClipboard();
    if (g_mode == "bitmap") {
        // A 1 x 1 picture of 32 bits a pixel, as a program that copies an image puts it.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + 4);
        auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(block));
        std::memset(header, 0, sizeof(BITMAPINFOHEADER) + 4);
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = header->biHeight = 1;
        header->biPlanes = 1;
        header->biBitCount = 32;
        header->biCompression = BI_RGB;
        GlobalUnlock(block);
        set = set && SetClipboardData(CF_DIB, block);
    } else {
        // Delayed rendering: the text is made only when a program asks for it.
        SetClipboardData(CF_UNICODETEXT, nullptr);
        set = set && IsClipboardFormatAvailable(CF_UNICODETEXT);
    }
    CloseClipboard();
    if (!set)
        return fail("SetClipboardData");
    CreateThread(nullptr, 0, endOnInput, nullptr, 0, nullptr);
    say("ready");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
