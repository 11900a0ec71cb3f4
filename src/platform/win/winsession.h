// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

// What keeps one Stashbay a session on Windows, in plain Win32 with no Qt, so that the
// console companion and the tests can use it on their own: the mark that the running program
// holds for its whole run (a named mutex, which the installer tests too), the pipe through
// which the commands reach it, open to this user in this session alone, and the window
// through which an installer asks it to end. Handles are passed as void *, as in win32.h.

#include <string>

namespace WinSession {

/// The mutex a running Stashbay holds, in the session's own namespace.
inline constexpr wchar_t kRunningMark[] = L"Local\\Stashbay";
/// The class of the message-only window of a running Stashbay: a WM_CLOSE sent to it ends the
/// run as File, Exit does, with every window closed.
inline constexpr wchar_t kEndWindowClass[] = L"StashbayEndRequests";

/// This process's user as a string SID ("S-1-5-21-..."); empty when it cannot be told.
std::wstring userSid();
/// The session this process runs in.
unsigned long sessionId();
/// The pipe of this user's Stashbay in this session; empty when the user cannot be told.
std::wstring pipeName();

/// The running mark, held from construction to destruction. Its ACL names this user alone.
class RunningMark
{
public:
    enum class State {
        Ours, ///< this process made it: no other Stashbay of the session runs
        Taken, ///< it was there already: another Stashbay runs, or is starting
        Failed, ///< neither could be told
    };
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;
    State state() const { return m_state; }

private:
    void *m_handle = nullptr;
    State m_state = State::Failed;
};

/// Whether a running mark exists in this session, as the installer tests it.
bool runningMarkExists();

/// A new instance of the pipe `name` for the server: overlapped, in byte mode, refusing
/// clients from other computers, its ACL naming this user alone. With `first`, fails when the
/// name exists already (another program made it first). Null on failure.
void *createPipe(const std::wstring &name, bool first);
/// Whether the client connected to `pipe` is this user in this session; its process id in
/// `process`.
bool clientIsOurs(void *pipe, unsigned long &process);

/// How opening the pipe as a client went.
enum class Opened {
    Ok,
    Absent, ///< no pipe of that name: no Stashbay runs
    Busy, ///< every instance stayed taken for as long as the caller waited
    NotOurs, ///< the pipe's server is another user's, or in another session
    Failed,
};
/// Opens the pipe `name` for a client, overlapped, allowing the server to identify it but
/// not to act as it; waits up to `waitMs` for a free instance, and checks that the server is
/// this user's in this session. The server's process id in `process`.
Opened openPipe(const std::wstring &name, int waitMs, void *&pipe, unsigned long &process);

void closeHandle(void *handle);

/// Makes the message-only window of kEndWindowClass on the calling thread, once a process,
/// whose WM_CLOSE calls `ended(context)` there and destroys nothing; a null `ended` stops the
/// calls. The window lives as long as the thread runs its messages; false when it could not
/// be made.
bool watchEndRequests(void (*ended)(void *context), void *context);

} // namespace WinSession
