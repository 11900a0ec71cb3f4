// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The command program, `stashbay`: a command (store, copy, print, put, show, --help ...)
// acts on the Stashbay that runs in the session, or prints, and starts as fast as a small
// tool does (plain C++ and libdbus); a start without one shows the Stashbay that runs, or
// starts the window program installed beside this one.
#include "command.h"
#include "hardening.h"
#include "remote.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// The window program, in the folder this program was started from; "" where that folder
/// is not known (never a name looked up in the current folder).
std::string windowProgram()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    const std::string path
        = n > 0 && n < ssize_t(sizeof self) ? std::string(self, size_t(n)) : std::string();
    const size_t folder = path.rfind('/');
    return folder == std::string::npos ? std::string()
                                       : path.substr(0, folder + 1) + STASHBAY_WINDOW_PROGRAM;
}

} // namespace

int main(int argc, char *argv[])
{
    Hardening::protectProcess();
    if (const Command command = parseCommand(std::vector<std::string>(argv, argv + argc));
        command.action != Command::Start)
        return runCommand(command);

    // A session has one Stashbay: started again, it shows the one that runs. A start with
    // Qt's own options (-platform, -display ...) asks for a window of its own.
    if (argc == 1) {
        const char *startupId = std::getenv("DESKTOP_STARTUP_ID");
        if (!startupId || !*startupId)
            startupId = std::getenv("XDG_ACTIVATION_TOKEN");
        if (showRunningStashbay(startupId ? startupId : "") == RunningStashbay::Shown)
            return ExitOk;
    }
    // The window program takes this process over, under the name it was started by.
    const std::string window = windowProgram();
    if (window.empty())
        return fail("the window program cannot be found: /proc/self/exe does not say where this "
                    "program is",
                    ExitFailed);
    ::execv(window.c_str(), argv);
    return fail("the window program " + window + " could not be started: " + std::strerror(errno),
                ExitFailed);
}
