// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// stashbay.com, the console companion installed beside stashbay.exe: cmd and PowerShell find
// it first (PATHEXT lists .COM before .EXE), so that `stashbay print 3 > out.txt` and
// `stashbay --help` have a console and wait for the command, which stashbay.exe, a program of
// the windows' subsystem, has not and does not. The commands are the program's own
// (commandline.h, remote.h); without one, it starts stashbay.exe with the same arguments and
// ends at once, as stashbay.exe would.
#include "commandline.h"
#include "remote.h"

#include <QStringList>

#include <windows.h>

#include <string>

namespace {

/// What follows the program's own name on its command line, as it was given.
std::wstring argumentsGiven()
{
    const wchar_t *line = GetCommandLineW();
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"')
            quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

int startWindow()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (size == 0)
            return fail(u"cannot tell where stashbay.com is"_qs, ExitFailed);
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t dot = path.find_last_of(L'.');
    path = path.substr(0, dot) + L".exe";
    std::wstring line = L"\"" + path + L"\" " + argumentsGiven();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    // The window may come to the front: the user started it.
    AllowSetForegroundWindow(ASFW_ANY);
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return fail(u"stashbay.exe could not be started beside stashbay.com"_qs, ExitFailed);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return ExitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine command = parseCommandLine(QStringList(argv, argv + argc));
    if (command.action == CommandLine::Start)
        return startWindow();
    return runCommand(command, argc, argv);
}
