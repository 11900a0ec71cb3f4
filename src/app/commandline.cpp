// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "commandline.h"

#include "platform/platform.h"
#include "slots/slots.h"

#include <QCommandLineParser>

namespace {

const QString kReplaceOption = u"--replace"_qs;

const QString kHelp = uR"(Usage: stashbay [command]

Without a command, starts Stashbay. A command acts on the Stashbay that runs in this
desktop session, the first one started; its slots are numbered 1 to 15.

  store N   store the clipboard's text in slot N (asks first when the slot holds text)
  copy N    put slot N's text on the clipboard, trimmed of leading and trailing spaces
  print N   write slot N's text to standard output, exactly, as UTF-8
  put N     store standard input in slot N, exactly; it must be UTF-8 text (asks first
            when the slot holds text, unless --replace is given)
  show      raise and activate Stashbay's window

Options:
  -h, --help     show this help
  -v, --version  show the version

Exit status: 0 done; 1 Stashbay did not do it (a message in its window or on standard
error says why); 2 no Stashbay is running; 64 a bad command line.
)"_qs;

/// An argument as it may be quoted in a one-line message: control characters would break
/// the line or drive the terminal.
QString quoted(const QString &argument)
{
    QString shown = argument.left(40);
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return u'"' + shown + (argument.size() > 40 ? u"...\""_qs : u"\""_qs);
}

CommandLine usage(const QString &error)
{
    return {CommandLine::Usage, 0, error + u" (see stashbay --help)"_qs};
}

/// A slot number as a user types it: decimal digits, 1 to 15.
int slotNumber(const QString &argument)
{
    for (const QChar c : argument) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const int slot = argument.toInt(&ok);
    return ok && slot >= 1 && slot <= Slots::kCount ? slot : 0;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QStringList args;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1StringView(kHoldClipboardOption)))
            args.append(argument);
    }
    if (args.size() <= 1)
        return {};
    // Any other option in front is Qt's own (-platform, -style, -display ...): the window
    // takes those as it always has.
    const QString &first = args.at(1);
    static const QStringList ours = {u"-h"_qs, u"--help"_qs, u"-?"_qs, u"-v"_qs, u"--version"_qs};
    if (first.startsWith(u'-') && !ours.contains(first))
        return {};

    QCommandLineParser parser;
    const QCommandLineOption help({u"h"_qs, u"?"_qs, u"help"_qs}, {});
    const QCommandLineOption version({u"v"_qs, u"version"_qs}, {});
    parser.addOption(help);
    parser.addOption(version);
    // After the command word everything is an argument of the command: "store -1" is a bad
    // slot number, not an unknown option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(args))
        return usage(parser.errorText());
    if (parser.isSet(help))
        return {CommandLine::Help, 0, kHelp};
    if (parser.isSet(version))
        return {CommandLine::Version, 0, u"Stashbay " STASHBAY_VERSION "\n"_qs};

    QStringList words = parser.positionalArguments();
    const QString &command = words.at(0);
    if (command == u"show") {
        if (words.size() > 1)
            return usage(u"show takes no slot number"_qs);
        return {CommandLine::Show, 0, {}};
    }
    static const QList<std::pair<QString, CommandLine::Action>> withSlot
        = {{u"store"_qs, CommandLine::Store},
           {u"copy"_qs, CommandLine::Copy},
           {u"print"_qs, CommandLine::Print},
           {u"put"_qs, CommandLine::Put}};
    for (const auto &[word, action] : withSlot) {
        if (command != word)
            continue;
        // put alone takes an option, before or after its slot number.
        const bool replace = action == CommandLine::Put && words.contains(kReplaceOption);
        if (replace)
            words.removeOne(kReplaceOption);
        if (words.size() < 2)
            return usage(word + u" needs a slot number, 1 to 15"_qs);
        if (words.size() > 2)
            return usage(u"too many arguments: "_qs + word + u" takes one slot number"_qs);
        const int slot = slotNumber(words.at(1));
        if (slot == 0)
            return usage(quoted(words.at(1)) + u" is not a slot number: slots are 1 to 15"_qs);
        return {action, slot, {}, replace};
    }
    return usage(u"unknown command "_qs + quoted(command));
}

CommandLine checkLeftOver(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return {};
    const QString &first = arguments.at(1);
    return usage(first.startsWith(u'-') ? u"unknown option "_qs + quoted(first)
                                        : u"unexpected argument "_qs + quoted(first));
}
