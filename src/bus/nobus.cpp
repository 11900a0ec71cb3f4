// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Builds without Qt D-Bus (Windows): the window runs as ever, offered on no bus, and screen
// readers reach the program through the system's own bridge.
#include "bus.h"

void offerToSession(FrmStashbay &, Slots &) { }

void guardTextBoxesOnAccessibilityBus() { }
