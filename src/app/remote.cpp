// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "remote.h"

#include "commandline.h"

#include <QCoreApplication>

#include <cstdlib>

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

int runCommand(const CommandLine &command, int argc, char **argv)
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
    case CommandLine::Menu: {
        // No window and no display: the bus is all a command needs.
        QCoreApplication app(argc, argv);
        const int status = askRunningStashbay(command);
        // Qt D-Bus's connection thread can outlive the type registry while a process this
        // short exits, and then says so on standard error ("Trying to construct an instance
        // of an invalid type"): the output is complete, so the command ends here, without
        // the static destructors.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    }
    return ExitUsage;
}
