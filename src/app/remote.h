// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <cstdio>

struct CommandLine;

/// A command's side: does `command` (anything but CommandLine::Start) and returns the exit
/// status. The commands that act on the running Stashbay ask it over the session bus and
/// open no window.
int runCommand(const CommandLine &command, int argc, char **argv);

/// The part of runCommand() that asks the running Stashbay, once the application object
/// exists; built for the session bus or, without one, as a refusal.
int askRunningStashbay(const CommandLine &command);

/// Writes `bytes` whole to `stream`.
void writeAll(std::FILE *stream, const QByteArray &bytes);
/// One line on standard error, and `status` back. The text is the program's own or a bus
/// error's message, never a slot's text; control characters show as '?'.
int fail(const QString &message, int status);
