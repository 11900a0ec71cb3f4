// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "command.h"

#include <QString>
#include <QStringList>

/// A Command (command.h) in Qt's strings, for the window program.
struct CommandLine
{
    using Action = Command::Action;
    using enum Command::Action;

    Action action = Start;
    int slot = 0;
    QString text;
    bool replace = false; ///< Put: a slot in use takes the text without asking
};

/// parseCommand() of `arguments` (the program's name first).
CommandLine parseCommandLine(const QStringList &arguments);

/// checkLeftOverArguments() of `arguments` (the program's name first).
CommandLine checkLeftOver(const QStringList &arguments);

/// runCommand() of `command` (anything but CommandLine::Start): its exit status.
int runCommand(const CommandLine &command);
