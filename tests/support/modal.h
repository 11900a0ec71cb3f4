// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <functional>

class QWidget;

/// Runs `action` on the next modal window to open (QApplication::activeModalWidget()
/// other than the one active now), from the event loop that window's exec() runs.
/// Gives up, failing the current test, after five seconds.
void onNextModal(std::function<void(QWidget *)> action);
/// The same for the next popup to open (QApplication::activePopupWidget()), a menu.
void onNextPopup(std::function<void(QWidget *)> action);

/// Top-level widgets that are still visible; tests check in cleanup() that none leaked.
int visibleTopLevelCount();
