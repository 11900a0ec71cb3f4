// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "windowplace.h"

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

} // namespace WindowPlace
