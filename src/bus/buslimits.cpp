// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "buslimits.h"

#include <dbus/dbus.h>

#include <limits>

void keepReading(const QDBusConnection &bus)
{
    // Qt D-Bus is built on libdbus here and hands out its connection as it is.
    auto *connection = static_cast<DBusConnection *>(bus.internalPointer());
    if (!bus.isConnected() || !connection)
        return;
    // Raised while the connection reads (no large call under way), the limits change
    // nothing that Qt's thread would have to hear of.
    dbus_connection_set_max_received_size(connection, std::numeric_limits<long>::max());
    dbus_connection_set_max_received_unix_fds(connection, std::numeric_limits<long>::max());
}
