// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform.h"

#include "win/winplatform.h"

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<WinPlatform>();
}

int Platform::holdClipboard()
{
    return 1; // Windows keeps the clipboard's text after the program
}
