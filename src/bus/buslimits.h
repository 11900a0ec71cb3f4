// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QDBusConnection>

/// Keeps `bus` reading whatever its callers send. libdbus stops reading a connection while
/// the messages it has received and not yet freed pass its limits (63 MiB, 4096 descriptors),
/// and starts again from whichever thread frees the last of them; Qt reads on a thread of its
/// own and cannot have its socket notifier turned back on from another, so one call of 64 MiB
/// would leave the connection deaf for the rest of the run. Without those limits a call is
/// bounded by the bus itself (libdbus takes no message over 128 MiB), and each is answered,
/// an unknown one with an error, and freed as it comes. Call it on a connection before it
/// takes calls; a connection that is not connected is left alone.
void keepReading(const QDBusConnection &bus);
