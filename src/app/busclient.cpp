// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The commands' side of the session bus: one call to the running Stashbay.
#include "bus/busnames.h"
#include "commandline.h"
#include "remote.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QThread>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

/// Store and Copy answer once the user has answered what they open (the confirmation, a
/// message): a long wait, but a bounded one, for a Stashbay that never answers at all.
constexpr int kOperationTimeoutMs = 10 * 60 * 1000;
/// Everything else answers at once: libdbus's own bound.
constexpr int kQueryTimeoutMs = 25 * 1000;
/// A stream that brings nothing for this long is given up, and a print that finds Stashbay
/// sending other large texts (or this caller its share) waits this long for its turn.
constexpr int kStreamTimeoutMs = 30 * 1000;

int notRunning()
{
    return fail(u"no Stashbay is running in this session"_qs, ExitNotRunning);
}

QString methodOf(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Store:
        return u"Store"_qs;
    case CommandLine::Copy:
        return u"Copy"_qs;
    case CommandLine::Print:
        return u"TextStream"_qs;
    case CommandLine::Menu:
        return u"Menu"_qs;
    default:
        return u"Show"_qs;
    }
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

} // namespace

int askRunningStashbay(const CommandLine &command)
{
    // No bus at all (main() has made sure libdbus does not launch one): none running.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return notRunning();
    QDBusMessage call = QDBusMessage::createMethodCall(
        StashbayBus::service, StashbayBus::path, StashbayBus::interface, methodOf(command.action));
    if (command.slot) // the commands of a slot, which is 1 to 15
        call << command.slot;
    // Asked by name only: a bus that could start a Stashbay on demand must not.
    call.setAutoStartService(false);
    const bool operation = command.action == CommandLine::Store
        || command.action == CommandLine::Copy || command.action == CommandLine::Menu;
    QDBusMessage reply
        = bus.call(call, QDBus::Block, operation ? kOperationTimeoutMs : kQueryTimeoutMs);
    // A text waits while Stashbay still sends other large ones (several prints of a 100 MB
    // slot at once): its turn comes within the sender's patience.
    if (command.action == CommandLine::Print) {
        QElapsedTimer waited;
        waited.start();
        while (reply.errorName() == StashbayBus::busy && waited.elapsed() < kStreamTimeoutMs) {
            QThread::msleep(100);
            reply = bus.call(call, QDBus::Block, kQueryTimeoutMs);
        }
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (name == u"org.freedesktop.DBus.Error.ServiceUnknown"
            || name == u"org.freedesktop.DBus.Error.NameHasNoOwner")
            return notRunning();
        if (name == u"org.freedesktop.DBus.Error.NoReply")
            return fail(u"the running Stashbay did not answer"_qs, ExitFailed);
        return fail(reply.errorMessage(), ExitFailed);
    }
    if (command.action != CommandLine::Print)
        return ExitOk;
    const QVariantList values = reply.arguments();
    const auto fd = values.value(0).value<QDBusUnixFileDescriptor>();
    bool sized = false;
    const quint64 size = values.value(1).toULongLong(&sized);
    if (!fd.isValid() || !sized)
        return fail(u"the running Stashbay sent no text"_qs, ExitFailed);
    return copyStream(fd.fileDescriptor(), size);
}
