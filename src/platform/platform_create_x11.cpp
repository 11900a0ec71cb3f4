// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform.h"

#include "x11/x11holder.h"
#include "x11/x11platform.h"

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<X11Platform>();
}

int Platform::holdClipboard()
{
    return holdClipboardText();
}
