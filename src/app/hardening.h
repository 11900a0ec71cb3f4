// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

/// What the process does for itself before Qt starts, as a program that holds other
/// programs' text in memory should.
namespace Hardening {

/// Turns core dumps off, so that a crash never writes the slots' texts to disk, and keeps
/// D-Bus from launching a session bus of its own where none runs (it would write under
/// ~/.dbus and leave its daemon running after the program ends).
void protectProcess();

/// Whether one of the platforms Qt is to start on has a display to show the windows on.
/// When none has, one line on standard error says so: Qt itself would abort.
bool displayUsable(int argc, char **argv);

} // namespace Hardening
