// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "remote.h"

#include "command.h"

#include <string>

void writeAll(std::FILE *stream, std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

int fail(std::string_view message, int status)
{
    writeAll(stderr, "stashbay: " + oneLine(message) + '\n');
    return status;
}

int runCommand(const Command &command)
{
    switch (command.action) {
    case Command::Start:
        break;
    case Command::Help:
    case Command::Version:
        writeAll(stdout, command.text);
        return ExitOk;
    case Command::Usage:
        return fail(command.text, ExitUsage);
    case Command::Store:
    case Command::Copy:
    case Command::Print:
    case Command::Show:
    case Command::Put:
    case Command::Menu:
        // No window and no display: the bus is all a command needs.
        return askRunningStashbay(command);
    }
    return ExitUsage;
}
