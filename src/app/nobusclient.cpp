// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Builds without D-Bus (Windows): the commands have nothing to talk to.
#include "commandline.h"
#include "remote.h"

int askRunningStashbay(const CommandLine &)
{
    return fail(u"this build has no D-Bus, which the commands need"_qs, ExitNotRunning);
}

RunningStashbay showRunningStashbay(const QByteArray &)
{
    return RunningStashbay::Unreachable;
}
