// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "scriptedwin32.h"

#include <algorithm>

namespace ScriptedWin32 {

State &state()
{
    static State current;
    return current;
}

// Assigning a default-built State puts each member back to its initial value, so a failure or a
// recorded call from one test does not reach the next.
void reset()
{
    state() = State();
    // Readers still inside from an earlier test go through before the next one starts.
    gate().drain();
}

void Gate::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

void Gate::open()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = false;
    }
    m_opened.notify_all();
}

// Waits on the same condition variable the readers use. The wait gives up the mutex, which lets
// them leave pass() and count themselves down to 0.
void Gate::drain()
{
    std::unique_lock lock(m_mutex);
    m_closed = false;
    m_opened.notify_all();
    m_opened.wait(lock, [this] { return m_waiting == 0; });
}

void Gate::pass()
{
    std::unique_lock lock(m_mutex);
    // With the gate open the wait below returns without giving up the mutex, so waiting() never
    // sees this count; it sees readers held by a closed gate.
    ++m_waiting;
    m_opened.wait(lock, [this] { return !m_closed; });
    --m_waiting;
    // Wakes drain(), which sleeps until the count is 0.
    m_opened.notify_all();
}

int Gate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

Gate &gate()
{
    static Gate current;
    return current;
}

} // namespace ScriptedWin32

namespace Win32 {

namespace {

// The shared start of reading, clearing and setting. An attempt is counted even when it fails, and
// failAt is handed back as the name of the failed call.
ClipboardResult open()
{
    auto &s = ScriptedWin32::state();
    ++s.opens;
    if (s.failAt)
        return {false, s.failAt, s.error, s.problem};
    return {};
}

} // namespace

ClipboardResult clipboardText(const TextRoom &room, std::size_t maxUnits)
{
    const ClipboardResult result = open();
    if (!result)
        return result;
    // The clipboard as it stood when the read began; the owner renders it late.
    const std::u16string text = ScriptedWin32::state().clipboard;
    ScriptedWin32::gate().pass();
    // The limit leaves out the terminator: a text of exactly maxUnits passes. A refused or empty
    // text returns before room() is called.
    if (text.size() > maxUnits)
        return {false, "GlobalSize", 0, ClipboardResult::TooLarge};
    if (text.empty())
        return result;
    char16_t *into = room(text.size());
    if (!into)
        return {false, "GlobalLock", 8, ClipboardResult::OutOfMemory};
    std::copy(text.begin(), text.end(), into);
    return result;
}

void prepareClipboard() { }

std::u16string clipboardOwnerName()
{
    return ScriptedWin32::state().ownerName;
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

ClipboardResult setClipboardText(std::size_t units, const TextFill &fill)
{
    const ClipboardResult result = open();
    if (result) {
        // The '?' filling shows up in the clipboard wherever fill() leaves a unit unwritten. The
        // extra unit at the end is cut off again, whatever fill() puts there.
        std::u16string block(units + 1, u'?');
        fill(block.data());
        block.resize(units);
        ScriptedWin32::state().clipboard = std::move(block);
    }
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

// No foreground window at all counts as ours.
bool foregroundIsOurs()
{
    return !ScriptedWin32::state().foreground || ScriptedWin32::state().foregroundOurs;
}

bool setForeground(void *window)
{
    ScriptedWin32::State &state = ScriptedWin32::state();
    // Recorded before the refusal, so a test can see a request that was not granted.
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
