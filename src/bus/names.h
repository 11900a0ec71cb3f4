// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

/// The names under which the running Stashbay answers on the session bus, for the service
/// and for the command program, which has no Qt strings.
namespace StashbayBusName {
inline constexpr char service[] = "org.stashbay.Stashbay";
inline constexpr char path[] = "/org/stashbay/Stashbay";
inline constexpr char interface[] = "org.stashbay.Stashbay";
inline constexpr char busy[] = "org.stashbay.Stashbay.Error.Busy";
} // namespace StashbayBusName
