// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform.h"

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<Platform>();
}

int Platform::holdClipboard()
{
    return 1; // Qt hands its text to the system's clipboard manager itself
}
