// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

// The command line's rules in plain C++, so that the command program needs no library
// beyond libdbus; commandline.h gives the same with Qt's strings.

#include <string>
#include <string_view>
#include <vector>

/// What one start of the program is asked to do, read from its command line.
struct Command
{
    enum Action {
        Start, ///< the window, as without arguments; Qt's own options (-platform ...) stay
        Help, ///< `text` is the help for standard output
        Version, ///< `text` is the version line for standard output
        Usage, ///< a bad command line: `text` is the one-line error for standard error
        Store, ///< store the clipboard into `slot` of the running Stashbay
        Copy, ///< put `slot` of the running Stashbay on the clipboard
        Print, ///< write the text of `slot` of the running Stashbay to standard output
        Show, ///< raise the running Stashbay's window
        Put, ///< store standard input into `slot` of the running Stashbay
        Menu, ///< open the running Stashbay's menu of slots at the mouse pointer
    };

    Action action = Start;
    int slot = 0;
    std::string text; ///< UTF-8
    bool replace = false; ///< Put: a slot in use takes the text without asking
};

/// Exit statuses of the commands that talk to the running Stashbay.
enum ExitStatus {
    ExitOk = 0,
    ExitFailed = 1, ///< the running Stashbay answered that it did not do it
    ExitNotRunning = 2, ///< no Stashbay answers on the session bus
    ExitUsage = 64, ///< a bad command line (EX_USAGE)
};

/// Reads `arguments` (the program's name first), as UTF-8. No arguments, or a first
/// argument that is an option of Qt's own, start the window as ever; a command word selects
/// that command. Arguments that begin with kHoldClipboardOption belong to the clipboard
/// holder's start-up and are passed over.
Command parseCommand(const std::vector<std::string> &arguments);

/// Reads what is left of a command line that starts the window once Qt has taken its own
/// options out (the program's name first). Nothing left starts the window; anything left is
/// a mistyped option, or an argument after Qt's options, and a usage error: a key binding
/// with a typo must not start a second Stashbay.
Command checkLeftOverArguments(const std::vector<std::string> &arguments);

/// `text` as it may stand in a one-line message: every control and format character (a line
/// break, an escape, a direction mark), and every byte that is not UTF-8, shows as '?'.
std::string oneLine(std::string_view text);

/// Whether `text` is UTF-8 as Stashbay takes it: no overlong form, no surrogate, nothing past
/// U+10FFFF. NUL is a character like any other here.
bool isUtf8(std::string_view text);
