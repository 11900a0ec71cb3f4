// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// stashbay.com, the console companion installed beside stashbay.exe: cmd and PowerShell find
// it first (PATHEXT lists .COM before .EXE), so that `stashbay print 3 > out.txt` and
// `stashbay --help` have a console and wait for the command, which stashbay.exe, a program of
// the windows' subsystem, has not and does not. The commands are the program's own
// (command.h, remote.h); without one, it starts stashbay.exe with the same arguments and ends
// at once, as stashbay.exe would.
#include "command.h"
#include "hardening.h"
#include "remote.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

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
            return fail("cannot tell where stashbay.com is", ExitFailed);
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
        return fail("stashbay.exe could not be started beside stashbay.com", ExitFailed);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return ExitOk;
}

/// The arguments as they were given, in UTF-8 (main()'s are in the ANSI code page).
std::vector<std::string> arguments()
{
    std::vector<std::string> utf8;
    int count = 0;
    LPWSTR *given = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; given && i < count; ++i) {
        const int size
            = WideCharToMultiByte(CP_UTF8, 0, given[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size_t(std::max(size, 1)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, given[i], -1, argument.data(), size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        utf8.push_back(std::move(argument));
    }
    LocalFree(given);
    return utf8;
}

} // namespace

int main()
{
    Hardening::protectProcess();
    const Command command = parseCommand(arguments());
    if (command.action == Command::Start)
        return startWindow();
    return runCommand(command);
}
