// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Builds without D-Bus (Windows): the commands have nothing to talk to.
#include "command.h"
#include "remote.h"

int askRunningStashbay(const Command &)
{
    return fail("this build has no D-Bus, which the commands need", ExitNotRunning);
}

RunningStashbay showRunningStashbay(std::string_view)
{
    return RunningStashbay::NotRunning;
}
