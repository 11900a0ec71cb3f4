// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "remote.h"

#include "commandline.h"

void writeAll(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int fail(const QString &message, int status)
{
    QString line = u"stashbay: "_qs + message;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    writeAll(stderr, (line + u'\n').toLocal8Bit());
    return status;
}

int runCommand(const CommandLine &command)
{
    switch (command.action) {
    case CommandLine::Start:
        break;
    case CommandLine::Help:
    case CommandLine::Version:
        writeAll(stdout, command.text.toLocal8Bit());
        return ExitOk;
    case CommandLine::Usage:
        return fail(command.text, ExitUsage);
    case CommandLine::Store:
    case CommandLine::Copy:
    case CommandLine::Print:
    case CommandLine::Show:
    case CommandLine::Put:
        // No window and no display: the bus is all a command needs.
        return askRunningStashbay(command);
    }
    return ExitUsage;
}
