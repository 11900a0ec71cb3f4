// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The process's own protection, in plain C and C++: the command program has no Qt.
#include "hardening.h"

#ifndef _WIN32
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace Hardening {

void protectProcess()
{
#ifdef __linux__
    const rlimit none {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Also for a core_pattern that pipes to a program, which the limit does not stop.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
#ifndef _WIN32
    // Without an address libdbus would "autolaunch" a session bus. An address of no known
    // kind makes every connection fail at once instead; a session bus that runs is found
    // where it always is.
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus
    {
    };
    if ((!address || !*address)
        && (!runtime || !*runtime || ::stat((std::string(runtime) + "/bus").c_str(), &bus) != 0))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#endif
}

} // namespace Hardening
