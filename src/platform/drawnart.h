#pragma once

#include <span>

/// A square picture drawn from SVG while the program was built: `side` by `side`
/// premultiplied ARGB32 pixels, row by row.
struct DrawnPicture
{
    int side;
    const unsigned int *pixels;
};

/// The art the main window shows at its start, drawn while the program was built (by
/// drawart.cpp), so that it costs neither an SVG renderer nor an image decoder then.
namespace DrawnArt {

/// The program's icon at 16, 32 and 64 pixels.
std::span<const DrawnPicture> appIcon();
/// The pointing hand at 32 pixels.
std::span<const DrawnPicture> hand();

} // namespace DrawnArt
