// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <optional>

/// When the program was started as the holder of its own clipboard text (it starts itself so
/// at its end, with Platform's kHoldClipboardOption): runs the holder and gives its exit
/// status. Nothing otherwise. Called first in main(), before any application object or
/// command line parsing: the holder has no windows, and the option is no user's.
std::optional<int> runClipboardHolder(int argc, char *argv[]);
