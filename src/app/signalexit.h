// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QObject>

class QSocketNotifier;

/// Ends the run as File, Exit does when the program is asked to end from outside: a session's
/// logout, `kill`, a service manager's stop, Ctrl+C or Ctrl+\ in a terminal (SIGTERM, SIGHUP,
/// SIGINT, SIGQUIT). Every window closes without a question and the event loops end, so that
/// main() hands the clipboard's text over as at any end; the slots end with the run. The
/// signal handler only writes the signal's number into a pipe that the event loop watches. A
/// signal that the program was started with ignored (nohup; a job a script started in the
/// background) stays ignored. On Windows the same for a WM_CLOSE sent to the program's end
/// window (WinSession::kEndWindowClass), as an installer sends it.
class SignalExit final : public QObject
{
public:
    SignalExit();
    ~SignalExit() override;
    SignalExit(const SignalExit &) = delete;
    SignalExit &operator=(const SignalExit &) = delete;

    /// Once the text is handed over: when a signal ended the run, the process ends by that
    /// signal, as its sender learns of an ending asked for (a shell stops its script on
    /// Ctrl+C). Returns otherwise.
    void endAsSignalled();

private:
    void caught();

    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};
