#include "dbusservice.h"

#include "main/frmstashbay.h"
#include "remote.h"
#include "slots/slots.h"
#include "widgets/afterfirstpaint.h"

#include <QApplication>
#include <QDBusMessage>
#include <QEvent>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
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
/// Each stream holds a UTF-8 copy of its text until its reader has it all or has gone, for
/// as long as that takes (a reader may be a pager that waits for its user); the streams of
/// one slot share one copy while the slot stays as it is. Together the copies are at most
/// this large (one, of any size, is always made) and the streams are so many.
constexpr qsizetype kStreamBudget = 256 * 1024 * 1024;
constexpr int kMaxStreams = 32;
/// Store and Copy calls that wait for the one before them to end.
constexpr size_t kMaxQueued = 32;

/// The length of `text` in UTF-8, counted without making the copy, which a large text may
/// find no memory for.
qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                 && text.at(i + 1).isLowSurrogate()) {
            size += 4;
            ++i;
        } else {
            size += 3; // a lone surrogate becomes U+FFFD, three bytes too
        }
    }
    return size;
}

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
/// reader takes it, from the event loop, so that a slow or stalled reader holds up nothing
/// else. Ends itself, closing the socket, when done or when the reader has gone.
class TextSender final : public QObject
{
public:
    TextSender(int fd, QByteArray bytes, qsizetype sent, int slot, QObject *parent)
        : QObject(parent)
        , m_fd(fd)
        , m_slot(slot)
        , m_bytes(std::move(bytes))
        , m_sent(sent)
        , m_notifier(fd, QSocketNotifier::Write)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &TextSender::send);
    }

    const QByteArray &bytes() const { return m_bytes; }
    /// The slot whose text it sends, while the slot still holds that text; 0 after.
    int slot() const { return m_slot; }
    void slotChanged(int slot)
    {
        if (slot == m_slot)
            m_slot = 0;
    }

    ~TextSender() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

private:
    void send()
    {
        m_sent = sendSome(m_fd, m_bytes, m_sent);
        if (m_sent < 0 || m_sent == m_bytes.size()) {
            m_notifier.setEnabled(false);
            deleteLater();
        }
    }

    int m_fd;
    int m_slot;
    QByteArray m_bytes;
    qsizetype m_sent;
    QSocketNotifier m_notifier;
};

} // namespace

DBusService::DBusService(FrmStashbay &window, Slots &model)
    : QObject(&window)
    , m_window(window)
    , m_slots(model)
{
}

DBusService::~DBusService()
{
    release();
}

bool DBusService::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected()
        || !bus.registerObject(StashbayBus::path, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // The first Stashbay of a session keeps the name; a later one runs on its own.
    if (!bus.registerService(StashbayBus::service)) {
        bus.unregisterObject(StashbayBus::path);
        return false;
    }
    m_bus = bus;
    m_loopLevel = QThread::currentThread()->loopLevel();
    m_window.installEventFilter(this);
    return true;
}

void DBusService::release()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(StashbayBus::service);
    m_bus->unregisterObject(StashbayBus::path);
    m_bus.reset();
}

bool DBusService::eventFilter(QObject *watched, QEvent *event)
{
    // Once the main window is closed the program is ending (it waits only for the help
    // window): the name goes, so that commands say so and a new Stashbay can take it.
    if (watched == &m_window && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [this] {
            if (!m_window.isVisible())
                release();
        });
    }
    return false;
}

bool DBusService::checkSlot(int slot)
{
    if (slot >= 1 && slot <= Slots::kCount)
        return true;
    sendErrorReply(QDBusError::InvalidArgs,
                   tr("There is no slot %1: slots are numbered 1 to 15.").arg(slot));
    return false;
}

bool DBusService::windowIsWaiting() const
{
    // An operation of the program waits in an event loop of its own: a dialog, a message,
    // a clipboard transfer. The buttons cannot be used then, and a second operation run
    // inside the first one's wait would act on a slot or a clipboard that it is busy with.
    return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > m_loopLevel;
}

QString DBusService::busyMessage()
{
    return tr("Stashbay is busy (a dialog is open, or the clipboard is being read): "
              "try again once it is done.");
}

bool DBusService::checkIdle()
{
    // While one of its own operations reads the clipboard, calls wait their turn.
    const bool ownTransfer = m_draining && !QApplication::activeModalWidget();
    if ((ownTransfer || !windowIsWaiting()) && m_queue.size() < kMaxQueued)
        return true;
    sendErrorReply(StashbayBus::busy, busyMessage());
    return false;
}

QString DBusService::checkedString(const QString &text, const QString &what)
{
    if (text.contains(QChar(0))) {
        sendErrorReply(StashbayBus::notString,
                       tr("%1 holds a NUL character, which a D-Bus string cannot carry; "
                          "TextStream gives it exactly.")
                           .arg(what));
        return {};
    }
    const qsizetype size = utf8Size(text);
    if (size > kMaxString) {
        sendErrorReply(StashbayBus::notString,
                       tr("%1 is longer than 64 MiB; TextStream gives it exactly.").arg(what));
        return {};
    }
    // Qt D-Bus makes the reply after this returns, with a UTF-8 copy (made in a buffer of
    // three bytes a character) and the message's own: memory that runs out there would end
    // the program. It is asked for here first (not written to, so it costs nothing), and
    // the call fails when there is none.
    try {
        const QByteArray room(3 * text.size() + 2 * size + 1, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        sendErrorReply(StashbayBus::failed,
                       tr("There is not enough memory to send %1.").arg(what.toLower()));
        return {};
    }
    return text;
}

template<typename Operation> void DBusService::runLater(Operation operation)
{
    // The answer waits until the operation has ended, which may take a dialog answered by
    // the user. Operations run from the event loop, not inside the delivery of the call, one
    // after another in the order of their calls.
    setDelayedReply(true);
    m_queue.push_back([this, call = message(), operation] {
        // Something of the user's (a button's dialog) may have started since the call came.
        const QDBusMessage reply = windowIsWaiting()
            ? call.createErrorReply(StashbayBus::busy, busyMessage())
            : operation(call);
        if (m_bus)
            m_bus->send(reply);
    });
    if (m_queue.size() == 1 && !m_draining)
        QMetaObject::invokeMethod(this, &DBusService::drain, Qt::QueuedConnection);
}

void DBusService::drain()
{
    // An operation that waits for a dialog holds up the calls accepted before it opened;
    // those that come while it is open are refused (checkIdle()).
    if (m_draining)
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        const auto operation = std::move(m_queue.front());
        m_queue.pop_front();
        operation();
    }
    m_draining = false;
}

void DBusService::Store(int slot)
{
    if (!checkSlot(slot) || !checkIdle())
        return;
    runLater([this, slot](const QDBusMessage &call) {
        switch (m_window.storeSlot(slot)) {
        case FrmStashbay::StoreResult::Stored:
            return call.createReply();
        case FrmStashbay::StoreResult::Kept:
            return call.createErrorReply(
                StashbayBus::kept,
                tr("Slot %1 kept its text: the replacement was not confirmed.").arg(slot));
        case FrmStashbay::StoreResult::Failed:
            break;
        }
        return call.createErrorReply(
            StashbayBus::failed,
            tr("Slot %1 did not change: the clipboard could not be read.").arg(slot));
    });
}

void DBusService::Copy(int slot)
{
    if (!checkSlot(slot) || !checkIdle())
        return;
    runLater([this, slot](const QDBusMessage &call) {
        if (m_window.copySlot(slot))
            return call.createReply();
        return call.createErrorReply(StashbayBus::failed,
                                     tr("Slot %1 could not be put on the clipboard.").arg(slot));
    });
}

QString DBusService::Text(int slot)
{
    if (!checkSlot(slot))
        return {};
    return checkedString(m_slots.text(slot), tr("Slot %1's text").arg(slot));
}

QString DBusService::Name(int slot)
{
    if (!checkSlot(slot))
        return {};
    return checkedString(m_slots.name(slot), tr("Slot %1's name").arg(slot));
}

QDBusUnixFileDescriptor DBusService::TextStream(int slot, qulonglong &size)
{
    if (!checkSlot(slot))
        return {};
    const auto senders = findChildren<TextSender *>(Qt::FindDirectChildrenOnly);
    // Another reader of the same text (several prints at once, a pager left open) takes
    // nothing more: its stream sends the same copy.
    QByteArray bytes;
    QSet<const char *> copies;
    qsizetype held = 0;
    for (const TextSender *sender : senders) {
        if (sender->slot() == slot)
            bytes = sender->bytes();
        if (!copies.contains(sender->bytes().constData())) {
            copies.insert(sender->bytes().constData());
            held += sender->bytes().size();
        }
    }
    const QString &text = m_slots.text(slot);
    if (senders.size() >= kMaxStreams
        || (bytes.isNull() && !senders.isEmpty() && held + utf8Size(text) > kStreamBudget)) {
        sendErrorReply(StashbayBus::busy, tr("Stashbay is sending texts already: try again."));
        return {};
    }
    if (!m_bus || !(m_bus->connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        sendErrorReply(StashbayBus::failed, tr("This bus cannot pass a socket."));
        return {};
    }
    if (bytes.isNull()) {
        try {
            bytes = text.toUtf8();
        } catch (const std::bad_alloc &) {
            // The program runs on, its slots as they were; the reader is told why.
            sendErrorReply(StashbayBus::failed, tr("There is not enough memory for this text."));
            return {};
        }
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        sendErrorReply(
            StashbayBus::failed,
            tr("No socket for the text: %1.").arg(QString::fromLocal8Bit(strerror(errno))));
        return {};
    }
    ::shutdown(fds[0], SHUT_RD);
    // A text that fits into the socket at once needs no sender.
    size = qulonglong(bytes.size());
    const qsizetype sent = sendSome(fds[0], bytes, 0);
    if (sent < 0 || sent == bytes.size())
        ::close(fds[0]);
    else {
        auto *sender = new TextSender(fds[0], std::move(bytes), sent, slot, this);
        connect(&m_slots, &Slots::changed, sender, &TextSender::slotChanged);
    }
    // The reply carries a duplicate of the reading end; this one is not needed here.
    QDBusUnixFileDescriptor reading(fds[1]);
    ::close(fds[1]);
    return reading;
}

void DBusService::Show()
{
    m_window.bringToFront();
}

void offerToSession(FrmStashbay &window, Slots &model)
{
    // Start-up waits for no bus: connecting and taking the name come after the first paint.
    new AfterFirstPaint(window, [&window, &model] {
        auto *service = new DBusService(window, model);
        if (!service->registerOn(QDBusConnection::sessionBus()))
            delete service;
    });
}
