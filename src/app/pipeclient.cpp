// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The commands' side of the Windows pipe: one call to the running Stashbay, and the start that
// finds one running already.
#include "bus/pipeclaim.h"
#include "bus/pipeprotocol.h"
#include "command.h"
#include "platform/win/winsession.h"
#include "remote.h"

#include <QElapsedTimer>

#include <windows.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace {

/// Store and Copy answer once the user has answered what they open (the confirmation, a
/// message): a long wait, but a bounded one, for a Stashbay that never answers at all.
constexpr int kOperationTimeoutMs = 10 * 60 * 1000;
/// Everything else answers at once.
constexpr int kQueryTimeoutMs = 25 * 1000;
/// A text that brings nothing for this long is given up, and a print that finds Stashbay
/// sending other large texts (or this caller its share) waits this long for its turn.
constexpr int kStreamTimeoutMs = 30 * 1000;
/// A pipe whose instances are all taken is waited for this long.
constexpr int kBusyPipeMs = 10 * 1000;
/// A second start waits this long for a Stashbay that is starting to open its pipe.
constexpr int kStartingMs = 10 * 1000;

int notRunning()
{
    return fail("no Stashbay is running in this session", ExitNotRunning);
}

int noAnswer()
{
    return fail("the running Stashbay did not answer", ExitFailed);
}

/// One call over the pipe: overlapped reads and writes, each bounded in time.
class Call
{
public:
    Call() = default;
    ~Call()
    {
        WinSession::closeHandle(m_pipe);
        if (m_io.hEvent)
            CloseHandle(m_io.hEvent);
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    WinSession::Opened open()
    {
        const WinSession::Opened opened
            = WinSession::openPipe(WinSession::pipeName(), kBusyPipeMs, m_pipe, m_server);
        m_io.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        return opened;
    }
    unsigned long server() const { return m_server; }

    /// Writes `bytes` whole, or reads exactly `size` bytes into `into`; false when the pipe
    /// broke or nothing moved for `timeoutMs`.
    bool write(QByteArrayView bytes, int timeoutMs)
    {
        return transfer(const_cast<char *>(bytes.data()), bytes.size(), timeoutMs, true);
    }
    bool read(char *into, qsizetype size, int timeoutMs)
    {
        return transfer(into, size, timeoutMs, false);
    }

private:
    bool transfer(char *at, qsizetype size, int timeoutMs, bool writing)
    {
        while (size > 0) {
            const DWORD piece = DWORD(std::min<qsizetype>(size, 1 << 20));
            const BOOL started = writing ? WriteFile(m_pipe, at, piece, nullptr, &m_io)
                                         : ReadFile(m_pipe, at, piece, nullptr, &m_io);
            if (!started && GetLastError() != ERROR_IO_PENDING)
                return false;
            DWORD moved = 0;
            if (WaitForSingleObject(m_io.hEvent, DWORD(timeoutMs)) != WAIT_OBJECT_0) {
                CancelIoEx(m_pipe, &m_io);
                GetOverlappedResult(m_pipe, &m_io, &moved, TRUE);
                return false;
            }
            if (!GetOverlappedResult(m_pipe, &m_io, &moved, FALSE) || moved == 0)
                return false;
            at += moved;
            size -= moved;
        }
        return true;
    }

    void *m_pipe = nullptr;
    unsigned long m_server = 0;
    OVERLAPPED m_io {};
};

struct Answered
{
    enum Result { Ok, Absent, NotOurs, NoAnswer } result = NoAnswer;
    PipeProtocol::Reply reply;
    QString message;
};

/// Sends `request` and reads the reply's header and message; `call` is left where the text
/// starts.
Answered ask(Call &call, const PipeProtocol::Request &request, int timeoutMs)
{
    Answered answered;
    switch (call.open()) {
    case WinSession::Opened::Ok:
        break;
    case WinSession::Opened::Absent:
        answered.result = Answered::Absent;
        return answered;
    case WinSession::Opened::NotOurs:
        answered.result = Answered::NotOurs;
        return answered;
    case WinSession::Opened::Busy:
    case WinSession::Opened::Failed:
        return answered;
    }
    // The running program may raise its window or open its menu in front: this process was
    // started by the user.
    if (request.command == PipeProtocol::Command::Show
        || request.command == PipeProtocol::Command::Menu)
        AllowSetForegroundWindow(call.server());
    char header[PipeProtocol::kReplySize];
    if (!call.write(PipeProtocol::encode(request), kQueryTimeoutMs)
        || !call.read(header, sizeof header, timeoutMs))
        return answered;
    const std::optional<PipeProtocol::Reply> reply
        = PipeProtocol::decodeReply(QByteArrayView(header, sizeof header));
    if (!reply)
        return answered;
    QByteArray message(reply->messageSize, Qt::Uninitialized);
    if (!call.read(message.data(), message.size(), kQueryTimeoutMs))
        return answered;
    answered = {Answered::Ok, *reply, QString::fromUtf8(message)};
    return answered;
}

/// Writes the text to standard output exactly: its bytes into a file or a pipe, its
/// characters into a console.
bool writeOut(const QByteArray &text)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const QString shown = QString::fromUtf8(text);
        for (qsizetype done = 0; done < shown.size();) {
            DWORD written = 0;
            const DWORD piece = DWORD(std::min<qsizetype>(shown.size() - done, 1 << 14));
            if (!WriteConsoleW(out, shown.utf16() + done, piece, &written, nullptr) || !written)
                return false;
            done += written;
        }
        return true;
    }
    for (qsizetype done = 0; done < text.size();) {
        DWORD written = 0;
        const DWORD piece = DWORD(std::min<qsizetype>(text.size() - done, 1 << 20));
        if (!WriteFile(out, text.constData() + done, piece, &written, nullptr) || !written)
            return false;
        done += written;
    }
    return true;
}

/// Reads the text the reply announced, whole, before any of it is written: Stashbay drops
/// a reader that takes nothing for a few seconds, and the output may wait much longer.
int printText(Call &call, quint64 size)
{
    QByteArray text;
    try {
        if (size > quint64(std::numeric_limits<qsizetype>::max() / 2))
            throw std::bad_alloc();
        text.resize(qsizetype(size));
    } catch (const std::bad_alloc &) {
        return fail("there is not enough memory for the text", ExitFailed);
    }
    if (!call.read(text.data(), text.size(), kStreamTimeoutMs))
        return fail("Stashbay stopped sending the text", ExitFailed);
    if (!writeOut(text))
        return fail("standard output could not be written", ExitFailed);
    return ExitOk;
}

PipeProtocol::Request requestOf(const Command &command)
{
    using Wire = PipeProtocol::Command;
    switch (command.action) {
    case Command::Store:
        return {Wire::Store, command.slot};
    case Command::Copy:
        return {Wire::Copy, command.slot};
    case Command::Print:
        return {Wire::Print, command.slot};
    case Command::Menu:
        return {Wire::Menu, 0};
    default:
        return {Wire::Show, 0};
    }
}

} // namespace

int askRunningStashbay(const Command &command)
{
    if (command.action == Command::Put)
        return fail("put is not in this build: it reaches Stashbay on the session bus only",
                    ExitUsage);
    const PipeProtocol::Request request = requestOf(command);
    const bool operation = command.action == Command::Store || command.action == Command::Copy
        || command.action == Command::Menu;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Call call;
        const Answered answered
            = ask(call, request, operation ? kOperationTimeoutMs : kQueryTimeoutMs);
        switch (answered.result) {
        case Answered::Ok:
            break;
        case Answered::Absent:
            return notRunning();
        case Answered::NotOurs:
            return fail("the pipe of this session's Stashbay is another user's: not asked",
                        ExitFailed);
        case Answered::NoAnswer:
            return noAnswer();
        }
        using PipeProtocol::Status;
        switch (answered.reply.status) {
        case Status::Done:
            if (command.action != Command::Print)
                return ExitOk;
            return printText(call, answered.reply.textSize);
        case Status::Busy:
            // A text waits while Stashbay still sends other large ones: its turn comes
            // within the sender's patience.
            if (command.action == Command::Print && waited.elapsed() < kStreamTimeoutMs) {
                Sleep(100);
                continue;
            }
            return fail(answered.message.toStdString(), ExitFailed);
        case Status::Failed:
        case Status::Kept:
        case Status::Refused:
            return fail(answered.message.toStdString(), ExitFailed);
        }
        return noAnswer();
    }
}

RunningStashbay showRunningStashbay(std::string_view)
{
    PipeClaim &claim = pipeClaim();
    auto mark = std::make_unique<WinSession::RunningMark>();
    claim.name = WinSession::pipeName();
    if (mark->state() != WinSession::RunningMark::State::Taken) {
        // The first of the session: its pipe is made now, before its window, so that a
        // second start in the meantime finds it and waits for its answer.
        if (!claim.name.empty())
            claim.first = WinSession::createPipe(claim.name, true);
        claim.mark = std::move(mark);
        return RunningStashbay::NotRunning;
    }
    // Another Stashbay runs, or is starting: it shows its window, and this start ends.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Call call;
        const Answered answered = ask(call, {PipeProtocol::Command::Show, 0}, kQueryTimeoutMs);
        if (answered.result == Answered::Ok && answered.reply.status == PipeProtocol::Status::Done)
            return RunningStashbay::Shown;
        // A Stashbay that is starting may not serve its pipe yet (under Wine its server is
        // not even known until it does): it is asked again for a while.
        const bool starting
            = answered.result == Answered::Absent || answered.result == Answered::NotOurs;
        if (!starting || waited.elapsed() > kStartingMs)
            break;
        Sleep(100);
    }
    fail("the running Stashbay did not answer: starting another", ExitFailed);
    claim.name.clear();
    return RunningStashbay::NotRunning;
}
