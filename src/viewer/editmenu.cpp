// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "editmenu.h"

namespace EditMenu {

// Works out the items from the input alone, touching neither text box nor clipboard.
Items itemsFor(const Input &input)
{
    Items items;
    items.copy = items.cut = items.del = input.selectionLength > 0;
    items.copyToClipboard = input.textLength > 0;
    items.paste = input.clipboardHasText;
    // Selecting 0 to 5 of 5 units gives false; 1 to 5 gives true.
    items.selectAll = !(input.selectionStart == 0 && input.selectionLength == input.textLength);
    return items;
}

} // namespace EditMenu
