// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "pipeservice.h"

#include "bus.h"
#include "main/frmstashbay.h"
#include "pipeclaim.h"
#include "platform/win/winsession.h"
#include "slots/slots.h"
#include "textbudget.h"
#include "widgets/afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWinEventNotifier>

#include <windows.h>

#include <map>
#include <new>
#include <utility>

namespace {

/// A caller has this long from its connection to the end of its call's bytes.
constexpr int kRequestMs = 2000;
/// A reader that takes nothing of its answer for this long is dropped, as the X11 owner and
/// the bus drop theirs.
constexpr int kStallMs = 3000;
/// Callers served at once; the next ones wait for an instance of the pipe (ERROR_PIPE_BUSY).
constexpr int kMaxConnections = 32;
/// A caller's connections at once: beyond them it is dropped at once.
constexpr int kPerCaller = 8;
/// The most an answer is written in one go.
constexpr qsizetype kPiece = 256 * 1024;

using PipeProtocol::Status;

} // namespace

class PipeConnection;

/// Serves the pipe on its own thread: accepts callers, hands their calls to the service on
/// the window's thread, writes the answers it gets back.
class PipeServer final : public QObject
{
public:
    PipeServer(PipeService &service, std::wstring name, HANDLE first)
        : m_service(service)
        , m_name(std::move(name))
        , m_listener(first)
    {
    }
    ~PipeServer() override;

    /// On the server's thread: starts accepting.
    void start();
    /// Answers call `id` with `status` and `message`, and `text` after them.
    void answer(quint64 id, Status status, const QString &message, const QByteArray &text = {});
    /// Answers print call `id` with `text`, within the budget.
    void sendText(quint64 id, const QString &text);
    /// Hands a call to the window's thread.
    void call(quint64 id, const PipeProtocol::Request &request);
    /// Connection `id` has ended.
    void ended(quint64 id);

private:
    void listen();
    void accepted();
    /// Serves a caller connected to `pipe`, or closes it.
    void take(HANDLE pipe);

    PipeService &m_service;
    std::wstring m_name;
    HANDLE m_listener = nullptr;
    OVERLAPPED m_connect {};
    QWinEventNotifier *m_connected = nullptr;
    bool m_listening = false; ///< m_listener waits for a caller
    std::map<quint64, PipeConnection *> m_connections;
    std::map<quint64, TextBudget::UnderWay> m_texts;
    quint64 m_lastId = 0;
};

/// One caller: its call's bytes, then its answer, then its end.
class PipeConnection final : public QObject
{
public:
    PipeConnection(HANDLE pipe, unsigned long process, quint64 id, PipeServer &server)
        : QObject(&server)
        , m_server(server)
        , m_pipe(pipe)
        , m_process(process)
        , m_id(id)
    {
        m_io.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_done = new QWinEventNotifier(m_io.hEvent, this);
        connect(m_done, &QWinEventNotifier::activated, this, [this] { completed(); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { end(); });
        m_deadline.start(kRequestMs);
        read();
    }

    ~PipeConnection() override
    {
        if (m_pending) {
            // The buffers must outlive the transfer: it is cancelled and waited for.
            DWORD moved = 0;
            CancelIoEx(m_pipe, &m_io);
            GetOverlappedResult(m_pipe, &m_io, &moved, TRUE);
        }
        CloseHandle(m_pipe);
        CloseHandle(m_io.hEvent);
    }

    unsigned long process() const { return m_process; }

    /// Writes `head` and `text`, then waits a little for the caller to close.
    void send(QByteArray head, QByteArray text)
    {
        if (m_phase != Phase::Window)
            return;
        m_phase = Phase::Writing;
        m_parts[0] = std::move(head);
        m_parts[1] = std::move(text);
        write();
    }

private:
    enum class Phase { Request, Window, Writing, Lingering, Ended };

    void read()
    {
        const qsizetype room = m_phase == Phase::Request ? PipeProtocol::kRequestSize - m_got
                                                         : qsizetype(sizeof m_request);
        char *into = m_phase == Phase::Request ? m_request + m_got : m_request;
        start(ReadFile(m_pipe, into, DWORD(room), nullptr, &m_io));
    }

    void write()
    {
        while (m_part < 2 && m_sent == m_parts[m_part].size()) {
            ++m_part;
            m_sent = 0;
        }
        if (m_part == 2) {
            // Everything is in the pipe: the caller reads it and closes its end, and the
            // instance goes then (closing it first would throw away what it has not read).
            m_phase = Phase::Lingering;
            m_deadline.start(kStallMs);
            read();
            return;
        }
        const QByteArray &part = m_parts[m_part];
        const DWORD size = DWORD(std::min(part.size() - m_sent, kPiece));
        m_deadline.start(kStallMs);
        start(WriteFile(m_pipe, part.constData() + m_sent, size, nullptr, &m_io));
    }

    void start(BOOL done)
    {
        // Done at once or not, the event tells; anything else has ended the connection.
        if (!done && GetLastError() != ERROR_IO_PENDING)
            return end();
        m_pending = true;
    }

    void completed()
    {
        if (!m_pending)
            return;
        DWORD moved = 0;
        const bool ok = GetOverlappedResult(m_pipe, &m_io, &moved, FALSE);
        if (!ok && GetLastError() == ERROR_IO_INCOMPLETE)
            return;
        m_pending = false;
        ResetEvent(m_io.hEvent);
        if (!ok || m_phase == Phase::Ended)
            return end();
        switch (m_phase) {
        case Phase::Request:
            m_got += moved;
            if (m_got < PipeProtocol::kRequestSize)
                return read();
            return requested();
        case Phase::Writing:
            m_sent += moved;
            return write();
        case Phase::Lingering:
            return read(); // whatever more it sends is not read
        case Phase::Window:
        case Phase::Ended:
            return;
        }
    }

    void requested()
    {
        m_deadline.stop();
        m_phase = Phase::Window;
        QString why;
        const auto request = PipeProtocol::decodeRequest(QByteArrayView(m_request, m_got), why);
        if (!request)
            return m_server.answer(m_id, Status::Refused, why);
        m_server.call(m_id, *request);
    }

    void end()
    {
        if (m_phase == Phase::Ended)
            return;
        m_phase = Phase::Ended;
        m_deadline.stop();
        m_server.ended(m_id);
        deleteLater();
    }

    PipeServer &m_server;
    HANDLE m_pipe;
    unsigned long m_process;
    quint64 m_id;
    OVERLAPPED m_io {};
    bool m_pending = false;
    QWinEventNotifier *m_done = nullptr;
    QTimer m_deadline;
    Phase m_phase = Phase::Request;
    char m_request[PipeProtocol::kRequestSize] {};
    qsizetype m_got = 0;
    QByteArray m_parts[2];
    int m_part = 0;
    qsizetype m_sent = 0;
};

PipeServer::~PipeServer()
{
    // The connections go first; their ends change nothing here any more.
    for (auto &[id, connection] : std::exchange(m_connections, {}))
        delete connection;
    if (m_listener) {
        if (m_listening) {
            DWORD moved = 0;
            CancelIoEx(m_listener, &m_connect);
            GetOverlappedResult(m_listener, &m_connect, &moved, TRUE);
        }
        CloseHandle(m_listener);
    }
    if (m_connect.hEvent)
        CloseHandle(m_connect.hEvent);
}

void PipeServer::start()
{

    m_connect.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_connected = new QWinEventNotifier(m_connect.hEvent, this);
    m_connected->setEnabled(false);
    connect(m_connected, &QWinEventNotifier::activated, this, [this] { accepted(); });
    listen();
}

void PipeServer::listen()
{
    while (!m_listening) {
        if (int(m_connections.size()) >= kMaxConnections)
            return; // callers wait for an instance until one of these ends
        if (!m_listener)
            m_listener = WinSession::createPipe(m_name, false);
        if (!m_listener)
            return;
        ResetEvent(m_connect.hEvent);
        if (!ConnectNamedPipe(m_listener, &m_connect)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                m_listening = true;
                m_connected->setEnabled(true);
                return;
            }
            if (error != ERROR_PIPE_CONNECTED) {
                // A caller that came and went at once, or a broken instance: the next one.
                CloseHandle(std::exchange(m_listener, nullptr));
                continue;
            }
        }
        // A caller was there before the instance listened.
        take(std::exchange(m_listener, nullptr));
    }
}

void PipeServer::accepted()
{
    DWORD moved = 0;
    const bool ok = GetOverlappedResult(m_listener, &m_connect, &moved, FALSE);
    if (!ok && GetLastError() == ERROR_IO_INCOMPLETE)
        return;
    m_listening = false;
    m_connected->setEnabled(false);
    ResetEvent(m_connect.hEvent);
    HANDLE pipe = std::exchange(m_listener, nullptr);
    if (ok)
        take(pipe);
    else
        CloseHandle(pipe);
    listen();
}

void PipeServer::take(HANDLE pipe)
{
    unsigned long process = 0;
    const bool ours = WinSession::clientIsOurs(pipe, process);
    int own = 0;
    for (const auto &[id, connection] : m_connections)
        own += connection->process() == process ? 1 : 0;
    if (!ours || own >= kPerCaller) {
        CloseHandle(pipe);
        return;
    }
    const quint64 id = ++m_lastId;
    m_connections.emplace(id, new PipeConnection(pipe, process, id, *this));
}

void PipeServer::ended(quint64 id)
{
    m_connections.erase(id);
    m_texts.erase(id);
    listen();
}

void PipeServer::call(quint64 id, const PipeProtocol::Request &request)
{
    // The service outlives the thread; a call it has not taken yet when it goes is dropped.
    QMetaObject::invokeMethod(
        &m_service, [service = &m_service, id, request] { service->handle(id, request); },
        Qt::QueuedConnection);
}

void PipeServer::answer(quint64 id, Status status, const QString &message, const QByteArray &text)
{
    const auto found = m_connections.find(id);
    if (found != m_connections.end())
        found->second->send(PipeProtocol::encode(status, message, quint64(text.size())), text);
}

void PipeServer::sendText(quint64 id, const QString &text)
{
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    std::vector<TextBudget::UnderWay> texts;
    for (const auto &[other, underWay] : m_texts)
        texts.push_back(underWay);
    // Its UTF-8 is never shorter than its UTF-16: a text refused for that much is refused
    // before its copy is made.
    TextBudget::UnderWay next {QString::number(found->second->process()), id, text.size(), 0};
    TextBudget::Verdict verdict = TextBudget::admit(texts, next);
    QByteArray bytes;
    if (verdict == TextBudget::Verdict::Yes) {
        try {
            bytes = text.toUtf8();
        } catch (const std::bad_alloc &) {
            return answer(id, Status::Failed, tr("There is not enough memory for this text."));
        }
        next.copyBytes = bytes.size();
        verdict = TextBudget::admit(texts, next);
    }
    if (verdict != TextBudget::Verdict::Yes)
        return answer(id, Status::Busy, TextBudget::refusal(verdict));
    m_texts.emplace(id, next);
    answer(id, Status::Done, {}, bytes);
}

PipeService::PipeService(FrmStashbay &window, Slots &model, std::wstring name, void *first,
                         std::unique_ptr<WinSession::RunningMark> mark)
    : QObject(&window)
    , m_window(window)
    , m_slots(model)
    , m_commands(window)
    , m_mark(std::move(mark))
{
    m_server = new PipeServer(*this, std::move(name), first);
    m_server->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.setObjectName(u"pipe"_qs);
    m_thread.start();
    QMetaObject::invokeMethod(m_server, &PipeServer::start, Qt::QueuedConnection);
    m_window.installEventFilter(this);
}

PipeService::~PipeService()
{
    stop();
}

void PipeService::stop()
{
    m_thread.quit();
    m_thread.wait();
    m_server = nullptr;
    m_mark.reset();
}

bool PipeService::eventFilter(QObject *watched, QEvent *event)
{
    // Once the main window is closed the program is ending (it waits only for the help
    // window): the pipe goes, so that commands say so and a new Stashbay can start.
    if (watched == &m_window && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [this] {
            if (!m_window.isVisible())
                stop();
        });
    }
    return false;
}

void PipeService::handle(quint64 id, const PipeProtocol::Request &request)
{
    using PipeProtocol::Command;
    if (!m_server)
        return;
    const auto answering
        = [this, id](const WindowCommands::Outcome &outcome) { answer(id, outcome); };
    switch (request.command) {
    case Command::Store:
        return m_commands.store(request.slot, answering);
    case Command::Copy:
        return m_commands.copy(request.slot, answering);
    case Command::Show:
        m_window.bringToFront();
        return answering({});
    case Command::Menu:
        return m_commands.menu(answering);
    case Command::Print:
        // The text goes as the slot holds it now, shared with the slot: the server's thread
        // pays for its copy.
        QMetaObject::invokeMethod(
            m_server,
            [server = m_server, id, text = m_slots.text(request.slot)] {
                server->sendText(id, text);
            },
            Qt::QueuedConnection);
        return;
    }
}

void PipeService::answer(quint64 id, const WindowCommands::Outcome &outcome)
{
    Status status = Status::Done;
    switch (outcome.status) {
    case WindowCommands::Status::Done:
        break;
    case WindowCommands::Status::Failed:
        status = Status::Failed;
        break;
    case WindowCommands::Status::Kept:
        status = Status::Kept;
        break;
    case WindowCommands::Status::Busy:
        status = Status::Busy;
        break;
    }
    if (!m_server)
        return;
    QMetaObject::invokeMethod(
        m_server,
        [server = m_server, id, status, message = outcome.message] {
            server->answer(id, status, message);
        },
        Qt::QueuedConnection);
}

void offerToSession(FrmStashbay &window, Slots &model)
{
    PipeClaim &claim = pipeClaim();
    if (!claim.mark || claim.name.empty())
        return; // another Stashbay runs, and has not answered
    // Start-up waits for no pipe: its calls are answered from after the first paint, and a
    // caller that comes earlier waits for its answer.
    new AfterFirstPaint(window, [&window, &model, &claim] {
        new PipeService(window, model, claim.name, std::exchange(claim.first, nullptr),
                        std::move(claim.mark));
    });
}

void guardTextBoxesOnAccessibilityBus() { }
