// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Tests of the user32 layer, built with mingw and run under wine (tools/test-win32).
// Usage: tst_win32.exe [WIDTHxHEIGHT of the screen]; the program runs itself with
// --hold-clipboard to be the other process that keeps the clipboard open.

#include "win32.h"

#include "plaintest.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PlainTest::check;

/// What any other Windows program reads: the CF_UNICODETEXT block's whole contents.
std::u16string rawClipboardBlock()
{
    // An empty result means the clipboard has no text format; "<not open>" marks a failed open, so
    // that it cannot pass for an empty clipboard.
    std::u16string raw;
    if (!OpenClipboard(nullptr))
        return u"<not open>";
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        const auto *data = static_cast<const char16_t *>(GlobalLock(block));
        // GlobalSize counts bytes, so it is halved to code units. The size comes from the block
        // and not from a terminator: "hung" in a 10-byte block gives 5 units, the last one the
        // NUL.
        raw.assign(data, GlobalSize(block) / sizeof(char16_t));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return raw;
}

/// Puts a block of `bytes` bytes in `format` on the clipboard, as another program would.
void putRawBlock(UINT format, const void *bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    OpenClipboard(nullptr);
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block, so it is neither freed nor touched
    // here afterwards.
    SetClipboardData(format, block);
    CloseClipboard();
}

// Builds a text of exactly `units` code units from lines of 78 letters and a break. With CR LF a
// line takes 80 units, so 10 Mi units are 131072 whole lines. Other lengths run over by less than
// a line, which the reserve leaves room for, and the last line is cut.
std::u16string lines(size_t units, std::u16string_view lineBreak)
{
    std::u16string text;
    text.reserve(units + 100);
    while (text.size() < units) {
        for (int i = 0; i < 78; ++i)
            text += char16_t(u'a' + (text.size() + i) % 26);
        text += lineBreak;
    }
    text.resize(units);
    return text;
}

void testRoundTrips()
{
    struct Case
    {
        const char *name;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"empty text", u""},
        {"CR LF, lone CR, lone LF", u"a\r\nb\rc\nd\r\n"},
        {"spaces and tabs at both ends", u"  \t x \t  "},
        {"characters beyond the BMP", u"\U0001F4CB clip \u00e9\u4e2d\u00a0\u2029"},
        {"10 MB of CR LF lines", lines(10 * 1024 * 1024, u"\r\n")},
        {"10 MB as one line", std::u16string(10 * 1024 * 1024, u'x')},
    };
    for (const Case &c : cases) {
        const std::string name = std::string("round trip, ") + c.name;
        check(bool(Win32::setClipboardText(c.text)), name + ": set succeeds");
        // The comparison covers the block's length too: a block larger than the text and one
        // terminator would add units and fail.
        std::u16string expectedRaw = c.text + u'\0';
        check(rawClipboardBlock() == expectedRaw,
              name + ": other programs read the text and its terminator");
        // Starts with other content, so that a read which leaves its output alone is noticed,
        // above all in the case of the empty text.
        std::u16string back = u"stale";
        check(bool(Win32::clipboardText(back)) && back == c.text, name + ": read back unchanged");
    }
}

void testNul()
{
    // The length is given because a string built from the pointer alone would end at the NUL: 6
    // letters, the NUL and 5 letters make 12.
    const std::u16string text(u"before\0after", 12);
    check(bool(Win32::setClipboardText(text)), "NUL inside: set succeeds");
    check(rawClipboardBlock() == text + u'\0', "NUL inside: the whole text is in the block");
    std::u16string back;
    check(Win32::clipboardText(back) && back == u"before",
          "NUL inside: the text ends at the NUL, as every program reads it");
}

void testForeignBlocks()
{
    // A block without a terminator must not be read past its end. Wine terminates such a
    // block itself by dropping its last character; Windows hands it over as it is.
    const char16_t unterminated[] = {u'a', u'b', u'c', u'd'};
    putRawBlock(CF_UNICODETEXT, unterminated, sizeof unterminated);
    std::u16string back;
    const bool read = bool(Win32::clipboardText(back));
    // The text for the failure message: anything outside printable ASCII becomes '?', so that
    // units read from past the end can be printed.
    std::string got;
    for (char16_t c : back)
        got += c < 128 && c >= 32 ? char(c) : '?';
    check(read && (back == u"abcd" || back == u"abc"),
          "unterminated block: read up to its end and no further (got \"" + got + "\")");

    // sizeof counts the terminator as well, 14 bytes here, so this block is a properly ended
    // CF_TEXT.
    const char ansi[] = "old program\r\n";
    putRawBlock(CF_TEXT, ansi, sizeof ansi);
    check(Win32::clipboardText(back) && back == u"old program\r\n",
          "CF_TEXT alone: read through the system's conversion");

    // A registered format has no conversion to text, unlike CF_TEXT, so the clipboard is filled
    // and yet offers nothing to read as text.
    const UINT picture = RegisterClipboardFormatW(L"Stashbay test picture");
    const char pixels[16] = {1, 2, 3};
    putRawBlock(picture, pixels, sizeof pixels);
    back = u"stale";
    const Win32::ClipboardResult result = Win32::clipboardText(back);
    check(result.ok && back.empty(), "no text format: the empty text, and no failure");
}

/// Puts a CF_UNICODETEXT block of `units` code units on the clipboard, with a short text and
/// its terminator at the start; the rest of the block is never touched.
bool putLargeBlock(size_t units)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, units * sizeof(char16_t));
    if (!block)
        return false;
    auto *data = static_cast<char16_t *>(GlobalLock(block));
    // Four units: the three letters and the terminator. The text is short but the block is huge,
    // so a refusal has to come from the block's size and not from the text's length.
    std::memcpy(data, u"big", 4 * sizeof(char16_t));
    GlobalUnlock(block);
    OpenClipboard(nullptr);
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return set;
}

void testCeiling()
{
    using Result = Win32::ClipboardResult;
    // A text of exactly the ceiling, with its terminator, is read; one unit more is not.
    const size_t ceiling = 1000;
    // The block for 1000 units holds 1001 with its terminator, which must not count against the
    // ceiling. The next text, of 1001 units, is the smallest that must be refused.
    Win32::setClipboardText(std::u16string(ceiling, u'c'));
    std::u16string back;
    check(Win32::clipboardText(back, ceiling) && back.size() == ceiling,
          "ceiling: a text of the ceiling's length is read");
    Win32::setClipboardText(std::u16string(ceiling + 1, u'c'));
    back = u"stale";
    Result result = Win32::clipboardText(back, ceiling);
    check(!result.ok && result.problem == Result::TooLarge && back.empty(),
          "ceiling: one unit more is refused as too large, and nothing is read");

    // The real ceiling, with a block of another program's that passes it.
    const bool put = putLargeBlock(Win32::kMaxTextUnits + 2);
    check(put, "ceiling: a block of 256 Mi + 2 code units goes on the clipboard");
    if (put) {
        result = Win32::clipboardText(back);
        check(!result.ok && result.problem == Result::TooLarge && back.empty(),
              "ceiling: a block beyond 256 Mi code units is refused as too large");
    }
    check(Win32::clipboardHasText(), "ceiling: the clipboard still offers its text");
}

void testOutOfMemory()
{
    using Result = Win32::ClipboardResult;
    // A known text to look for at the end: it survives only if the failed allocation comes before
    // the clipboard is emptied.
    Win32::setClipboardText(u"kept");
    // More than any address space holds: the block cannot be had, and nothing is read from
    // the text, which is never there.
    static const char16_t one = u'x';
    // The view claims 2^60 units, 2^61 bytes, but has one real character behind it, so the
    // allocation must fail before anything is copied. The shift needs a 64-bit size_t.
    const std::u16string_view huge(&one, size_t(1) << 60);
    const Result result = Win32::setClipboardText(huge);
    check(!result.ok && result.problem == Result::OutOfMemory
              && std::strcmp(result.call, "GlobalAlloc") == 0,
          "out of memory: setting a text that no block can hold fails as out of memory");
    std::u16string back;
    check(Win32::clipboardText(back) && back == u"kept",
          "out of memory: the clipboard keeps what it held");
}

void testHasText()
{
    Win32::setClipboardText(u"x");
    check(Win32::clipboardHasText(), "has text: after setting a text");
    Win32::clearClipboard();
    check(!Win32::clipboardHasText(), "has text: not after clearing");
    const char ansi[] = "old";
    // The block offers no CF_UNICODETEXT of its own; the system lists that format as available
    // because it can convert CF_TEXT.
    putRawBlock(CF_TEXT, ansi, sizeof ansi);
    check(Win32::clipboardHasText(), "has text: CF_TEXT alone offers text too");
}

void testClear()
{
    Win32::setClipboardText(u"something");
    check(bool(Win32::clearClipboard()), "clear succeeds");
    // Asks the system directly, so that the result does not rest on the layer's own
    // clipboardHasText().
    check(!IsClipboardFormatAvailable(CF_UNICODETEXT), "clear leaves no text");
    std::u16string back = u"stale";
    check(Win32::clipboardText(back) && back.empty(), "text after clear is the empty text");
}

// Runs in the child process. The parent must have created both events beforehand, since OpenEventW
// does not create them. Status 2 means the clipboard was never held, and the parent's check on the
// exit code then fails.
int holdClipboard()
{
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"StashbayTestHeld");
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, L"StashbayTestRelease");
    if (!ready || !release || !OpenClipboard(nullptr))
        return 2;
    // Signalled after the clipboard is open, so that the parent does not try its calls too early.
    // The wait that follows ends after 60 seconds, so a parent that dies does not leave the
    // clipboard held for good.
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    CloseClipboard();
    return 0;
}

// Starts this program again as the holder, tries to read, clear and set while it holds the
// clipboard, then releases it and looks for the first text.
void testHeldByAnotherProcess()
{
    Win32::setClipboardText(u"kept");
    // Both events exist before the child starts, because it opens them by name. They are
    // manual-reset and begin unsignalled, so a signal sent before the other side waits is not
    // lost.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, L"StashbayTestHeld");
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"StashbayTestRelease");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The path is quoted because it may contain spaces. The command is a std::wstring passed
    // through data() because CreateProcessW may write to that buffer.
    std::wstring command = L"\"" + std::wstring(self) + L"\" --hold-clipboard";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const bool started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
    check(started, "held clipboard: the other process starts");
    if (!started)
        return;
    const bool isHeld = WaitForSingleObject(held, 20000) == WAIT_OBJECT_0;
    check(isHeld, "held clipboard: the other process has the clipboard open");

    std::u16string back = u"stale";
    const Win32::ClipboardResult read = Win32::clipboardText(back);
    check(!read.ok && std::strcmp(read.call, "OpenClipboard") == 0,
          "held clipboard: reading fails at OpenClipboard");
    check(back.empty(), "held clipboard: a failed read gives no text");
    const Win32::ClipboardResult clear = Win32::clearClipboard();
    check(!clear.ok && std::strcmp(clear.call, "OpenClipboard") == 0,
          "held clipboard: clearing fails at OpenClipboard");
    const Win32::ClipboardResult set = Win32::setClipboardText(u"lost");
    check(!set.ok && std::strcmp(set.call, "OpenClipboard") == 0,
          "held clipboard: setting fails at OpenClipboard");

    SetEvent(release);
    WaitForSingleObject(process.hProcess, 20000);
    // Starts as a failure, so the check below does not pass if the code cannot be fetched. A child
    // still running after the 20 seconds reports STILL_ACTIVE, which is not 0 either.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(exitCode == 0, "held clipboard: the other process ends normally");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    check(Win32::clipboardText(back) && back == u"kept",
          "held clipboard: the failed calls changed nothing, and it opens once released");
}

/// The other process: owns the clipboard with a text of its own, then stops handling
/// messages until it is released, as a program that hangs.
int hangAsOwner()
{
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"StashbayTestOwning");
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, L"StashbayTestLetGo");
    // The clipboard needs an owner window for this test: EmptyClipboard gives ownership to the
    // window that opened it and sends later notices there. A message-only window is enough and
    // never shows.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!ready || !release || !window || !OpenClipboard(window))
        return 2;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof u"hung");
    std::memcpy(GlobalLock(block), u"hung", sizeof u"hung");
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    // Closed again, unlike in holdClipboard(): others can open the clipboard, and what they lack
    // is an answer from its owner.
    CloseClipboard();
    SetEvent(ready);
    // This thread created the window and handles no messages while it waits, so whatever is sent
    // to the window stays unanswered.
    WaitForSingleObject(release, 60000);
    return 0;
}

// Follows the pattern of testHeldByAnotherProcess(), but here opening works and the trouble starts
// at emptying. Setting and clearing must therefore report NotAnswering and leave the text in
// place.
void testOwnerThatHangs()
{
    HANDLE owning = CreateEventW(nullptr, TRUE, FALSE, L"StashbayTestOwning");
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"StashbayTestLetGo");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --hang-as-owner";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const bool started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
    check(started && WaitForSingleObject(owning, 20000) == WAIT_OBJECT_0,
          "hung owner: the other process owns the clipboard");
    if (!started)
        return;

    // Emptying would wait for the owner's answer to WM_DESTROYCLIPBOARD.
    using Result = Win32::ClipboardResult;
    const Result set = Win32::setClipboardText(u"lost");
    check(!set.ok && set.problem == Result::NotAnswering,
          "hung owner: setting fails as an owner that does not answer");
    const Result clear = Win32::clearClipboard();
    check(!clear.ok && clear.problem == Result::NotAnswering,
          "hung owner: clearing fails the same way");
    // Reading needs nothing from the hung owner, since its text was placed as a finished block.
    // The length 5 takes in the literal's own terminator, which the raw block has too.
    check(rawClipboardBlock() == std::u16string(u"hung", 5),
          "hung owner: the clipboard keeps the owner's text");

    SetEvent(release);
    // The child's window goes away with its process. Setting a text before that would still meet
    // the owner that does not answer.
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::u16string back;
    check(Win32::setClipboardText(u"mine") && Win32::clipboardText(back) && back == u"mine",
          "hung owner: once it has gone, the clipboard takes a text again");
}

void testTopmost()
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StashbayTestWindow";
    // The class stays registered after this test, and testFrameMargins() creates its window from
    // it, so this test has to run first.
    RegisterClassW(&windowClass);
    HWND window
        = CreateWindowExW(0, windowClass.lpszClassName, L"topmost test", WS_OVERLAPPEDWINDOW, 100,
                          120, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    RECT before {};
    GetWindowRect(window, &before);
    check(!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST),
          "topmost: a new window is not topmost");
    check(Win32::setTopmost(window), "topmost: SetWindowPos succeeds");
    check(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST,
          "topmost: the window has WS_EX_TOPMOST");
    RECT after {};
    GetWindowRect(window, &after);
    // RECT is four LONGs without padding, so comparing bytes compares the position and the size.
    check(std::memcmp(&before, &after, sizeof before) == 0,
          "topmost: the window neither moves nor changes size");
    DestroyWindow(window);
    check(!Win32::setTopmost(window), "topmost: a destroyed window reports failure, no crash");
}

void testFrameMargins()
{
    // A window sized for a 300 x 200 client area: its frame is what AdjustWindowRectEx adds.
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT outer {0, 0, 300, 200};
    // Grows the client rectangle outwards, so left and top turn negative. If the result were -8,
    // -31, 308, 208, the window would be 316 x 239 and the expected margins 8, 31, 8 and 8.
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"StashbayTestWindow", L"frame test", style, 100, 120,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    Win32::Rect margins;
    check(Win32::frameMargins(window, margins), "frame: the window has one");
    check(margins.left == -outer.left && margins.top == -outer.top
              && margins.right == outer.right - 300 && margins.bottom == outer.bottom - 200,
          "frame: " + std::to_string(margins.left) + "," + std::to_string(margins.top) + ","
              + std::to_string(margins.right) + "," + std::to_string(margins.bottom)
              + ", the borders and caption the window rectangle adds to the client area");
    DestroyWindow(window);
    check(!Win32::frameMargins(window, margins), "frame: a destroyed window has none");
}

void testWorkArea(long screenWidth, long screenHeight)
{
    Win32::Rect area;
    check(Win32::workArea(area), "work area: SystemParametersInfoA succeeds");
    MONITORINFO monitor {};
    // GetMonitorInfoW fails unless cbSize is set first. The point 0, 0 lies on the primary
    // monitor, the one whose work area is expected.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT {0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    check(area.left == monitor.rcWork.left && area.top == monitor.rcWork.top
              && area.right == monitor.rcWork.right && area.bottom == monitor.rcWork.bottom,
          "work area: the primary monitor's work area");
    // Checks the area against the screen size as well, which may come from the command line and so
    // from outside the APIs compared above.
    check(area.left >= 0 && area.top >= 0 && area.right > area.left && area.bottom > area.top
              && area.right <= screenWidth && area.bottom <= screenHeight,
          "work area: " + std::to_string(area.left) + "," + std::to_string(area.top) + " to "
              + std::to_string(area.right) + "," + std::to_string(area.bottom)
              + " lies on the screen");
}

} // namespace

int main(int argc, char **argv)
{
    // The child modes come before the tests: a child that went on to them would run the whole set
    // and start children of its own.
    if (argc > 1 && std::strcmp(argv[1], "--hold-clipboard") == 0)
        return holdClipboard();
    if (argc > 1 && std::strcmp(argv[1], "--hang-as-owner") == 0)
        return hangAsOwner();
    long width = GetSystemMetrics(SM_CXSCREEN);
    long height = GetSystemMetrics(SM_CYSCREEN);
    // A size such as 1280x800 replaces both values. Whatever sscanf cannot parse keeps the
    // system's figure, so "1280" alone changes just the width.
    if (argc > 1)
        std::sscanf(argv[1], "%ldx%ld", &width, &height);

    testRoundTrips();
    testNul();
    testForeignBlocks();
    testClear();
    testCeiling();
    testOutOfMemory();
    testHasText();
    testHeldByAnotherProcess();
    testOwnerThatHangs();
    testTopmost();
    testFrameMargins();
    testWorkArea(width, height);

    return PlainTest::summary("tst_win32");
}
