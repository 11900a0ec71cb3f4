// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

// The user32 calls the program makes on Windows, in plain Win32 with no Qt, so that they
// can be built and tested on their own. Window handles are passed as void * to keep
// <windows.h> out of every file that includes this one.

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>

namespace Win32 {

/// The largest text read, in UTF-16 code units: 256 Mi, as on every system.
inline constexpr std::size_t kMaxTextUnits = std::size_t(256) << 20;

/// How a clipboard call went. On failure, `call` names the user32 call that failed and
/// `error` is GetLastError() right after it; `problem` tells a text beyond the ceiling, a
/// lack of memory and an owner that does not answer from a call that failed. Nothing is
/// retried.
struct ClipboardResult
{
    enum Problem { None, CallFailed, TooLarge, OutOfMemory, NotAnswering };

    bool ok = true;
    const char *call = nullptr;
    unsigned long error = 0;
    Problem problem = None;

    explicit operator bool() const { return ok; }
};

/// Where clipboardText() puts a text of `units` code units: room for that many, or null when
/// there is no memory for them. Called at most once, on the thread that reads.
using TextRoom = std::function<char16_t *(std::size_t units)>;

/// Reads CF_UNICODETEXT straight into the room that `room` gives for it: nothing (room is
/// not asked) when the clipboard holds no text. The text ends at its first NUL, as the
/// format defines, and never runs past the block that holds it. A block of more than
/// `maxUnits` code units and its terminator is refused (TooLarge) before anything of it is
/// copied. May be called on any thread once prepareClipboard() has been; GetClipboardData
/// waits for as long as a program that renders its text late takes.
ClipboardResult clipboardText(const TextRoom &room, std::size_t maxUnits = kMaxTextUnits);

/// The same into a string: u"" when the clipboard holds no text.
inline ClipboardResult clipboardText(std::u16string &text, std::size_t maxUnits = kMaxTextUnits)
{
    text.clear();
    return clipboardText(
        [&text](std::size_t units) -> char16_t * {
            try {
                text.resize(units);
                return text.data();
            } catch (const std::bad_alloc &) {
                return nullptr;
            }
        },
        maxUnits);
}

/// Makes the hidden window for which the program opens the clipboard and which owns what
/// it puts there, on the calling thread, which must go on handling messages: the window's
/// thread, before any clipboard call from another thread.
void prepareClipboard();

/// The file name of the program that owns the clipboard ("notepad.exe"), asked without
/// sending it anything; empty when none is known.
std::u16string clipboardOwnerName();

/// Whether the clipboard offers text, without opening it.
bool clipboardHasText();

/// How long the clipboard's owner may take to answer before it is emptied, in ms:
/// EmptyClipboard waits for the owner's answer to WM_DESTROYCLIPBOARD, which an owner that
/// hangs (in rendering its text for a program that asked) gives late or never.
inline constexpr unsigned kOwnerAnswerMs = 100;

/// Empties the clipboard. An owner of another program's that does not answer within
/// kOwnerAnswerMs leaves it as it is (NotAnswering).
ClipboardResult clearClipboard();

/// Writes a text's code units into the block for the clipboard, which has room for as many
/// as were announced (its terminator is written after them).
using TextFill = std::function<void(char16_t *into)>;

/// Empties the clipboard, then puts a text of `units` code units on it as CF_UNICODETEXT,
/// written into its block by `fill` before the clipboard is opened; an owner that does not
/// answer leaves it as it is, as clearClipboard() says.
ClipboardResult setClipboardText(std::size_t units, const TextFill &fill);

/// The same for `text`.
inline ClipboardResult setClipboardText(std::u16string_view text)
{
    return setClipboardText(text.size(), [text](char16_t *into) {
        std::memcpy(into, text.data(), text.size() * sizeof(char16_t));
    });
}

/// SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE): keeps the
/// window above all windows that are not topmost, without moving or sizing it.
bool setTopmost(void *window);

/// GetForegroundWindow(): the window the user works in; null while none has the focus.
void *foregroundWindow();

/// Whether the foreground window, if any, is one of this program's.
bool foregroundIsOurs();

/// SetForegroundWindow(window): gives it the keyboard and activates it, where Windows lets
/// the program (it is in the foreground, or the program that is let it).
bool setForeground(void *window);

struct Rect
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

/// The window's frame as Windows draws it: how far its window rectangle (GetWindowRect)
/// reaches beyond its client area on each side, in device pixels. False for a window that
/// has no rectangle yet.
bool frameMargins(void *window, Rect &margins);

/// SystemParametersInfoA(SPI_GETWORKAREA): the primary screen less the task bar, in device
/// pixels. False when the system gave none.
bool workArea(Rect &area);

} // namespace Win32
