// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QPixmap>

/// The help pages' pictures of the program's own windows, taken by whoever opens the help
/// window from the windows as they are built, so they never go stale.
struct HelpPictures
{
    QPixmap tabbed; ///< the top of the main window: the tabs over the frame caption
    QPixmap numbers; ///< the store button of slot 1
    QPixmap copy; ///< a slot's copy button
    QPixmap textVisible; ///< one slot with a stored text under the hand pointer
    QPixmap viewer; ///< the entry viewer with its caption bar
    QPixmap copyExitButton;
    QPixmap copyButton;
    QPixmap updateButton;
    QPixmap addButton;
    QPixmap warning; ///< the overwrite confirmation with its caption bar
};
