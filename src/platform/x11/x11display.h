// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArrayList>

namespace X11 {

/// The X display that the program's own connections (the clipboard's reader and owner) and
/// its holder join: the one Qt opened for the windows, which Qt's -display option may have
/// chosen over $DISPLAY. nullptr, for $DISPLAY, where Qt has no X connection (in the holder,
/// which is given its display in its environment, or on another platform). Decided once;
/// any thread may ask.
const char *displayName();

/// `environment` (entries "NAME=value") with DISPLAY set to `display`, for a program started
/// on the same display; as it is when `display` is nullptr.
QByteArrayList withDisplay(const QByteArrayList &environment, const char *display);

} // namespace X11
