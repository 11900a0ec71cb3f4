// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The commands' side of the session bus: one call to the running Stashbay, through libdbus
// alone, which a command needs no thread, event loop or application object for.
#include "busnames.h"
#include "commandline.h"
#include "platform/clipboard.h"
#include "remote.h"

#include <QByteArrayView>
#include <QElapsedTimer>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace {

/// Store, Copy and Put answer once the user has answered what they open (the confirmation,
/// a message): a long wait, but a bounded one, for a Stashbay that never answers at all.
constexpr int kOperationTimeoutMs = 10 * 60 * 1000;
/// Everything else answers at once: libdbus's own bound.
constexpr int kQueryTimeoutMs = 25 * 1000;
/// A stream that brings nothing for this long is given up, and a print that finds Stashbay
/// sending other large texts (or this caller its share) waits this long for its turn.
constexpr int kStreamTimeoutMs = 30 * 1000;
/// A text put up to this size that a D-Bus string can carry goes as one; a larger one, or one
/// with a NUL, goes in memory of its own, whose descriptor the call carries.
constexpr qsizetype kPutStringLimit = qsizetype(1) << 20;
/// The longest startup id or activation token passed on; desktops' are far shorter.
constexpr qsizetype kStartupIdLimit = 256;

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

/// An error as the bus or the running Stashbay answered it.
struct BusError
{
    QString name;
    QString message;
};

/// A private connection to the session bus. main() has made sure that libdbus launches no
/// bus where none runs.
class Bus
{
public:
    Bus()
    {
        DBusError error;
        dbus_error_init(&error);
        m_connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        dbus_error_free(&error);
        if (m_connection)
            dbus_connection_set_exit_on_disconnect(m_connection, false);
    }
    ~Bus()
    {
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    bool passesDescriptors() const
    {
        return dbus_connection_can_send_type(m_connection, DBUS_TYPE_UNIX_FD);
    }

    /// Whether a Stashbay holds its name on the bus.
    bool hasStashbay() const
    {
        static const QByteArray service = StashbayBus::service.toUtf8();
        return dbus_bus_name_has_owner(m_connection, service.constData(), nullptr);
    }

    /// A method call to the running Stashbay, by name only: a bus that could start a
    /// Stashbay on demand must not.
    static Message methodCall(const char *method)
    {
        static const QByteArray service = StashbayBus::service.toUtf8();
        static const QByteArray path = StashbayBus::path.toUtf8();
        static const QByteArray interface = StashbayBus::interface.toUtf8();
        Message call(dbus_message_new_method_call(service.constData(), path.constData(),
                                                  interface.constData(), method),
                     &dbus_message_unref);
        if (!call)
            throw std::bad_alloc();
        dbus_message_set_auto_start(call.get(), false);
        return call;
    }

    /// Sends `call` and waits for its reply; null, with `error` set, when an error came.
    Message call(DBusMessage *call, int timeoutMs, BusError &error)
    {
        DBusError failure;
        dbus_error_init(&failure);
        Message reply(
            dbus_connection_send_with_reply_and_block(m_connection, call, timeoutMs, &failure),
            &dbus_message_unref);
        if (!reply) {
            error.name = QString::fromUtf8(failure.name ? failure.name : "");
            error.message = QString::fromUtf8(failure.message ? failure.message : "");
            dbus_error_free(&failure);
        }
        return reply;
    }

private:
    DBusConnection *m_connection = nullptr;
};

int notRunning()
{
    return fail(u"no Stashbay is running in this session"_qs, ExitNotRunning);
}

bool isNotRunning(const BusError &error)
{
    return error.name == u"org.freedesktop.DBus.Error.ServiceUnknown"
        || error.name == u"org.freedesktop.DBus.Error.NameHasNoOwner";
}

/// The status and the one line for a call that came back with an error.
int failed(const BusError &error)
{
    if (isNotRunning(error))
        return notRunning();
    if (error.name == u"org.freedesktop.DBus.Error.NoReply")
        return fail(u"the running Stashbay did not answer"_qs, ExitFailed);
    return fail(error.message, ExitFailed);
}

/// Reads the text from the service's socket to its end, which must come after exactly `size`
/// bytes, and then writes it to standard output. Stashbay drops a reader that takes nothing
/// for a few seconds, and the output may wait much longer (for a pager's user): the text is
/// taken whole first.
int copyStream(int fd, quint64 size)
{
    QByteArray text;
    try {
        text.reserve(qsizetype(std::min<quint64>(size, quint64(1) << 40)));
    } catch (const std::bad_alloc &) {
        return fail(u"there is not enough memory for the text"_qs, ExitFailed);
    }
    char buffer[1 << 16];
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStreamTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            return fail(u"Stashbay stopped sending the text"_qs, ExitFailed);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(u"the text could not be read"_qs, ExitFailed);
        if (n == 0)
            break;
        if (quint64(text.size()) + quint64(n) > size)
            return fail(u"the text arrived longer than announced"_qs, ExitFailed);
        text.append(buffer, n);
    }
    if (quint64(text.size()) != size)
        return fail(u"the text arrived incomplete"_qs, ExitFailed);
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t written
            = ::write(STDOUT_FILENO, text.constData() + done, size_t(text.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(u"standard output could not be written"_qs, ExitFailed);
        done += written;
    }
    return ExitOk;
}

int print(Bus &bus, int slot)
{
    const Message call = Bus::methodCall("TextStream");
    dbus_int32_t number = slot;
    dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &number, DBUS_TYPE_INVALID);
    BusError error;
    Message reply = bus.call(call.get(), kQueryTimeoutMs, error);
    // A text waits while Stashbay still sends other large ones (several prints of a 100 MB
    // slot at once): its turn comes within the sender's patience.
    QElapsedTimer waited;
    waited.start();
    while (!reply && error.name == StashbayBus::busy && waited.elapsed() < kStreamTimeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reply = bus.call(call.get(), kQueryTimeoutMs, error);
    }
    if (!reply)
        return failed(error);
    int fd = -1;
    dbus_uint64_t size = 0;
    DBusError wrong;
    dbus_error_init(&wrong);
    const bool read = dbus_message_get_args(reply.get(), &wrong, DBUS_TYPE_UNIX_FD, &fd,
                                            DBUS_TYPE_UINT64, &size, DBUS_TYPE_INVALID);
    dbus_error_free(&wrong);
    if (!read || fd < 0)
        return fail(u"the running Stashbay sent no text"_qs, ExitFailed);
    const int status = copyStream(fd, size);
    ::close(fd);
    return status;
}

/// Standard input, whole, in memory of its own that is sealed once filled, so that the
/// running Stashbay may read it as it stands.
class InputText
{
public:
    ~InputText()
    {
        if (m_data != MAP_FAILED)
            ::munmap(m_data, size_t(m_size));
        if (m_fd >= 0)
            ::close(m_fd);
    }

    /// Reads standard input; an empty string, or why not.
    QString read()
    {
        m_fd = ::memfd_create("stashbay-put", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (m_fd < 0)
            return u"there is not enough memory for the text"_qs;
        std::unique_ptr<char[]> buffer(new char[1 << 20]);
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer.get(), 1 << 20);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return u"standard input could not be read"_qs;
            if (n == 0)
                break;
            if (m_size + n > kClipboardCeiling)
                return u"standard input is larger than 256 MiB, the most a slot holds"_qs;
            for (ssize_t done = 0; done < n;) {
                const ssize_t written = ::write(m_fd, buffer.get() + done, size_t(n - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return u"there is not enough memory for the text"_qs;
                done += written;
            }
            m_size += n;
        }
        if (::fcntl(m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL)
            != 0)
            return u"the text could not be sealed"_qs;
        if (m_size > 0) {
            m_data = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE, m_fd, 0);
            if (m_data == MAP_FAILED)
                return u"there is not enough memory for the text"_qs;
        }
        if (!bytes().isValidUtf8())
            return u"standard input is not UTF-8 text"_qs;
        return {};
    }

    QByteArrayView bytes() const
    {
        return m_size > 0 ? QByteArrayView(static_cast<const char *>(m_data), m_size)
                          : QByteArrayView();
    }
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    qsizetype m_size = 0;
    void *m_data = MAP_FAILED;
};

int put(Bus &bus, const CommandLine &command)
{
    // Standard input is read only for a Stashbay that runs: a command typed at a terminal
    // says at once that there is none.
    if (!bus.hasStashbay())
        return notRunning();
    InputText input;
    if (const QString why = input.read(); !why.isEmpty())
        return fail(why + u": slot "_qs + QString::number(command.slot) + u" did not change"_qs,
                    ExitFailed);
    const QByteArrayView bytes = input.bytes();
    dbus_int32_t slot = command.slot;
    dbus_bool_t replace = command.replace;
    // libdbus ends the program on a string it finds no valid D-Bus string: its own check
    // decides, on a copy that ends in a NUL.
    QByteArray small;
    if (bytes.size() <= kPutStringLimit && !bytes.contains('\0')) {
        small = bytes.toByteArray();
        if (!dbus_validate_utf8(small.constData(), nullptr))
            small = QByteArray();
    }
    const bool asString = !small.isNull() || bytes.isEmpty();
    Message call = Bus::methodCall(asString ? "Put" : "PutStream");
    if (asString) {
        const char *text = small.isNull() ? "" : small.constData();
        dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &slot, DBUS_TYPE_STRING, &text,
                                 DBUS_TYPE_BOOLEAN, &replace, DBUS_TYPE_INVALID);
    } else {
        if (!bus.passesDescriptors())
            return fail(u"the session bus passes no descriptors, which a text of this size "
                        "needs: slot "_qs
                            + QString::number(command.slot) + u" did not change"_qs,
                        ExitFailed);
        int fd = input.descriptor();
        dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &slot, DBUS_TYPE_UNIX_FD, &fd,
                                 DBUS_TYPE_BOOLEAN, &replace, DBUS_TYPE_INVALID);
    }
    BusError error;
    const Message reply = bus.call(call.get(), kOperationTimeoutMs, error);
    return reply ? ExitOk : failed(error);
}

/// A call of `method` with the slot number, or none (Show), that answers with nothing.
int operation(Bus &bus, const char *method, int slot, int timeoutMs)
{
    const Message call = Bus::methodCall(method);
    dbus_int32_t number = slot;
    if (slot != 0)
        dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &number, DBUS_TYPE_INVALID);
    BusError error;
    const Message reply = bus.call(call.get(), timeoutMs, error);
    return reply ? ExitOk : failed(error);
}

} // namespace

int askRunningStashbay(const CommandLine &command)
{
    try {
        Bus bus;
        // No bus at all (main() has made sure libdbus does not launch one): none running.
        if (!bus.isConnected())
            return notRunning();
        switch (command.action) {
        case CommandLine::Store:
            return operation(bus, "Store", command.slot, kOperationTimeoutMs);
        case CommandLine::Copy:
            return operation(bus, "Copy", command.slot, kOperationTimeoutMs);
        case CommandLine::Print:
            return print(bus, command.slot);
        case CommandLine::Put:
            return put(bus, command);
        default:
            return operation(bus, "Show", 0, kQueryTimeoutMs);
        }
    } catch (const std::bad_alloc &) {
        return fail(u"there is not enough memory for the command"_qs, ExitFailed);
    }
}

RunningStashbay showRunningStashbay(const QByteArray &startupId)
{
    Bus bus;
    if (!bus.isConnected())
        return RunningStashbay::Unreachable;
    // Only an id that a D-Bus string carries is passed on; without one the window comes
    // forward all the same.
    QByteArray id = startupId.left(kStartupIdLimit);
    if (id.contains('\0') || !dbus_validate_utf8(id.constData(), nullptr))
        id.clear();
    const Message call = Bus::methodCall("Activate");
    const char *text = id.constData();
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    BusError error;
    if (bus.call(call.get(), kQueryTimeoutMs, error))
        return RunningStashbay::Shown;
    if (isNotRunning(error))
        return RunningStashbay::NotRunning;
    fail(error.message.isEmpty() ? u"the running Stashbay did not answer"_qs : error.message,
         ExitFailed);
    return RunningStashbay::Unreachable;
}
