// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "clipboardholder.h"

#include "platform/platform.h"

#include <cstring>

// Claims the start only when the option is the sole argument; any other command line yields no
// value.
std::optional<int> runClipboardHolder(int argc, char *argv[])
{
    if (argc != 2 || std::strcmp(argv[1], kHoldClipboardOption) != 0)
        return std::nullopt;
    return Platform::holdClipboard();
}
