// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QRect>

/// Where the fifteen slots and their controls lie. Rectangles are in twips,
/// relative to the container named on each function.
namespace SlotLayout {

inline constexpr int kSlotsPerPage = 5;
inline constexpr int kPageCount = 3;

/// Tab page of a slot, 1 to 3.
constexpr int pageOf(int slot)
{
    return (slot - 1) / kSlotsPerPage + 1;
}
/// Row of a slot on its page, 1 to 5.
constexpr int rowOf(int slot)
{
    return (slot - 1) % kSlotsPerPage + 1;
}

/// The tab container `SSTab1`, in the window's client area.
QRect tabContainer();
/// The height of its tabs, which share its width equally.
int tabHeight();
/// A page frame (`Frame16` to `Frame18`), in the tab container.
QRect pageFrame();
/// The store button of a row, in the page frame.
QRect storeButton(int row);
/// The slot frame of a row, in the page frame.
QRect slotFrame(int row);
/// In the slot frame.
QRect nameMarker();
QRect entryField();
QRect copyButton();

/// The window's client area and the screen position of its top left corner.
QSize clientSize();
QPoint clientPosition();

} // namespace SlotLayout
