// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

/// The names under which the running Stashbay answers on the session bus.
namespace StashbayBus {
inline const QString service = QStringLiteral("org.stashbay.Stashbay");
inline const QString path = QStringLiteral("/org/stashbay/Stashbay");
inline const QString interface = QStringLiteral("org.stashbay.Stashbay");
/// Errors the service answers with, besides org.freedesktop.DBus.Error.InvalidArgs for a
/// slot outside 1 to 15.
inline const QString failed = QStringLiteral("org.stashbay.Stashbay.Error.Failed");
inline const QString kept = QStringLiteral("org.stashbay.Stashbay.Error.Kept");
inline const QString busy = QStringLiteral("org.stashbay.Stashbay.Error.Busy");
inline const QString notString = QStringLiteral("org.stashbay.Stashbay.Error.NotAString");
} // namespace StashbayBus
