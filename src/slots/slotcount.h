// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

/// How many slots a Stashbay has, numbered 1 to kSlotCount.
inline constexpr int kSlotCount = 15;
