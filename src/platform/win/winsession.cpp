// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "winsession.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace WinSession {
namespace {

/// A process's user SID, as its token's TokenUser holds it.
std::vector<BYTE> processUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call passes no buffer and is expected to fail: it only reports the size to
    // allocate. A size still at 0 means that it failed some other way, and the user then stays
    // unknown.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool ok = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!ok)
        return {};
    // User.Sid points into this same buffer, so the SID's bytes are copied out before the buffer
    // goes. The copy can then be compared byte for byte with another process's.
    const PSID sid = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
    const auto *bytes = static_cast<const BYTE *>(sid);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

/// This process's user, found once.
const std::vector<BYTE> &ourUser()
{
    // An empty result is kept too: when the first lookup fails, later calls do not try again.
    static const std::vector<BYTE> user = processUser(GetCurrentProcess());
    return user;
}

/// Whether process `id` runs as this user in this session.
bool processIsOurs(DWORD id)
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(id, &session) || session != sessionId())
        return false;
    // The limited right is enough to open the process's token. A process that cannot be opened
    // counts as not ours.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return false;
    const std::vector<BYTE> user = processUser(process);
    CloseHandle(process);
    // Two failed lookups would both be empty and so compare equal; an empty user is therefore
    // refused first.
    return !user.empty() && user == ourUser();
}

/// A security descriptor whose DACL allows this user everything and no one else anything.
class OwnerOnly
{
public:
    OwnerOnly()
    {
        const std::vector<BYTE> &user = ourUser();
        if (user.empty())
            return;
        auto *sid = const_cast<BYTE *>(user.data());
        // ACCESS_ALLOWED_ACE already includes the first four bytes of the SID, so four are left to
        // spare: a 28-byte SID gives 8 + 12 + 28 = 48, where 44 would do.
        const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
        m_acl.resize(aclSize);
        auto *acl = reinterpret_cast<PACL>(m_acl.data());
        // The descriptor stores only the address of the ACL, and m_attributes that of the
        // descriptor. So m_acl must keep its size from here on, and the object must live until the
        // call that uses attributes() has returned.
        m_ok = InitializeAcl(acl, aclSize, ACL_REVISION)
            && AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid)
            && InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION)
            && SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE);
        m_attributes = {sizeof(SECURITY_ATTRIBUTES), &m_descriptor, FALSE};
    }
    // A copy's pointers would still lead into the object it was copied from.
    OwnerOnly(const OwnerOnly &) = delete;
    OwnerOnly &operator=(const OwnerOnly &) = delete;

    /// Null when there is none: nothing is then made with the system's default ACL.
    SECURITY_ATTRIBUTES *attributes() { return m_ok ? &m_attributes : nullptr; }

private:
    std::vector<BYTE> m_acl;
    SECURITY_DESCRIPTOR m_descriptor {};
    SECURITY_ATTRIBUTES m_attributes {};
    bool m_ok = false;
};

/// The end window's target, one a process.
void (*g_ended)(void *) = nullptr;
void *g_endedContext = nullptr;

LRESULT CALLBACK endWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // The request is only handed on: whatever it starts runs from the event loop later.
        if (g_ended)
            g_ended(g_endedContext);
        // DefWindowProcW would answer WM_CLOSE by destroying the window, and later requests would
        // find none.
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

std::wstring userSid()
{
    const std::vector<BYTE> &user = ourUser();
    LPWSTR text = nullptr;
    if (user.empty() || !ConvertSidToStringSidW(const_cast<BYTE *>(user.data()), &text))
        return {};
    std::wstring sid(text);
    // ConvertSidToStringSidW allocates the string, and LocalFree is its matching release; the text
    // has been copied by now.
    LocalFree(text);
    return sid;
}

unsigned long sessionId()
{
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return session;
}

std::wstring pipeName()
{
    const std::wstring sid = userSid();
    if (sid.empty())
        return {};
    // In session 2 the name reads \\.\pipe\Stashbay-2-S-1-5-21-..., so users and sessions never
    // share a pipe name.
    return L"\\\\.\\pipe\\Stashbay-" + std::to_wstring(sessionId()) + L"-" + sid;
}

RunningMark::RunningMark()
{
    OwnerOnly security;
    SetLastError(0);
    // FALSE asks for no ownership of the mutex: that the name exists is the whole signal, and
    // nobody waits on it. When the name exists already the call still succeeds, and only the last
    // error tells the two cases apart, so it is read before any other call can change it.
    m_handle = CreateMutexW(security.attributes(), FALSE, kRunningMark);
    const DWORD error = GetLastError();
    if (m_handle)
        m_state = error == ERROR_ALREADY_EXISTS ? State::Taken : State::Ours;
    else if (error == ERROR_ACCESS_DENIED)
        m_state = State::Taken; // another user's program of this session holds the name
}

RunningMark::~RunningMark()
{
    // The name goes with its last handle. Windows also closes the handles of a process that
    // crashes, so no stale mark is left behind.
    if (m_handle)
        CloseHandle(m_handle);
}

bool runningMarkExists()
{
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, kRunningMark);
    if (mark)
        CloseHandle(mark);
    // Being denied access also proves that the name exists. The last error is looked at only when
    // no handle came back.
    return mark || GetLastError() == ERROR_ACCESS_DENIED;
}

void *createPipe(const std::wstring &name, bool first)
{
    OwnerOnly security;
    if (!security.attributes())
        return nullptr;
    // The first-instance flag makes creation fail if the name is already in use, so the server
    // cannot join a pipe that another program set up.
    const DWORD openMode
        = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    const DWORD pipeMode
        = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    HANDLE pipe = CreateNamedPipeW(name.c_str(), openMode, pipeMode, PIPE_UNLIMITED_INSTANCES,
                                   1 << 16, 1 << 12, 0, security.attributes());
    // CreateNamedPipeW reports failure as INVALID_HANDLE_VALUE, which is not null; callers test
    // for null.
    return pipe == INVALID_HANDLE_VALUE ? nullptr : pipe;
}

bool clientIsOurs(void *pipe, unsigned long &process)
{
    ULONG id = 0;
    ULONG session = 0;
    if (!GetNamedPipeClientProcessId(pipe, &id) || !GetNamedPipeClientSessionId(pipe, &session)
        || session != sessionId())
        return false;
    // The id is handed out before the user is checked, so it may be set even when the answer is
    // false.
    process = id;
    return processIsOurs(id);
}

Opened openPipe(const std::wstring &name, int waitMs, void *&pipe, unsigned long &process)
{
    pipe = nullptr;
    if (name.empty())
        return Opened::Failed;
    const DWORD start = GetTickCount();
    for (;;) {
        // The identification level lets the server learn who the client is without acting as it.
        // It has to be given here, as the pipe is opened.
        HANDLE opened = CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (opened != INVALID_HANDLE_VALUE) {
            ULONG server = 0;
            ULONG session = 0;
            // The server is checked before the caller gets the handle, so nothing is ever written
            // to a pipe of another user or session.
            if (!GetNamedPipeServerProcessId(opened, &server)
                || !GetNamedPipeServerSessionId(opened, &session) || session != sessionId()
                || !processIsOurs(server)) {
                CloseHandle(opened);
                return Opened::NotOurs;
            }
            pipe = opened;
            process = server;
            return Opened::Ok;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return Opened::Absent;
        if (error != ERROR_PIPE_BUSY)
            return Opened::Failed;
        // Unsigned subtraction stays right when the tick count wraps. With waitMs 500 and 120
        // gone, the wait below gets 380; it never gets 0, which WaitNamedPipeW would take as the
        // pipe's default time-out. A free instance may go to another client first, hence the loop.
        const DWORD waited = GetTickCount() - start;
        if (waited >= DWORD(waitMs))
            return Opened::Busy;
        // Absent again once the wait ends means the server has gone.
        if (!WaitNamedPipeW(name.c_str(), DWORD(waitMs) - waited)
            && GetLastError() == ERROR_FILE_NOT_FOUND)
            return Opened::Absent;
    }
}

void closeHandle(void *handle)
{
    if (handle)
        CloseHandle(handle);
}

bool watchEndRequests(void (*ended)(void *context), void *context)
{
    // The target is replaced on every call, even when the window exists already; a null `ended` is
    // stored too, which is what stops the calls.
    g_ended = ended;
    g_endedContext = context;
    static HWND window = nullptr;
    if (!ended || window)
        return true;
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = endWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kEndWindowClass;
    // The class may be left from an earlier call whose window could not be made; it is then used
    // again.
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    window = CreateWindowExW(0, kEndWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             windowClass.hInstance, nullptr);
    return window != nullptr;
}

} // namespace WinSession
