#pragma once

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

/// The program's designed look: its faces, its icons and pointer, and its SVG art drawn for
/// the screen. The same on every system, so no test substitutes it.
namespace Art {

/// The face a window is designed in, or one of the same metrics where this system lacks it
/// (the desktop's face when it has neither).
QFont designFont(const QString &face, qreal points, bool bold = false);
/// Two overlapping clipboards.
QIcon appIcon();
/// The pointing hand, 32 by 32 with its hot spot at the finger's tip (13, 8).
QCursor handCursor();
/// An SVG resource drawn at `size` device-independent pixels for a device pixel `ratio`.
QPixmap renderSvg(const QString &resource, QSize size, qreal ratio);
/// A window icon drawn from an SVG resource at the sizes window icons are shown at.
QIcon windowIcon(const QString &resource);

} // namespace Art
