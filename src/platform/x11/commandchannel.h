// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "x11atoms.h"

#include "platform/sharedtext.h"
#include <QByteArray>

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

/// How the program's threads hand the clipboard owner's worker thread its commands: one at a
/// time, each waited for within a bound, an outcome that comes after its caller gave up
/// ignored. The worker polls descriptor() beside its X connection.
class CommandChannel
{
public:
    enum class Command { None, Own, Clear, Save, Stop };

    /// How long a caller waits for the worker, or the worker for the X server, to carry out
    /// a command.
    static constexpr std::chrono::seconds kWait {2};
    /// How long a clipboard manager may stay silent while it takes the text, and in all.
    static constexpr std::chrono::seconds kManagerSilence {2};
    static constexpr std::chrono::seconds kManagerWait {10};

    /// A command as the worker takes it; Own carries its text.
    struct Taken
    {
        Command what = Command::None;
        std::optional<SharedText> source;
        QByteArray utf8;
        uint64_t serial = 0;
    };

    /// Throws ClipboardError when the system has no descriptor to spare.
    CommandChannel();
    ~CommandChannel();
    CommandChannel(const CommandChannel &) = delete;
    CommandChannel &operator=(const CommandChannel &) = delete;

    // The program's side.
    /// Hands `what` (for Own, with the text to own) to the worker and waits for its outcome:
    /// for Stop as long as it takes, for Save while the manager is heard from, otherwise
    /// kWait. False when it failed, was not done in time, or the channel is closed.
    bool send(Command what, std::optional<SharedText> source = {}, QByteArray utf8 = {});
    /// Wakes the worker from its poll: something changed that it should see.
    void wake();

    // The worker's side.
    /// Readable while the worker has been woken; drain() once it has looked.
    int descriptor() const { return m_wake; }
    void drain();
    /// The command handed over since the last take, if any.
    Taken take();
    /// The outcome of command `serial`, unless its caller gave up on it.
    void finish(uint64_t serial, bool ok);
    /// The clipboard manager is still talking: a Save waits on.
    void active();
    /// The X server went: every command but Stop fails at once. Returns once Stop came.
    void closeUntilStopped();

private:
    int m_wake = -1;
    std::mutex m_callMutex; ///< one caller at a time
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Taken m_command;
    bool m_done = false;
    bool m_ok = false;
    bool m_closed = false;
    uint64_t m_serial = 0;
    X11::Clock::time_point m_started;
    X11::Clock::time_point m_activity;
};
