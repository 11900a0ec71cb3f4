// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "commandchannel.h"

#include "platform/clipboard.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

using X11::Clock;

CommandChannel::CommandChannel()
    : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wake < 0)
        throw ClipboardError("cannot name the clipboard");
}

CommandChannel::~CommandChannel()
{
    ::close(m_wake);
}

bool CommandChannel::send(Command what, std::optional<SharedText> source, QByteArray utf8)
{
    // Held for the whole call, while waiting on m_changed releases only m_mutex: a second caller
    // queues here and cannot overwrite the command under way.
    std::lock_guard calls(m_callMutex);
    std::unique_lock lock(m_mutex);
    if (m_closed && what != Command::Stop)
        return false;
    const uint64_t serial = ++m_serial;
    m_command = {what, std::move(source), std::move(utf8), serial};
    m_done = false;
    m_started = Clock::now();
    m_activity = m_started;
    m_changed.notify_all(); // a worker whose server went waits for Stop here
    wake();
    // Stop has no time limit and its outcome is not looked at.
    if (what == Command::Stop) {
        m_changed.wait(lock, [this] { return m_done; });
        return true;
    }
    for (;;) {
        const auto now = Clock::now();
        // A Save started at 0 s with active() called at 1.5 s and 3 s may go on until 5 s; further
        // calls extend that, but never past 10 s.
        const bool waited = what == Command::Save
            ? now - m_activity > kManagerSilence || now - m_started > kManagerWait
            : now - m_started > kWait;
        if (m_done || waited || m_closed)
            break;
        // active() moves the limit without notifying, and time passes silently, so the limits are
        // checked again every 50 ms.
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    const bool ok = m_done && m_ok;
    // A late outcome is ignored.
    m_serial = serial + 1;
    // A command given up on before the worker took it is withdrawn here and will not be carried
    // out.
    m_command = {};
    return ok;
}

void CommandChannel::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void CommandChannel::drain()
{
    // One read sets the eventfd's counter back to zero, however many wakes it had gathered; with
    // none, it returns at once because the descriptor is non-blocking.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
}

CommandChannel::Taken CommandChannel::take()
{
    std::lock_guard lock(m_mutex);
    Taken taken = std::exchange(m_command, {});
    taken.serial = m_serial;
    return taken;
}

void CommandChannel::finish(uint64_t serial, bool ok)
{
    std::lock_guard lock(m_mutex);
    if (serial != m_serial)
        return;
    m_ok = ok;
    m_done = true;
    m_changed.notify_all();
}

void CommandChannel::active()
{
    std::lock_guard lock(m_mutex);
    m_activity = Clock::now();
}

void CommandChannel::closeUntilStopped()
{
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
    // Stop may have been handed over before this point; the predicate sees it at once, so no
    // notification can be missed.
    m_changed.wait(lock, [this] { return m_command.what == Command::Stop; });
    m_done = true;
    m_changed.notify_all();
}
