// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <thread>

/// Reading the system's font configuration (fontconfig's files and its cache of the installed
/// fonts) is the largest single piece of the start: about a third of its instructions, for any
/// Qt program on Linux. This starts it on a thread of its own, to run while Qt connects to the
/// display and sets up; join the thread before the first window asks for a face. Where Qt does
/// not use fontconfig, the thread returned is empty (not joinable).
std::jthread readFontConfigAhead();
