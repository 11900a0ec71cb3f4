// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slotlayout.h"

#include <array>

namespace SlotLayout {

namespace {

// Row tops within the page frame; the steps are 400, 410, 405 and 395.
constexpr std::array<int, kSlotsPerPage> kStoreButtonTop {290, 690, 1100, 1505, 1900};
// Each top is 90 above the same row's store button, so change both tables together.
constexpr std::array<int, kSlotsPerPage> kSlotFrameTop {200, 600, 1010, 1415, 1810};

} // namespace

QRect tabContainer()
{
    return {0, 60, 2280, 2820};
}

int tabHeight()
{
    return 285;
}

QRect pageFrame()
{
    return {60, 380, 2160, 2370};
}

QRect storeButton(int row)
{
    // Rows count from 1, so slot 7 is passed as row 2 and gets top 690; at() throws outside 1 to
    // 5.
    return {60, kStoreButtonTop.at(row - 1), 340, 300};
}

QRect slotFrame(int row)
{
    return {420, kSlotFrameTop.at(row - 1), 1680, 400};
}

QRect nameMarker()
{
    return {120, 0, 120, 135};
}

QRect entryField()
{
    return {60, 140, 1320, 230};
}

QRect copyButton()
{
    return {1440, 150, 180, 195};
}

QSize clientSize()
{
    return {2280, 2880};
}

QPoint clientPosition()
{
    return {7305, 3285};
}

} // namespace SlotLayout
