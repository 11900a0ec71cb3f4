// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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

/// The thread that the reads run on, started once and kept waiting for work: starting a
/// thread for each read would cost more than a short read itself.
class TransferWorker
{
public:
    /// Starts the thread; throws std::system_error where none can be started.
    TransferWorker();
    /// Ends the thread once the work under way has ended.
    ~TransferWorker();
    TransferWorker(const TransferWorker &) = delete;
    TransferWorker &operator=(const TransferWorker &) = delete;

    /// Hands `work` to the thread; one piece of work at a time.
    void start(std::function<void()> work);
    /// Returns once the work handed over last has returned.
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};

/// Runs `work` on `worker` and returns when it has ended, rethrowing what it threw.
/// Meanwhile this thread handles every event but user input, so the windows repaint and
/// answer the window manager's pings; once the work has taken `dialogDelay`, a modal dialog
/// shows the bytes so far and the other program's name, and its Cancel cancels `progress`.
/// A lack of memory anywhere is a ClipboardError; so is a cancel.
void runTransfer(TransferWorker &worker, ReadProgress &progress, const std::function<void()> &work,
                 std::chrono::milliseconds dialogDelay = std::chrono::milliseconds(300));
