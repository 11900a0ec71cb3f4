// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "names.h"

#include <QString>

/// The names under which the running Stashbay answers on the session bus.
namespace StashbayBus {
inline const QString service = QLatin1StringView(StashbayBusName::service);
inline const QString path = QLatin1StringView(StashbayBusName::path);
inline const QString interface = QLatin1StringView(StashbayBusName::interface);
/// Errors the service answers with, besides org.freedesktop.DBus.Error.InvalidArgs for a
/// slot outside 1 to 15.
inline const QString failed = QStringLiteral("org.stashbay.Stashbay.Error.Failed");
inline const QString kept = QStringLiteral("org.stashbay.Stashbay.Error.Kept");
inline const QString busy = QLatin1StringView(StashbayBusName::busy);
inline const QString notString = QStringLiteral("org.stashbay.Stashbay.Error.NotAString");
} // namespace StashbayBus
