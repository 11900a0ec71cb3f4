// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QRect>

/// Windows are designed in twips (1440 to the inch); this is the one place that
/// converts. Qt's logical DPI is 96 on every platform and scaling goes to the
/// device pixel ratio, so this is 15 twips per logical pixel in practice.
namespace Twips {

double perPixelX();
double perPixelY();

int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

/// A control's rectangle from its design: left, top, width, height in twips.
QRect rect(int left, int top, int width, int height);
QRect rect(const QRect &twips);
QSize size(int width, int height);
QSize size(const QSize &twips);

} // namespace Twips
