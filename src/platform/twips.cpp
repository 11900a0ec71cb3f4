// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

double logicalDpi(Qt::Orientation orientation)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dpi gives 1440 / 96 = 15 twips per pixel.
    if (!screen)
        return 96.0;
    return orientation == Qt::Horizontal ? screen->logicalDotsPerInchX()
                                         : screen->logicalDotsPerInchY();
}

} // namespace

namespace Twips {

double perPixelX()
{
    return kTwipsPerInch / logicalDpi(Qt::Horizontal);
}

double perPixelY()
{
    return kTwipsPerInch / logicalDpi(Qt::Vertical);
}

int toPixelsX(int twips)
{
    // Rounds to the nearest pixel, halves away from zero: at 96 dpi, 100 twips (6.67) give 7.
    return int(std::lround(twips / perPixelX()));
}

int toPixelsY(int twips)
{
    return int(std::lround(twips / perPixelY()));
}

int fromPixelsX(int pixels)
{
    // Does not undo toPixelsX() exactly: at 96 dpi, 100 twips become 7 pixels, which come back as
    // 105.
    return int(std::lround(pixels * perPixelX()));
}

int fromPixelsY(int pixels)
{
    return int(std::lround(pixels * perPixelY()));
}

QRect rect(int left, int top, int width, int height)
{
    // Each value rounds on its own, so edges may shift by a pixel: at 96 dpi, left 20 and width 20
    // end at 1 + 1, though 40 twips make 3.
    return {toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height)};
}

QRect rect(const QRect &twips)
{
    return rect(twips.x(), twips.y(), twips.width(), twips.height());
}

QSize size(int width, int height)
{
    return {toPixelsX(width), toPixelsY(height)};
}

QSize size(const QSize &twips)
{
    return size(twips.width(), twips.height());
}

} // namespace Twips
