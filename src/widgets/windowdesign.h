// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/platform.h"

#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>

class QWidget;

/// What every window of the program takes from its design in the same way: its name,
/// caption, icon, frame, place on top, font, place on the screen, what the window manager
/// may do with it, and what Enter and Escape do.
struct WindowDesign
{
    enum class Enter {
        /// Enter presses the push button that has the focus, and nothing where none has it
        /// (a window without a default button).
        FocusedButton,
        /// Enter presses the dialog's default button, wherever the focus is.
        DefaultButton,
    };
    enum class Escape {
        Ignored, ///< the window has no cancel button: Escape does nothing
        Closes, ///< Escape presses the dialog's cancel button: it closes
    };
    enum class Place {
        Kept, ///< the window places itself
        Designed, ///< where the window put itself when shown, unless that would put some of
                  ///< it, frame and all, off the work area: then moved inside as little as
                  ///< that takes; again when the window manager tells its frame late
        Centred, ///< centred on the screen with its frame when shown, and again when the
                 ///< window manager tells its frame late
        Fixed, ///< centred as above, and put back whenever anything moves it
    };

    QString name = {};
    QString title = {};
    QIcon icon = {}; ///< none: the application's
    Qt::WindowFlags flags = {};
    /// The font of the window's controls, whatever the desktop's; none: the forms'
    /// default (Art::formFont()).
    std::optional<QFont> font = {};
    Enter enter = Enter::FocusedButton;
    Escape escape = Escape::Ignored;
    Place place = Place::Centred;
    bool fixedSize = false; ///< keeps its size when asked to maximise or fill the screen
    bool skipTaskbar = false; ///< no button in the task bar
    /// A modal dialog: comes back at once whenever the window manager minimises it, since
    /// the window it blocks cannot be used while it is out of sight.
    bool neverMinimised = false;
};

/// Lets a window's menu bar keep the desktop's font, as its menus do, while the window's
/// controls keep their designed fonts; call before its menus are added. The window sizes
/// itself to the bar.
void keepDesktopFont(QWidget *menuBar);

/// Sets up a window under construction from its design; call once, before its first show,
/// since flags set on a shown window hide it. Size and content stay the window's own.
void applyDesign(QWidget *window, Platform &platform, const WindowDesign &design);
