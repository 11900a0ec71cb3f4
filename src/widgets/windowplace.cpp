// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "windowplace.h"

#include <algorithm>

namespace WindowPlace {

QPoint centredClient(const QRect &area, QSize client, const QMargins &frame)
{
    const QSize outer = client.grownBy(frame);
    // Integer division truncates toward zero: a window wider than the area overhangs it by
    // the same amount on both sides, to within a pixel.
    const int left = area.x() + (area.width() - outer.width()) / 2;
    const int top = area.y() + (area.height() - outer.height()) / 2;
    return {left + frame.left(), top + frame.top()};
}

QPoint keptInside(const QRect &area, QPoint designed, QSize client, const QMargins &frame)
{
    if (area.isEmpty())
        return designed;
    const QSize outer = client.grownBy(frame);
    // One axis: the outer window's first pixel, from `at`, within [first, first + room).
    const auto inside = [](int at, int length, int first, int room) {
        return std::max(first, std::min(at, first + room - length));
    };
    const int left = inside(designed.x() - frame.left(), outer.width(), area.x(), area.width());
    const int top = inside(designed.y() - frame.top(), outer.height(), area.y(), area.height());
    return {left + frame.left(), top + frame.top()};
}

} // namespace WindowPlace
