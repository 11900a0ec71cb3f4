// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "textserver.h"

#include "busnames.h"

#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace {

/// D-Bus messages are at most 128 MiB; a longer text goes through TextStream.
constexpr qsizetype kMaxString = 64 * 1024 * 1024;
/// A stream whose reader takes nothing for this long is dropped, as the X11 owner drops a
/// requestor: a reader has the text as fast as it can take it, or not at all.
constexpr int kStallMs = 3000;

/// Writes `bytes` from `from` on into a non-blocking socket for as long as it takes them:
/// where it stopped, or -1 when the reader has gone.
qsizetype sendSome(int fd, const QByteArray &bytes, qsizetype from)
{
    while (from < bytes.size()) {
        const size_t chunk = size_t(std::min<qsizetype>(bytes.size() - from, 1 << 16));
        // MSG_NOSIGNAL: a reader that went away is an error here, not SIGPIPE.
        const ssize_t n = ::send(fd, bytes.constData() + from, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            from += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return from;
        else
            return -1;
    }
    return from;
}

/// Writes the rest of a text that did not fit into its socket at once, as fast as the
/// reader takes it, from the server's event loop. Ends itself, closing the socket, when done,
/// when the reader has gone, or when it has taken nothing for kStallMs.
class TextSender final : public QObject
{
public:
    TextSender(int fd, QByteArray bytes, qsizetype sent, quint64 id, TextServer &server)
        : QObject(&server)
        , m_server(server)
        , m_id(id)
        , m_fd(fd)
        , m_bytes(std::move(bytes))
        , m_sent(sent)
        , m_notifier(fd, QSocketNotifier::Write)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { send(); });
        m_stall.setSingleShot(true);
        m_stall.setInterval(kStallMs);
        // The server's thread may have been busy (a large text's copy) rather than the
        // reader: it is given the chance to take something first.
        connect(&m_stall, &QTimer::timeout, this, [this] {
            if (!send())
                end();
        });
        m_stall.start();
    }

    ~TextSender() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_server.release(m_id);
    }

private:
    /// Sends what the reader takes now; false when it took nothing.
    bool send()
    {
        const qsizetype before = m_sent;
        m_sent = sendSome(m_fd, m_bytes, m_sent);
        if (m_sent < 0 || m_sent == m_bytes.size())
            end();
        else if (m_sent > before)
            m_stall.start();
        return m_sent != before;
    }

    void end()
    {
        m_notifier.setEnabled(false);
        m_stall.stop();
        deleteLater();
    }

    TextServer &m_server;
    quint64 m_id;
    int m_fd;
    QByteArray m_bytes;
    qsizetype m_sent;
    QSocketNotifier m_notifier;
    QTimer m_stall;
};

} // namespace

TextServer::TextServer(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

TextServer::~TextServer()
{
    // The senders and the replies' watchers go first: they tell release() as they end.
    while (!children().isEmpty())
        delete children().first();
}

void TextServer::fail(const QDBusMessage &call, const QString &name, const QString &message)
{
    m_bus.send(call.createErrorReply(name, message));
}

bool TextServer::refused(const QDBusMessage &call, const TextBudget::UnderWay &next)
{
    std::vector<TextBudget::UnderWay> texts;
    texts.reserve(m_underWay.size());
    for (const auto &entry : m_underWay)
        texts.push_back(entry.second.text);
    const TextBudget::Verdict verdict = TextBudget::admit(texts, next);
    if (verdict == TextBudget::Verdict::Yes)
        return false;
    fail(call, StashbayBus::busy, TextBudget::refusal(verdict));
    return true;
}

bool TextServer::refusedEarly(const QDBusMessage &call, qsizetype length, bool reply)
{
    // Its UTF-8 is never shorter than its code units: a call that would be refused for that
    // much is, before a pass over a large text.
    const qsizetype atLeast = length;
    return atLeast > TextBudget::kSmall
        && refused(call, {call.service(), m_lastId + 1, atLeast, reply ? atLeast : 0});
}

quint64 TextServer::start(const Key &key, const TextBudget::UnderWay &text)
{
    const quint64 id = ++m_lastId;
    m_underWay.emplace(id, Entry {text, key});
    return id;
}

void TextServer::release(quint64 id)
{
    const auto ended = m_underWay.find(id);
    if (ended == m_underWay.end())
        return;
    const Key key = ended->second.key;
    m_underWay.erase(ended);
    forgetUnused(key);
}

void TextServer::forgetUnused(const Key &key)
{
    for (const auto &entry : m_underWay) {
        if (entry.second.key == key)
            return;
    }
    m_copies.erase(key);
}

void TextServer::sendText(const QDBusMessage &call, int slot, quint64 generation,
                          const CompactText &text)
{
    sendString(call, {slot, generation, Kind::Text}, text, tr("Slot %1's text").arg(slot));
}

void TextServer::sendName(const QDBusMessage &call, int slot, quint64 generation,
                          const QString &name)
{
    sendString(call, {slot, generation, Kind::Name}, name, tr("Slot %1's name").arg(slot));
}

void TextServer::sendString(const QDBusMessage &call, const Key &key, const CompactText &text,
                            const QString &what)
{
    auto copy = m_copies.find(key);
    if (copy == m_copies.end() && refusedEarly(call, text.size(), true))
        return;
    qsizetype size = 0;
    if (copy != m_copies.end()) {
        size = copy->second.size;
    } else {
        if (text.contains(QChar(0))) {
            return fail(call, StashbayBus::notString,
                        tr("%1 holds a NUL character, which a D-Bus string cannot carry; "
                           "TextStream gives it exactly.")
                            .arg(what));
        }
        size = text.utf8Size();
        if (size > kMaxString) {
            return fail(call, StashbayBus::notString,
                        tr("%1 is longer than 64 MiB; TextStream gives it exactly.").arg(what));
        }
    }
    if (size <= TextBudget::kSmall) {
        m_bus.send(call.createReply(text.toString()));
        return;
    }
    TextBudget::UnderWay next {call.service(),
                               copy != m_copies.end() ? copy->second.id : m_lastId + 1, size, size};
    if (refused(call, next))
        return;
    try {
        // Marshalling makes a UTF-8 copy (in a buffer of three bytes a character) of the
        // text's UTF-16 (made here for a text kept at a byte a character) and the reply its
        // own: memory that runs out in there would end the program. It is asked for here
        // first (not written to, so it costs nothing), and the call fails when there is none.
        {
            const qsizetype widening = text.isLatin1() ? 2 * text.size() : 0;
            const qsizetype making = copy != m_copies.end() ? 0 : widening + 3 * text.size() + size;
            const QByteArray room(making + size + 1, Qt::Uninitialized);
        }
        if (copy == m_copies.end()) {
            Copy made {++m_lastId, size, {}, {}};
            made.argument << text.toString();
            copy = m_copies.emplace(key, std::move(made)).first;
        }
        // The reply is made from the string marshalled once, without converting it again.
        m_bus.send(call.createReply(QVariant::fromValue(copy->second.argument)));
    } catch (const std::bad_alloc &) {
        forgetUnused(key);
        return fail(call, StashbayBus::failed,
                    tr("There is not enough memory to send %1.").arg(what.toLower()));
    }
    next.copy = copy->second.id;
    const quint64 id = start(key, next);
    // The connection sends in order: once the bus has answered a question asked after the
    // reply, it has read the reply, and the program holds it no longer.
    const QDBusMessage question
        = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs,
                                         u"org.freedesktop.DBus"_qs, u"GetId"_qs);
    auto *taken = new QDBusPendingCallWatcher(m_bus.asyncCall(question), this);
    connect(taken, &QDBusPendingCallWatcher::finished, this, [this, id, taken] {
        taken->deleteLater();
        release(id);
    });
}

void TextServer::sendStream(const QDBusMessage &call, int slot, quint64 generation,
                            const CompactText &text)
{
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        return fail(call, StashbayBus::failed, tr("This bus cannot pass a socket."));
    const Key key {slot, generation, Kind::Bytes};
    auto copy = m_copies.find(key);
    if (copy == m_copies.end() && refusedEarly(call, text.size(), false))
        return;
    // The copy's size is its UTF-8's, known once it is made: no pass over the text only to
    // count it. An ASCII text is its own UTF-8, sent without a copy.
    QByteArray bytes;
    if (copy != m_copies.end()) {
        bytes = copy->second.bytes;
    } else {
        try {
            bytes = text.toUtf8();
        } catch (const std::bad_alloc &) {
            // The program runs on, its slots as they were; the reader is told why.
            return fail(call, StashbayBus::failed, tr("There is not enough memory for this text."));
        }
    }
    const qsizetype size = bytes.size();
    TextBudget::UnderWay next {call.service(),
                               copy != m_copies.end() ? copy->second.id : m_lastId + 1, size, 0};
    // A small text goes into the socket at once and is asked about only if it did not.
    const bool small = size <= TextBudget::kSmall;
    if (!small && refused(call, next))
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return fail(call, StashbayBus::failed,
                    tr("No socket for the text: %1.").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    ::shutdown(fds[0], SHUT_RD);
    const qsizetype total = bytes.size();
    const qsizetype sent = sendSome(fds[0], bytes, 0);
    if (sent >= 0 && sent < total) {
        if (small && refused(call, next)) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (copy == m_copies.end())
            copy = m_copies.emplace(key, Copy {++m_lastId, total, bytes, {}}).first;
        next.copy = copy->second.id;
        new TextSender(fds[0], std::move(bytes), sent, start(key, next), *this);
    } else {
        ::close(fds[0]);
    }
    // The reply carries a duplicate of the reading end; this one is not needed here.
    const QDBusUnixFileDescriptor reading(fds[1]);
    ::close(fds[1]);
    m_bus.send(
        call.createReply({QVariant::fromValue(reading), QVariant::fromValue(qulonglong(total))}));
}
