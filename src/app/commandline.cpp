// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "commandline.h"

#include "remote.h"

namespace {

// Wraps the plain C++ command functions for callers with Qt strings: arguments go to UTF-8,
// results come back as CommandLine.
std::vector<std::string> utf8(const QStringList &arguments)
{
    std::vector<std::string> bytes;
    bytes.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        bytes.push_back(argument.toStdString());
    return bytes;
}

CommandLine inQt(const Command &command)
{
    // Filled by position, so the fields of both structs must keep the same order.
    return {command.action, command.slot, QString::fromStdString(command.text), command.replace};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    return inQt(parseCommand(utf8(arguments)));
}

CommandLine checkLeftOver(const QStringList &arguments)
{
    return inQt(checkLeftOverArguments(utf8(arguments)));
}

int runCommand(const CommandLine &command)
{
    // The explicit Command selects the other overload; this function does not call itself.
    return runCommand(
        Command {command.action, command.slot, command.text.toStdString(), command.replace});
}
