// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <cstddef>

/// The largest text read from the clipboard: 256 MiB, counted in the bytes that another
/// program sends on X11 (UTF-8 or Latin-1) and in the UTF-16 code units of CF_UNICODETEXT
/// on Windows. A 100 MB text stays well inside; a larger one is refused while it arrives.
/// The largest text put into a slot from outside too, in its bytes of UTF-8.
inline constexpr std::ptrdiff_t kClipboardCeiling = std::ptrdiff_t(256) << 20;
