// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/win/winsession.h"

#include <memory>
#include <string>

/// What the first Stashbay of a Windows session takes at its start, before its window: the
/// running mark and the pipe's first instance, which the pipe service serves once the window
/// is up (offerToSession()).
struct PipeClaim
{
    std::unique_ptr<WinSession::RunningMark> mark; ///< null when another Stashbay runs
    std::wstring name; ///< the pipe's
    void *first = nullptr; ///< its first instance, until the service takes it
};

/// The one claim of the process.
PipeClaim &pipeClaim();
