// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// What the progress dialog of a long clipboard transfer shows of it, and how its Cancel
/// stops it. Each member may be empty: then the dialog leaves that line out.
struct TransferView
{
    /// The bytes received so far; asked on the window's thread a few times a second.
    std::function<qint64()> received;
    /// The other program's name, where it has one.
    std::function<QString()> ownerName;
    /// Called on the window's thread when the user cancels.
    std::function<void()> cancel;
};

/// The window's thread waiting for a transfer that runs on another: meanwhile it handles
/// every event but user input, so that the windows repaint and answer the window manager's
/// pings, and once the transfer has taken `dialogDelay`, a modal dialog shows its progress
/// with Cancel. The work tells its end through finisher(), from any thread, at any time.
class TransferWait
{
public:
    enum class Ended {
        Finished, ///< the work called its finisher
        Cancelled, ///< the user pressed Cancel (or Escape, or the dialog's close box)
        OutOfPatience, ///< `patience` passed first
        Quit, ///< the application is quitting
    };

    TransferWait();
    ~TransferWait();
    TransferWait(const TransferWait &) = delete;
    TransferWait &operator=(const TransferWait &) = delete;

    /// Ends wait(). Safe from any thread and at any time, also after wait() has returned and
    /// this object is gone, as a worker that has been given up on may call it.
    std::function<void()> finisher() const;

    /// Returns as soon as the work has finished, the user cancels, `patience` (when given)
    /// passes or the application quits; at once when the work finished before.
    Ended wait(const TransferView &view,
               std::chrono::milliseconds dialogDelay = std::chrono::milliseconds(300),
               std::optional<std::chrono::milliseconds> patience = std::nullopt);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
