// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Tests of what keeps one Stashbay a session (the running mark, the pipe and its ACL, the end
// window), built with mingw and run under wine (tools/test-win32).

#include "winsession.h"

#include "plaintest.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

namespace {

using PlainTest::check;

// Checks the Windows objects that mark a running program in a session: a named mutex, a named pipe
// and a message-only window. The tests create the real objects within one process, which plays
// both server and client, and read their access lists back as text to compare with the current
// user's SID. They count on no other copy holding the running mark, and handles must be closed
// before a test can show that an object is gone.
std::string narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());
}

/// The ACEs of an object's DACL as "allowed:S-1-..." or "denied:...", or "no DACL".
std::string daclOf(HANDLE object)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // On success the list points into the descriptor, so the descriptor may be freed only after
    // the loop below has read its entries.
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return "unreadable";
    // A missing DACL lets everyone in, while an empty one lets nobody in, so the two give
    // different texts.
    std::string aces = dacl ? "" : "no DACL";
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            continue;
        const auto *header = static_cast<ACE_HEADER *>(ace);
        // Each entry starts with a space, so a list with one allowed entry equals " allowed:" plus
        // the SID, and a further entry of whatever type breaks that equality.
        aces += header->AceType == ACCESS_ALLOWED_ACE_TYPE ? " allowed:" : " other:";
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            LPWSTR sid = nullptr;
            // The SID lies inside the entry itself and SidStart is its first part, so its address
            // serves as the SID pointer. The converted string is a separate allocation, freed with
            // LocalFree.
            if (ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE *>(ace)->SidStart, &sid)) {
                aces += narrow(sid);
                LocalFree(sid);
            }
        }
    }
    LocalFree(descriptor);
    return aces;
}

bool underWine()
{
    // Wine's ntdll exports this function and that of Windows does not. The module is loaded in
    // every process, so no LoadLibrary is needed.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

void testNames()
{
    const std::wstring sid = WinSession::userSid();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    check(sid.rfind(L"S-1-", 0) == 0, "the user's SID is known (" + narrow(sid) + ")");
    const std::wstring name = WinSession::pipeName();
    check(name.rfind(L"\\\\.\\pipe\\Stashbay-", 0) == 0
              && name.find(L"-" + std::to_wstring(WinSession::sessionId()) + L"-")
                  != std::wstring::npos
              && name.size() > sid.size()
              && name.compare(name.size() - sid.size(), sid.size(), sid) == 0,
          "the pipe is named by the session and the user (" + narrow(name) + ")");
}

void testRunningMark()
{
    check(!WinSession::runningMarkExists(), "running mark: none before the first start");
    {
        WinSession::RunningMark first;
        check(first.state() == WinSession::RunningMark::State::Ours,
              "running mark: the first start makes it");
        check(WinSession::runningMarkExists(), "running mark: the installer sees it");
        WinSession::RunningMark second;
        check(second.state() == WinSession::RunningMark::State::Taken,
              "running mark: a second start finds it taken");
        // READ_CONTROL is the right needed to read the security descriptor.
        HANDLE mark = OpenMutexW(READ_CONTROL, FALSE, WinSession::kRunningMark);
        const std::string expected = " allowed:" + narrow(WinSession::userSid());
        const std::string acl = mark ? daclOf(mark) : "not opened";
        check(acl == expected, "running mark: its ACL names the user alone (" + acl + ")");
        // A named mutex lives until its last handle is closed, so keeping this one open would make
        // the final check find the mark still there.
        if (mark)
            CloseHandle(mark);
    }
    check(!WinSession::runningMarkExists(), "running mark: gone with the program that held it");
}

void testPipe()
{
    // The suffix keeps the test away from the pipe a running program would use.
    const std::wstring name = WinSession::pipeName() + L"-test";
    void *pipe = nullptr;
    unsigned long process = 0;
    check(WinSession::openPipe(name, 200, pipe, process) == WinSession::Opened::Absent,
          "pipe: opening one that nobody made says so at once");

    void *server = WinSession::createPipe(name, true);
    check(server != nullptr, "pipe: the first instance is made");
    const std::string acl = server ? daclOf(server) : "not made";
    check(acl == " allowed:" + narrow(WinSession::userSid()),
          "pipe: its ACL names the user alone (" + acl + ")");
    // Wine 8 makes another instance regardless of FILE_FLAG_FIRST_PIPE_INSTANCE; Windows
    // refuses it, so that a program of another user cannot have made the name first unseen.
    if (void *second = WinSession::createPipe(name, true)) {
        WinSession::closeHandle(second);
        check(underWine(),
              "pipe: a first instance of a name that exists is refused (Wine "
              "alone ignores the flag)");
    } else {
        check(true, "pipe: a first instance of a name that exists is refused");
    }

    // The client opens the pipe before the server waits for it. Both ends are in this process, so
    // the process id reported must be our own.
    const WinSession::Opened opened = WinSession::openPipe(name, 2000, pipe, process);
    check(opened == WinSession::Opened::Ok && process == GetCurrentProcessId(),
          "pipe: the client opens it and finds the server is ours");
    OVERLAPPED overlapped {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // There are three ways to succeed: the call reports it directly, the client was already there
    // (ERROR_PIPE_CONNECTED, likely here), or the wait is pending and the event is set within 2000
    // ms.
    const bool connected = ConnectNamedPipe(server, &overlapped)
        || GetLastError() == ERROR_PIPE_CONNECTED
        || (GetLastError() == ERROR_IO_PENDING
            && WaitForSingleObject(overlapped.hEvent, 2000) == WAIT_OBJECT_0);
    unsigned long client = 0;
    check(connected && WinSession::clientIsOurs(server, client) && client == GetCurrentProcessId(),
          "pipe: the server finds the client is ours");

    // Every instance taken: a client waits as long as it was told to, then says so.
    void *other = nullptr;
    const DWORD before = GetTickCount();
    check(WinSession::openPipe(name, 300, other, process) == WinSession::Opened::Busy,
          "pipe: with its one instance taken, a second client is told it is busy");
    // The unsigned difference stays right even if the tick count wraps round. The bound is far
    // above the 300 ms asked for, to leave room for a slow machine.
    check(GetTickCount() - before < 5000, "pipe: and waits no longer than it was told");
    WinSession::closeHandle(pipe);
    WinSession::closeHandle(server);
    CloseHandle(overlapped.hEvent);
    // The name disappears once both ends are closed, so the answer is Absent again and no longer
    // Busy.
    check(WinSession::openPipe(name, 200, pipe, process) == WinSession::Opened::Absent,
          "pipe: gone with its last instance");
}

// Raised by the callback, which gets its address as the context pointer.
int g_ends = 0;

void testEndWindow()
{
    check(WinSession::watchEndRequests([](void *context) { ++*static_cast<int *>(context); },
                                       &g_ends),
          "end window: made");
    // Message-only windows are children of HWND_MESSAGE, so the search has to name it as the
    // parent.
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, WinSession::kEndWindowClass, nullptr);
    check(window != nullptr, "end window: an installer finds it by its class");
    DWORD_PTR result = 0;
    // Returns once the window has handled the message or the time is up, so the counter can be
    // read on the next line without a message loop.
    SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    check(g_ends == 1, "end window: WM_CLOSE asks the program to end");
    // The default handling of WM_CLOSE destroys the window, so its survival shows that the message
    // was handled and not passed on.
    check(IsWindow(window), "end window: and destroys nothing");
}

} // namespace

int main()
{
    testNames();
    testRunningMark();
    testPipe();
    testEndWindow();
    return PlainTest::summary("tst_winsession");
}
