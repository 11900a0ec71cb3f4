// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

/// The program's own option for Platform::holdClipboard(); no user ever types it.
inline constexpr char kHoldClipboardOption[] = "--hold-clipboard";
