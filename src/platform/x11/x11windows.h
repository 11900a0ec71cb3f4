// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/platform.h"

#include <QEvent>
#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

/// What the window manager is asked and told about the program's windows on an X server,
/// through Qt's own connection (the windows are Qt's). Every call does nothing when the
/// program does not run on xcb.
namespace X11Windows {

/// Sets the rules on the native window, which this creates if need be: no task bar button
/// as _NET_WM_STATE_SKIP_TASKBAR, no Move, Resize or Maximise as Motif hints. Call before the
/// window is first shown: Qt keeps the _NET_WM_STATE atoms it finds on an unmapped window
/// and writes the Motif hints only when the window's flags change. Once the window is
/// mapped, Qt is told its true place if the window manager has not said it.
void setRules(QWidget *window, const Platform::WindowRules &rules);

/// The frame the window manager draws around `window` (_NET_FRAME_EXTENTS), once it has
/// said; before that, nothing.
std::optional<QMargins> frameExtents(const QWidget *window);

/// Posts an event of `type` to `window` each time the window manager changes its frame
/// extents, and asks for them before the window maps (_NET_REQUEST_FRAME_EXTENTS), so that
/// a window manager that frames windows late still says early how large the frame will be.
void watchFrame(QWidget *window, QEvent::Type type);

/// Asks the window manager to activate `window` (_NET_ACTIVE_WINDOW) on the user's behalf,
/// as a task bar does, at the present time. Qt's own request carries the time of the last
/// event the program saw, which a window manager with focus-stealing prevention (mutter)
/// finds older than the user's last click elsewhere, and then only marks the window as
/// wanting attention.
void activate(QWidget *window);

/// The startup notification message that ends the start `startupId`: "remove: ID=...", the
/// id quoted where it has to be, ending in a NUL.
QByteArray startupRemoval(const QByteArray &startupId);
/// Tells the desktop that the start `startupId` is answered (a startup notification's
/// "remove" message, from `window`), so that it ends that start's busy pointer.
void endStartup(QWidget *window, const QByteArray &startupId);

/// Where `window`'s client area really is on the screen, in Qt's pixels, whatever Qt
/// believes; and whether a mouse button is held down, as while the user drags a window.
/// Nothing where the program does not run on xcb or the window is not made yet.
struct Place
{
    QPoint topLeft;
    bool buttonHeld = false;
};
std::optional<Place> truePlace(const QWidget *window);

/// Asks the window manager to move `window`'s client area to `topLeft` (Qt's pixels), even
/// where Qt believes it there already.
void requestMove(QWidget *window, QPoint topLeft);

} // namespace X11Windows
