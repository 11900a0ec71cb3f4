// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/win/win32.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

/// Stands in for the user32 layer where there is no Windows, so that the Qt-side adapter
/// can be tested on any system: a clipboard in memory, chosen failures, recorded calls.
namespace ScriptedWin32 {

struct State
{
    std::u16string clipboard;
    /// The user32 call that fails next (and every time until cleared), or none.
    const char *failAt = nullptr;
    unsigned long error = 5; // ERROR_ACCESS_DENIED, as when another program holds it
    Win32::ClipboardResult::Problem problem = Win32::ClipboardResult::CallFailed;
    std::vector<void *> topmostCalls;
    /// The foreground window, set by setForeground() where `foregroundAllowed`; whether it
    /// is one of the program's own.
    void *foreground = nullptr;
    bool foregroundOurs = false;
    bool foregroundAllowed = true;
    std::vector<void *> foregroundCalls;
    bool workAreaOk = true;
    Win32::Rect workArea {0, 0, 1920, 1040};
    bool frameOk = true;
    Win32::Rect frame {8, 31, 8, 8}; // left, top, right, bottom margins in device pixels
    std::u16string ownerName = u"owner.exe";
    int opens = 0; ///< how often the clipboard was opened
};

/// A program that renders its text late: while closed, each read of the clipboard's text
/// waits inside its GetClipboardData, on whatever thread makes it, until the gate opens.
class Gate
{
public:
    void close();
    void open();
    /// Opens it and waits until every reader that waited has gone through.
    void drain();
    /// Waits while the gate is closed; counts the readers that wait.
    void pass();
    int waiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_closed = false;
    int m_waiting = 0;
};

Gate &gate();

State &state();
void reset();

} // namespace ScriptedWin32
