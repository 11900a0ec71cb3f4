// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QtGlobal>

/// The Edit menu's items as it opens, from the text box and the clipboard. Positions and
/// lengths count the text's code units, in which CR LF is two.
namespace EditMenu {

struct Input
{
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    qsizetype textLength = 0;
    bool clipboardHasText = false;
};

struct Items
{
    bool copy = false;
    bool cut = false;
    bool paste = false;
    bool del = false;
    bool selectAll = false;
    bool copyToClipboard = false;
    bool operator==(const Items &) const = default;
};

/// Copy, Cut and Delete need a selection; Copy to Clipboard a text; Paste clipboard text;
/// Select All is offered unless the whole text is selected (an empty text counts as such).
Items itemsFor(const Input &input);

} // namespace EditMenu
