// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

/// Where a window goes on the screen, frame and all.
namespace WindowPlace {

/// The top left corner of a window's client area that centres the whole window, the window
/// manager's `frame` around its `client` area included, in `area`: half the spare room on
/// each side, rounded toward zero (so a window larger than the area overhangs it equally).
QPoint centredClient(const QRect &area, QSize client, const QMargins &frame);

/// The top left corner of a window's client area: `designed`, where the whole window, the
/// `frame` around its `client` area included, lies inside `area` there; otherwise moved, on
/// each axis where it does not, as little as brings it inside. A window larger than the area
/// on an axis starts at the area's left or top edge, so that its caption and menu stay in
/// reach. An empty area (no screen known) keeps the designed place.
QPoint keptInside(const QRect &area, QPoint designed, QSize client, const QMargins &frame);

} // namespace WindowPlace
