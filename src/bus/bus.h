// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

class FrmStashbay;
class Slots;

/// The running program's side: offers its slots on the session bus as org.stashbay.Stashbay,
/// when there is a session bus and no other Stashbay holds that name there. Otherwise the
/// program runs as ever, with nothing registered. The window owns what this makes.
void offerToSession(FrmStashbay &window, Slots &model);

/// Puts the viewer's text box between screen readers and Qt's AT-SPI adaptor, once Qt has
/// joined the accessibility bus. The box itself answers what Qt would ask of it character
/// by character (the extents of a range or a character, the ranges inside a rectangle, the
/// offset at a point: from the lines on screen, in bounded time whatever the numbers), the
/// edits that go through the clipboard (paste, copy and cut: the window's own commands, with
/// their progress and messages) and inserts of a given length; its change events go out
/// with their true lengths. The box, the entry fields and the short texts of Qt's own
/// controls count their offsets in characters there, as AT-SPI does, where the program and
/// Qt count UTF-16 code units (atspioffsets.h).
/// Everything else reaches Qt's adaptor as before. Call once, after the application object
/// exists; where there is no accessibility bus it does nothing.
void guardTextBoxesOnAccessibilityBus();
