// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Builds without Qt D-Bus (Windows): the window runs as ever; the commands have nothing to
// talk to, and screen readers reach the program through the system's own bridge.
#include "atspitextbox.h"
#include "commandline.h"
#include "remote.h"

void offerToSession(FrmStashbay &, Slots &) { }

void guardTextBoxesOnAccessibilityBus() { }

int askRunningStashbay(const CommandLine &)
{
    return fail(u"this build has no D-Bus, which the commands need"_qs, ExitNotRunning);
}

std::optional<int> showRunningStashbay()
{
    return std::nullopt;
}
