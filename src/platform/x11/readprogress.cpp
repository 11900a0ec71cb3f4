// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "readprogress.h"

#include "platform/clipboard.h"
#include "platform/transferwait.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <thread>

// Carries one piece of work to a long-lived thread and its outcome back to the caller.
// runTransfer() hands the work over, sits in TransferWait until it finishes or is given up, then
// joins up through TransferWorker::wait() before it looks at the result. Cancelling goes the other
// way, through the flag and pipe in ReadProgress.
ReadProgress::ReadProgress()
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw ClipboardError("cannot make a pipe");
}

ReadProgress::~ReadProgress()
{
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void ReadProgress::cancel()
{
    // The flag is set before the byte is written, so a worker woken by the pipe already finds
    // isCancelled() true. Later calls write nothing.
    if (!m_cancelled.exchange(true)) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
}

void ReadProgress::setOwnerName(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_ownerName = name;
}

QString ReadProgress::ownerName() const
{
    std::lock_guard lock(m_mutex);
    return m_ownerName;
}

TransferWorker::TransferWorker()
    : m_thread([this] { run(); })
{
}

TransferWorker::~TransferWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TransferWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Work is looked at before m_quit, so work handed over just before destruction still runs.
        m_changed.wait(lock, [this] { return m_quit || m_work; });
        if (!m_work)
            return;
        const std::function<void()> work = std::move(m_work);
        // A moved-from std::function may still hold something; left so, the loop could run it
        // again.
        m_work = nullptr;
        // Unlocked while the work runs, so that start(), wait() and the destructor can take the
        // mutex.
        lock.unlock();
        work();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void TransferWorker::start(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_work = std::move(work);
        // Set here and not by the thread, or a wait() right after start() could return before the
        // work was picked up.
        m_busy = true;
    }
    m_changed.notify_all();
}

void TransferWorker::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

void runTransfer(TransferWorker &worker, ReadProgress &progress, const std::function<void()> &work,
                 std::chrono::milliseconds dialogDelay)
{
    std::exception_ptr failure;
    try {
        TransferWait waiting;
        worker.start([&, finished = waiting.finisher()] {
            try {
                work();
            } catch (const std::bad_alloc &) {
                // An exception leaving the thread's function would end the program, so it is kept
                // for the caller. Reading `failure` needs no lock of its own: worker.wait() comes
                // first.
                failure = std::make_exception_ptr(
                    ClipboardError("out of memory", ClipboardError::OutOfMemory));
            } catch (...) {
                failure = std::current_exception();
            }
            finished();
        });
        try {
            const TransferView view {
                .received = [&progress] { return qint64(progress.received); },
                .ownerName = [&progress] { return progress.ownerName(); },
                .cancel = [&progress] { progress.cancel(); },
            };
            if (waiting.wait(view, dialogDelay) != TransferWait::Ended::Finished)
                progress.cancel();
        } catch (...) {
            // The work uses this frame: it must end before the frame does.
            progress.cancel();
            worker.wait();
            throw;
        }
        // Cancelled, the work's waits end at once.
        worker.wait();
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
    // The work's own exception goes before the cancel. Work that returned normally after a cancel
    // still counts as cancelled.
    if (failure)
        std::rethrow_exception(failure);
    if (progress.isCancelled())
        throw ClipboardError("cancelled", ClipboardError::Cancelled);
}
