#pragma once

/// The Edit menu's items as it opens, from the text box and the clipboard. Positions and
/// lengths count the editor's own characters, in which a line break is one.
namespace EditMenu {

struct Input
{
    int selectionStart = 0;
    int selectionLength = 0;
    int textLength = 0;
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
