// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "pipeprotocol.h"
#include "platform/win/winsession.h"
#include "windowcommands.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <string>

class FrmStashbay;
class PipeServer;
class Slots;

/// The running program's side of the Windows pipe (WinSession::pipeName(): this user's, in
/// this session, its ACL naming the user alone): the commands' calls, answered as the session
/// bus answers them on Linux. The pipe is served by a PipeServer on a thread of its own, which
/// reads the calls and writes the answers within their bounds (a call's bytes within 2 s, 32
/// callers at once, a reader that takes nothing for 3 s dropped, texts within TextBudget);
/// this object, on the window's thread, only runs the calls on the window and hands their
/// answers back, and never waits for the pipe.
class PipeService final : public QObject
{
public:
    /// Serves `name`, whose first instance `first` (a pipe handle, or null to make one) the
    /// program made at its start, and holds the running mark until it stops. Make it from the
    /// event loop where the program waits for the user.
    PipeService(FrmStashbay &window, Slots &model, std::wstring name, void *first,
                std::unique_ptr<WinSession::RunningMark> mark);
    ~PipeService() override;

    /// Stops serving and gives up the running mark: later callers find no Stashbay, and a
    /// new start runs as the first. Calls under way end.
    void stop();

    /// Runs call `id` of the server's on the window, from the window's thread.
    void handle(quint64 id, const PipeProtocol::Request &request);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(quint64 id, const WindowCommands::Outcome &outcome);

    FrmStashbay &m_window;
    Slots &m_slots;
    WindowCommands m_commands;
    QThread m_thread;
    PipeServer *m_server = nullptr; ///< lives in m_thread; null once stopped
    std::unique_ptr<WinSession::RunningMark> m_mark;
};
