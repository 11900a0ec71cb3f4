// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "viewerlayout.h"

#include <cmath>

namespace {

// Subtracted from the outer size, so the controls keep their distance from the right edge: at the
// default width of 4455, `addLeft` is 4455 - 1080 = 3375.
constexpr int kTextWidthLess = 125;
constexpr int kTextHeightLess = 1300;
constexpr int kAddLess = 1080;
constexpr int kUpdateLess = 1980;
constexpr int kGripLess = 320;

/// Nearest whole number, halves to even.
long long nearest(double value)
{
    // `llrint` follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return std::llrint(value);
}

} // namespace

namespace ViewerLayout {

Layout layoutFor(QSize outer)
{
    Layout layout;
    // A width of exactly 125 passes and gives a text width of 0.
    if (outer.width() < kTextWidthLess)
        return layout;
    layout.textWidth = outer.width() - kTextWidthLess;
    layout.steps = 1;
    // A refusal here keeps `steps` at 1: `textWidth` holds, the other values are still unset
    // zeros.
    if (outer.height() < kTextHeightLess)
        return layout;
    layout.textHeight = outer.height() - kTextHeightLess;
    layout.steps = 2;
    // The lefts are never refused and may go negative: a width of 1000 gives `updateLeft` -980.
    layout.addLeft = outer.width() - kAddLess;
    layout.updateLeft = outer.width() - kUpdateLess;
    layout.gripLeft = outer.width() - kGripLess;
    layout.steps = Layout::kAllSteps;
    return layout;
}

QPoint centredIn(const QRect &workAreaPixels, double twipsPerPixelX, double twipsPerPixelY,
                 QSize outer)
{
    const long long l = workAreaPixels.x();
    const long long t = workAreaPixels.y();
    // Not `QRect::right()`, which is one pixel less than this exclusive edge.
    const long long r = l + workAreaPixels.width();
    const long long b = t + workAreaPixels.height();
    const long long areaHeight = nearest(twipsPerPixelY * double(b - t));
    const long long areaWidth = nearest(twipsPerPixelX * double(r - l));
    const long long areaLeft = nearest(twipsPerPixelX * double(l));
    const long long areaTop = nearest(twipsPerPixelY * double(t));
    // C++ integer division truncates toward zero, as the rule asks.
    const long long top = areaTop + (areaHeight - outer.height()) / 2;
    // A window wider than the area starts left of it: 4455 in 4000 gives -455 / 2 = -227.
    const long long left = areaLeft + (areaWidth - outer.width()) / 2;
    return {int(left), int(top)};
}

WindowMenu windowMenuFor(QSize designOuter, QSize windowOuter)
{
    // One short side is enough for Enlarge: 9000 by 5000 still offers it.
    return {windowOuter.width() < kEnlargedOuter.width()
                || windowOuter.height() < kEnlargedOuter.height(),
            designOuter != kDefaultOuter};
}

int pixelsForSize(int twips, double twipsPerPixel)
{
    // At 15 twips per pixel, 4455 gives 297 and 4456 gives 298.
    return int(std::ceil(double(twips) / twipsPerPixel));
}

} // namespace ViewerLayout
