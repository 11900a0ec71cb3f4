// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "piecetable.h"

#include <QAccessibleWidget>

class TextBox;

/// A range of offsets as a screen reader asks for it, made one that a text of `count` code
/// units has: an end that is negative (-1 asks for all) or past the text is the text's end,
/// and the start lies between 0 and the end.
struct AccessibleRange
{
    int start = 0;
    int end = 0;
    bool operator==(const AccessibleRange &) const = default;
};
AccessibleRange clampedRange(int start, int end, int count);

/// What a change event from the box says beside Qt's own: the true size of the change. The
/// texts it carries are the first TextBox::kAccessibleChunk code units of what went and
/// what came; a text shorter than its length tells that it was cut there.
struct TextBoxChange
{
    virtual ~TextBoxChange() = default;
    int position = 0;
    int removed = 0;
    int inserted = 0;
    QString removedText;
    QString insertedText;
};

/// The text box as screen readers see it: an editable multi-line text whose characters,
/// caret and selection are read at offsets. No request is answered with more than
/// TextBox::kAccessibleChunk code units, so asking for the whole of a huge text returns its
/// first piece at once; the rest is read at later offsets.
class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(TextBox *box);

    /// Makes Qt's accessibility use this class for every TextBox; once is enough.
    static void install();
    /// Tells screen readers of `change` to `box`'s text. The event is a TextBoxChange too.
    static void notifyChange(TextBox *box, const PieceTable::Change &change);

    /// Where the characters from `start` to `end` show, in screen coordinates: on each line
    /// on screen that holds some, from the first to the last of them. Null when none shows.
    /// Costs the lines on screen, whatever the range.
    QRect rangeRect(int start, int end) const;
    /// How a rectangle's edge takes the characters that it cuts (AT-SPI's numbers): `ClipMin`
    /// leaves out those cut by its left or top edge, `ClipMax` by its right or bottom one.
    enum Clip { ClipNone = 0, ClipMin = 1, ClipMax = 2, ClipBoth = 3 };
    /// The characters on screen inside `rect` (screen coordinates), one range per line.
    QList<AccessibleRange> boundedRanges(const QRect &rect, int clipX, int clipY) const;

    /// Pastes the clipboard's text at `position` as the box's paste key does (the window
    /// reads the clipboard, with its progress and its messages); whether any text came.
    bool pasteAt(int position);
    /// Puts the characters from `start` to `end` on the clipboard as the box's copy key
    /// does, the whole of them; the selection stays as it was.
    void copyText(int start, int end);
    /// The same, then removes them; whether they went.
    bool cutText(int start, int end);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TextBox *box() const;
    /// Selects the characters from `start` to `end`, clamped.
    void select(int start, int end);
    /// The piece of the given kind at `offset` (`step` -1: the one before, 1: the one after).
    QString piece(int offset, QAccessible::TextBoundaryType type, int step, int *startOffset,
                  int *endOffset) const;
};
