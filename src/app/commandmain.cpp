// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The command program, `stashbay`: a command (store, copy, print, put, show, --help ...)
// acts on the Stashbay that runs in the session, or prints, and starts as fast as a small
// tool does; a start without one shows the Stashbay that runs, or starts the window program
// installed beside this one.
#include "commandline.h"
#include "hardening.h"
#include "remote.h"

#include <QByteArray>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

/// The window program, in the folder this program was started from.
QByteArray windowProgram()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const QByteArray path = n > 0 ? QByteArray(self, n) : QByteArray();
    return path.left(path.lastIndexOf('/') + 1) + STASHBAY_WINDOW_PROGRAM;
}

} // namespace

int main(int argc, char *argv[])
{
    Hardening::protectProcess();
    if (const CommandLine command = parseCommandLine(QStringList(argv, argv + argc));
        command.action != CommandLine::Start)
        return runCommand(command);

    // A session has one Stashbay: started again, it shows the one that runs. A start with
    // Qt's own options (-platform, -display ...) asks for a window of its own.
    RunningStashbay running = RunningStashbay::NotRunning;
    if (argc == 1) {
        QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
        if (startupId.isEmpty())
            startupId = qgetenv("XDG_ACTIVATION_TOKEN");
        running = showRunningStashbay(startupId);
        if (running == RunningStashbay::Shown)
            return ExitOk;
    }
    // Without a display the one line that says so is all (the window program would say it).
    if (!Hardening::displayUsable(argc, argv))
        return ExitFailed;
    if (running == RunningStashbay::Unreachable)
        fail(u"no session bus to find a Stashbay that runs already on: starting one"_qs, ExitOk);
    // The window program takes this process over, under the name it was started by.
    const QByteArray window = windowProgram();
    ::execv(window.constData(), argv);
    return fail(u"the window program "_qs + QString::fromLocal8Bit(window)
                    + u" could not be started: "_qs + QString::fromLocal8Bit(std::strerror(errno)),
                ExitFailed);
}
