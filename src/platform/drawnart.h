// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <span>

/// A picture drawn from SVG while the program was built: `width` by `height` premultiplied
/// ARGB32 pixels, row by row.
struct DrawnPicture
{
    int width;
    int height;
    const unsigned int *pixels;
};

/// The program's art, drawn from its SVG files while the program was built (by drawart.cpp),
/// so that it costs neither an SVG renderer nor an image decoder when it runs. Each is drawn
/// at the sizes it is shown at, for screens of one and of two device pixels a pixel, from
/// the smallest up.
namespace DrawnArt {

/// The program's icon at 16, 32 and 64 pixels.
std::span<const DrawnPicture> appIcon();
/// The pointing hand at 32 pixels, and 64.
std::span<const DrawnPicture> hand();
/// The overwrite confirmation's warning triangle at 32 pixels, and 64.
std::span<const DrawnPicture> warning();
/// The help window's book at 16, 32 and 64 pixels.
std::span<const DrawnPicture> helpBook();
/// The viewer's sizing grip at 17 pixels, and 34.
std::span<const DrawnPicture> viewerGrip();
/// The viewer's Copy Text to Clipboard button's clipboard at 19 pixels, and 38.
std::span<const DrawnPicture> viewerClip();
/// The viewer's Copy and Close button's clipboard and door at 32 by 19 pixels, and 64 by 38.
std::span<const DrawnPicture> viewerClipExit();

} // namespace DrawnArt
