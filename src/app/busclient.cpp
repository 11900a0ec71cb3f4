// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The commands' side of the session bus: one call to the running Stashbay, through libdbus
// alone, which a command needs no thread, event loop or application object for.
#include "bus/names.h"
#include "command.h"
#include "platform/ceiling.h"
#include "remote.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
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
constexpr size_t kPutStringLimit = size_t(1) << 20;
/// The longest startup id or activation token passed on; desktops' are far shorter.
constexpr size_t kStartupIdLimit = 256;

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

/// An error as the bus or the running Stashbay answered it.
struct BusError
{
    std::string name;
    std::string message;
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
        return dbus_bus_name_has_owner(m_connection, StashbayBusName::service, nullptr);
    }

    /// A method call to the running Stashbay, by name only: a bus that could start a
    /// Stashbay on demand must not.
    static Message methodCall(const char *method)
    {
        Message call(dbus_message_new_method_call(StashbayBusName::service, StashbayBusName::path,
                                                  StashbayBusName::interface, method),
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
            error.name = failure.name ? failure.name : "";
            error.message = failure.message ? failure.message : "";
            dbus_error_free(&failure);
        }
        return reply;
    }

private:
    DBusConnection *m_connection = nullptr;
};

int notRunning()
{
    return fail("no Stashbay is running in this session", ExitNotRunning);
}

bool isNotRunning(const BusError &error)
{
    return error.name == "org.freedesktop.DBus.Error.ServiceUnknown"
        || error.name == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

/// The status and the one line for a call that came back with an error.
int failed(const BusError &error)
{
    if (isNotRunning(error))
        return notRunning();
    if (error.name == "org.freedesktop.DBus.Error.NoReply")
        return fail("the running Stashbay did not answer", ExitFailed);
    return fail(error.message, ExitFailed);
}

/// Reads the text from the service's socket to its end, which must come after exactly `size`
/// bytes, and then writes it to standard output. Stashbay drops a reader that takes nothing
/// for a few seconds, and the output may wait much longer (for a pager's user): the text is
/// taken whole first.
int copyStream(int fd, uint64_t size)
{
    std::string text;
    try {
        text.reserve(size_t(std::min<uint64_t>(size, uint64_t(1) << 40)));
    } catch (const std::exception &) {
        return fail("there is not enough memory for the text", ExitFailed);
    }
    char buffer[1 << 16];
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStreamTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            return fail("Stashbay stopped sending the text", ExitFailed);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail("the text could not be read", ExitFailed);
        if (n == 0)
            break;
        if (uint64_t(text.size()) + uint64_t(n) > size)
            return fail("the text arrived longer than announced", ExitFailed);
        text.append(buffer, size_t(n));
    }
    if (uint64_t(text.size()) != size)
        return fail("the text arrived incomplete", ExitFailed);
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail("standard output could not be written", ExitFailed);
        done += size_t(written);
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
    const auto started = std::chrono::steady_clock::now();
    while (!reply && error.name == StashbayBusName::busy
           && std::chrono::steady_clock::now() - started
               < std::chrono::milliseconds(kStreamTimeoutMs)) {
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
        return fail("the running Stashbay sent no text", ExitFailed);
    const int status = copyStream(fd, size);
    ::close(fd);
    return status;
}

/// Standard input, whole, in memory of its own that is sealed once filled, so that the
/// running Stashbay may read it as it stands.
class InputText
{
public:
    InputText() = default;
    InputText(const InputText &) = delete;
    InputText &operator=(const InputText &) = delete;
    ~InputText()
    {
        if (m_data != MAP_FAILED)
            ::munmap(m_data, m_size);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    /// Reads standard input; nullptr, or why not.
    const char *read()
    {
        constexpr size_t kBuffer = size_t(1) << 20;
        m_fd = ::memfd_create("stashbay-put", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (m_fd < 0)
            return "there is not enough memory for the text";
        const std::unique_ptr<char[]> buffer(new char[kBuffer]);
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer.get(), kBuffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return "standard input could not be read";
            if (n == 0)
                break;
            if (m_size + size_t(n) > size_t(kClipboardCeiling))
                return "standard input is larger than 256 MiB, the most a slot holds";
            for (ssize_t done = 0; done < n;) {
                const ssize_t written = ::write(m_fd, buffer.get() + done, size_t(n - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return "there is not enough memory for the text";
                done += written;
            }
            m_size += size_t(n);
        }
        if (::fcntl(m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL)
            != 0)
            return "the text could not be sealed";
        if (m_size > 0) {
            m_data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, m_fd, 0);
            if (m_data == MAP_FAILED)
                return "there is not enough memory for the text";
        }
        if (!isUtf8(std::string_view(static_cast<const char *>(bytes()), m_size)))
            return "standard input is not UTF-8 text";
        return nullptr;
    }

    const void *bytes() const { return m_data == MAP_FAILED ? nullptr : m_data; }
    size_t size() const { return m_size; }
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    size_t m_size = 0;
    void *m_data = MAP_FAILED;
};

int put(Bus &bus, const Command &command)
{
    // Standard input is read only for a Stashbay that runs: a command typed at a terminal
    // says at once that there is none.
    if (!bus.hasStashbay())
        return notRunning();
    const std::string unchanged = ": slot " + std::to_string(command.slot) + " did not change";
    InputText input;
    if (const char *why = input.read())
        return fail(why + unchanged, ExitFailed);
    dbus_int32_t slot = command.slot;
    dbus_bool_t replace = command.replace;
    // A small text without a NUL goes as a D-Bus string, on a copy that ends in one.
    const auto *bytes = static_cast<const char *>(input.bytes());
    const bool asString = input.size() <= kPutStringLimit && !std::memchr(bytes, 0, input.size());
    Message call = Bus::methodCall(asString ? "Put" : "PutStream");
    if (asString) {
        const std::string copy(bytes ? bytes : "", input.size());
        const char *text = copy.c_str();
        dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &slot, DBUS_TYPE_STRING, &text,
                                 DBUS_TYPE_BOOLEAN, &replace, DBUS_TYPE_INVALID);
    } else {
        if (!bus.passesDescriptors())
            return fail("the session bus passes no descriptors, which a text of this size "
                        "needs"
                            + unchanged,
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

int askRunningStashbay(const Command &command)
{
    try {
        Bus bus;
        // No bus at all (main() has made sure libdbus does not launch one): none running.
        if (!bus.isConnected())
            return notRunning();
        switch (command.action) {
        case Command::Store:
            return operation(bus, "Store", command.slot, kOperationTimeoutMs);
        case Command::Copy:
            return operation(bus, "Copy", command.slot, kOperationTimeoutMs);
        case Command::Print:
            return print(bus, command.slot);
        case Command::Put:
            return put(bus, command);
        case Command::Menu:
            return operation(bus, "Menu", 0, kOperationTimeoutMs);
        default:
            return operation(bus, "Show", 0, kQueryTimeoutMs);
        }
    } catch (const std::bad_alloc &) {
        return fail("there is not enough memory for the command", ExitFailed);
    }
}

RunningStashbay showRunningStashbay(std::string_view startupId)
{
    Bus bus;
    if (!bus.isConnected())
        return RunningStashbay::NotRunning;
    // Only an id that a D-Bus string carries is passed on; without one the window comes
    // forward all the same.
    std::string id(startupId.substr(0, kStartupIdLimit));
    if (id.find('\0') != std::string::npos || !isUtf8(id))
        id.clear();
    const Message call = Bus::methodCall("Activate");
    const char *text = id.c_str();
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    BusError error;
    if (bus.call(call.get(), kQueryTimeoutMs, error))
        return RunningStashbay::Shown;
    if (!isNotRunning(error))
        fail((error.message.empty() ? "the running Stashbay did not answer" : error.message)
                 + ": starting another",
             ExitFailed);
    return RunningStashbay::NotRunning;
}
