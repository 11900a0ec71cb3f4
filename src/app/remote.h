// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <cstdio>
#include <string_view>

struct Command;

/// A command's side: does `command` (anything but Command::Start) and returns the exit
/// status. The commands that act on the running Stashbay ask it over the session bus and
/// open no window. Hardening::protectProcess() has run.
int runCommand(const Command &command);

/// The part of runCommand() that asks the running Stashbay; built for the session bus or,
/// without one, as a refusal.
int askRunningStashbay(const Command &command);

/// What a start of the program found of the Stashbay that runs in the session.
enum class RunningStashbay {
    Shown, ///< one runs, and shows its window now
    NotRunning, ///< the session bus has none, or there is no session bus to ask
};

/// A start without arguments: asks the Stashbay that runs in this session to show and
/// activate its window, passing on `startupId`, the id or token with which the desktop
/// launched this start ("" for none), so that the window manager lets it come forward.
RunningStashbay showRunningStashbay(std::string_view startupId);

/// Writes `bytes` whole to `stream`.
void writeAll(std::FILE *stream, std::string_view bytes);
/// One line on standard error, and `status` back. The text is the program's own or a bus
/// error's message, never a slot's text; control characters show as '?'.
int fail(std::string_view message, int status);
