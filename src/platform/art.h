// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "drawnart.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

/// The program's designed look: its faces, its icons and pointer, and its art (drawnart.h)
/// shown on the screen. The same on every system, so no test substitutes it.
namespace Art {

/// The face a window is designed in, or one of the same metrics where this system lacks it
/// (the desktop's face when it has neither).
QFont designFont(const QString &face, qreal points, bool bold = false);
/// The font a window's controls have unless they set one of their own: "MS Sans Serif" 8.25
/// point, as designFont() finds it, whatever the desktop's font.
QFont formFont();
/// The windows' face as designed (the button face of the design): the background behind
/// the controls whose text has a colour of its own, so that the colour reads on any palette.
QColor designedFace();
/// `preferred` where it reads on `background` (a contrast of 4.5 to 1 at least), else
/// black or white, whichever reads better.
QColor readableOn(const QColor &preferred, const QColor &background);
/// Two overlapping clipboards.
QIcon appIcon();
/// The pointing hand, 32 by 32 with its hot spot at the finger's tip (13, 8).
QCursor handCursor();
/// Drawn art at `size` device-independent pixels for a device pixel `ratio`: the picture of
/// that many device pixels, else the nearest larger one (the largest where none is) scaled.
QPixmap picture(std::span<const DrawnPicture> pictures, QSize size, qreal ratio);
/// An icon of every picture of drawn art, which Qt scales for sizes between them.
QIcon icon(std::span<const DrawnPicture> pictures);

} // namespace Art
