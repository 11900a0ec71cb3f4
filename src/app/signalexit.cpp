// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "signalexit.h"

#include <QApplication>
#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include "platform/win/winsession.h"
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

#ifdef Q_OS_UNIX
namespace {

constexpr std::array kSignals {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

/// The pipe from the handler to the event loop. It stays open while the handler is installed:
/// a closed descriptor's number could be given to another file, which the handler would write.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int number)
{
    // write() is safe in a handler; nothing else is done there.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalExit::SignalExit()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals then end the program at once, as they would anyway
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalExit::caught);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        struct sigaction before
        {
        };
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
}

SignalExit::~SignalExit()
{
    if (!m_notifier)
        return;
    struct sigaction current
    {
    };
    for (const int number : kSignals) {
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onSignal)
            ::signal(number, SIG_DFL);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalExit::caught()
{
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) != 1)
        return;
    // The first one ends the run; those that come while the text is handed over change
    // nothing.
    m_notifier->setEnabled(false);
    m_signal = number;
    // As File, Exit: no window asks anything. A modal window's close ends its own loop, and
    // exit() every loop still running (a message box's, a menu's) and any started later, so
    // that the handlers under them return at once and exec() gives the run back to main().
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void SignalExit::endAsSignalled()
{
    if (!m_signal)
        return;
    ::signal(m_signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, m_signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(m_signal);
}
#elif defined(Q_OS_WIN)
SignalExit::SignalExit()
{
    // An installer asks through the program's end window (WM_CLOSE), as Windows has no
    // signals for it; the request is taken from the event loop.
    WinSession::watchEndRequests(
        [](void *context) {
            QMetaObject::invokeMethod(static_cast<SignalExit *>(context), &SignalExit::caught,
                                      Qt::QueuedConnection);
        },
        this);
}
SignalExit::~SignalExit()
{
    WinSession::watchEndRequests(nullptr, nullptr);
}
void SignalExit::caught()
{
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}
void SignalExit::endAsSignalled() { }
#else
SignalExit::SignalExit() = default;
SignalExit::~SignalExit() = default;
void SignalExit::caught() { }
void SignalExit::endAsSignalled() { }
#endif
