// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "help/helppictures.h"

/// The help pictures, taken from the program's windows as they are built (constructed off
/// screen, never shown). The windows are given slots and a platform of their own: nothing
/// of the user's entries is pictured, and whatever the windows do while being pictured
/// reaches neither the clipboard nor the screen.
HelpPictures takeHelpPictures();
