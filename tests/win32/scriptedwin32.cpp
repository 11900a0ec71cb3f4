// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "scriptedwin32.h"

namespace ScriptedWin32 {

State &state()
{
    static State current;
    return current;
}

void reset()
{
    state() = State();
}

} // namespace ScriptedWin32

namespace Win32 {

namespace {

ClipboardResult open()
{
    const auto &s = ScriptedWin32::state();
    if (s.failAt)
        return {false, s.failAt, s.error, s.problem};
    return {};
}

} // namespace

ClipboardResult clipboardText(std::u16string &text, std::size_t maxUnits)
{
    text.clear();
    const ClipboardResult result = open();
    if (!result)
        return result;
    if (ScriptedWin32::state().clipboard.size() > maxUnits)
        return {false, "GlobalSize", 0, ClipboardResult::TooLarge};
    text = ScriptedWin32::state().clipboard;
    return result;
}

bool clipboardHasText()
{
    return !ScriptedWin32::state().clipboard.empty();
}

ClipboardResult clearClipboard()
{
    const ClipboardResult result = open();
    if (result)
        ScriptedWin32::state().clipboard.clear();
    return result;
}

ClipboardResult setClipboardText(std::u16string_view text)
{
    const ClipboardResult result = open();
    if (result)
        ScriptedWin32::state().clipboard = std::u16string(text);
    return result;
}

bool setTopmost(void *window)
{
    ScriptedWin32::state().topmostCalls.push_back(window);
    return true;
}

void *foregroundWindow()
{
    return ScriptedWin32::state().foreground;
}

bool foregroundIsOurs()
{
    return !ScriptedWin32::state().foreground || ScriptedWin32::state().foregroundOurs;
}

bool setForeground(void *window)
{
    ScriptedWin32::State &state = ScriptedWin32::state();
    state.foregroundCalls.push_back(window);
    if (!state.foregroundAllowed)
        return false;
    state.foreground = window;
    return true;
}

bool frameMargins(void *, Rect &margins)
{
    if (!ScriptedWin32::state().frameOk)
        return false;
    margins = ScriptedWin32::state().frame;
    return true;
}

bool workArea(Rect &area)
{
    if (!ScriptedWin32::state().workAreaOk)
        return false;
    area = ScriptedWin32::state().workArea;
    return true;
}

} // namespace Win32
