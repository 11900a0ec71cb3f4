// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

/// How one read of the clipboard goes, as its worker thread and the waiting GUI thread share
/// it: the bytes received so far, the other program's name, and a cancel that wakes the worker.
class ReadProgress
{
public:
    ReadProgress();
    ~ReadProgress();
    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;

    std::atomic<qint64> received {0};

    /// Called from any thread; the worker's waits end at once.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    /// Becomes readable once cancelled, for the worker's poll().
    int cancelDescriptor() const { return m_wake[0]; }

    void setOwnerName(const QString &name);
    QString ownerName() const;

private:
    std::atomic<bool> m_cancelled {false};
    int m_wake[2] {-1, -1};
    mutable std::mutex m_mutex;
    QString m_ownerName;
};

/// Runs `work` on a thread of its own and returns when it has ended, rethrowing what it threw.
/// Meanwhile this thread handles every event but user input, so the windows repaint and
/// answer the window manager's pings; once the work has taken `dialogDelay`, a modal dialog
/// shows the bytes so far and the other program's name, and its Cancel cancels `progress`.
/// A lack of memory anywhere is a ClipboardError; so is a cancel.
void runTransfer(ReadProgress &progress, const std::function<void()> &work,
                 std::chrono::milliseconds dialogDelay = std::chrono::milliseconds(300));
