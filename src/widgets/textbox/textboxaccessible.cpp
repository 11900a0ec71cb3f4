/*
 * Lets assistive tools read, select and edit a text box through Qt's accessibility interfaces.
 * Once the factory is installed, Qt gets an adapter for a box from it, and calls on that adapter
 * go straight to the box, with offsets in UTF-16 code units. Reading before, at or after an offset
 * goes through one shared routine, and inserting and deleting are both forms of replacing.
 * Returned text is capped at the box's accessible chunk, so that a huge text is not handed over in
 * one request.
 */
#include "textboxaccessible.h"

#include "caret.h"
#include "linebreaks.h"
#include "textbox.h"

#include <QTextBoundaryFinder>

namespace {

// The class name in the key is what makes the downcast valid. A null result tells Qt that this
// factory does not handle the object, so the search goes on elsewhere.
QAccessibleInterface *forTextBox(const QString &key, QObject *object)
{
    if (key == u"TextBox"_qs && object && object->isWidgetType())
        return new TextBoxAccessible(static_cast<TextBox *>(object));
    return nullptr;
}

/// How far around an offset words, sentences and paragraphs are looked for.
constexpr int kAround = 4096;

} // namespace

TextBoxAccessible::TextBoxAccessible(TextBox *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

void TextBoxAccessible::install()
{
    // The static's initialiser runs once, so calling install() again does not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(forTextBox);
        return true;
    }();
    Q_UNUSED(installed);
}

// The downcast holds because the constructor accepts only a TextBox.
TextBox *TextBoxAccessible::box() const
{
    return static_cast<TextBox *>(widget());
}

// The result travels as a void pointer, so each cast must first select the right base subobject;
// returning plain `this` could give the caller the wrong address.
void *TextBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TextBoxAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return box()->content().mid(0, TextBox::kAccessibleChunk);
    return QAccessibleWidget::text(type);
}

// There is at most one selection, with index 0. Any other index, or an empty selection, reports 0
// to 0.
void TextBoxAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && box()->hasSelection()) {
        *startOffset = int(box()->selectionStart());
        *endOffset = int(box()->selectionEnd());
    }
}

int TextBoxAccessible::selectionCount() const
{
    return box()->hasSelection() ? 1 : 0;
}

void TextBoxAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

// Collapses the selection onto the caret and leaves the text alone, unlike the box's own method of
// this name, which deletes the selected text.
void TextBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->setCursorPosition(box()->cursorPosition());
}

// The end offset becomes the caret, so a start greater than the end makes a backward selection.
void TextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        box()->setSelection(startOffset, endOffset);
}

int TextBoxAccessible::cursorPosition() const
{
    return int(box()->cursorPosition());
}

void TextBoxAccessible::setCursorPosition(int position)
{
    box()->setCursorPosition(position);
}

QString TextBoxAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    // A negative end means the end of the text. The end is settled first because it is the upper
    // bound for the start: with 10 units, -2 to 99 becomes 0 to 10, and 5 to 3 becomes an empty
    // range at 3.
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    startOffset = qBound(0, startOffset, endOffset);
    return box()->content().mid(startOffset,
                                qMin(endOffset - startOffset, TextBox::kAccessibleChunk));
}

int TextBoxAccessible::characterCount() const
{
    return int(box()->length());
}

// Finds the unit of the given type around the offset, then for a step of -1 or 1 moves to its
// neighbour. The out offsets are written only on success, so they stay -1 when the offset is out
// of range or there is no neighbour. An offset equal to the size is accepted, as the caret can
// stand there.
QString TextBoxAccessible::piece(int offset, QAccessible::TextBoundaryType type, int step,
                                 int *startOffset, int *endOffset) const
{
    const PieceTable &text = box()->content();
    const qsizetype size = text.size();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > size)
        return {};
    qsizetype start = 0;
    qsizetype end = 0;
    const auto pieceAt = [&](qsizetype at, qsizetype *from, qsizetype *to) {
        switch (type) {
        case QAccessible::CharBoundary:
            *from = at;
            *to = Caret::nextCluster(text, at);
            return;
        case QAccessible::LineBoundary: {
            const auto [lineStart, lineEnd] = box()->visualLineAround(at);
            // A line is read with its line break.
            *from = lineStart;
            *to = lineEnd + TextLines::breakAt(text.mid(lineEnd, 2), 0);
            return;
        }
        case QAccessible::NoBoundary:
            *from = 0;
            *to = size;
            return;
        default:
            break;
        }
        // Words, sentences and paragraphs: within a window around the offset.
        const qsizetype base = qMax(qsizetype(0), at - kAround);
        // The window bounds the cost in a long text: at offset 10000 it starts at 5904 and asks
        // for 8192 units, with the offset at 4096 inside it. A unit that reaches past the window
        // is cut at its edge.
        const QString window = text.mid(base, at + kAround - base);
        const qsizetype local = at - base;
        if (type == QAccessible::ParagraphBoundary) {
            qsizetype a = local;
            while (a > 0 && !TextLines::isBreak(window.at(a - 1)))
                --a;
            qsizetype b = local;
            while (b < window.size() && !TextLines::isBreak(window.at(b)))
                ++b;
            // The break belongs to the paragraph it ends. In "ab\ncd", offset 1 gives 0 to 3 and
            // offset 3 gives 3 to 5.
            b += TextLines::breakAt(window, b);
            *from = base + a;
            *to = base + b;
            return;
        }
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary
                                       ? QTextBoundaryFinder::Word
                                       : QTextBoundaryFinder::Sentence,
                                   window);
        finder.setPosition(local);
        const qsizetype a = finder.isAtBoundary() ? local : finder.toPreviousBoundary();
        // Looking backwards may have moved the finder, so it is put back before looking forwards.
        // In "one two", offset 5 goes back to 4 and on to 7. The finder returns -1 when it finds
        // no boundary, and the window's edge is used then.
        finder.setPosition(local);
        const qsizetype b = finder.toNextBoundary();
        *from = base + qMax(qsizetype(0), a);
        *to = base + (b < 0 ? window.size() : b);
    };
    pieceAt(offset, &start, &end);
    if (step < 0) {
        if (start <= 0)
            return {};
        // One cluster before the start lies in the preceding unit, so finding the unit there gives
        // the neighbour.
        pieceAt(Caret::previousCluster(text, start), &start, &end);
    } else if (step > 0) {
        if (end >= size)
            return {};
        pieceAt(end, &start, &end);
    }
    // Capping the end before it is reported keeps the offsets in step with the text returned.
    end = qMin(end, start + TextBox::kAccessibleChunk);
    *startOffset = int(start);
    *endOffset = int(end);
    return text.mid(start, end - start);
}

QString TextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                            int *startOffset, int *endOffset) const
{
    return piece(offset, type, -1, startOffset, endOffset);
}

QString TextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                           int *startOffset, int *endOffset) const
{
    return piece(offset, type, 1, startOffset, endOffset);
}

QString TextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                        int *startOffset, int *endOffset) const
{
    return piece(offset, type, 0, startOffset, endOffset);
}

QRect TextBoxAccessible::characterRect(int offset) const
{
    const QRect local = box()->characterRect(offset);
    // The box answers in viewport coordinates while accessibility uses screen ones, so only the
    // corner is mapped; offsetAtPoint() does the reverse.
    return QRect(box()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextBoxAccessible::offsetAtPoint(const QPoint &point) const
{
    return int(box()->positionAt(box()->viewport()->mapFromGlobal(point)));
}

// Only the start is brought into view; the end index is ignored.
void TextBoxAccessible::scrollToSubstring(int startIndex, int)
{
    box()->ensureVisible(startIndex);
}

QString TextBoxAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run without attributes: the box has no formatting.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TextBoxAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TextBoxAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// Selecting first makes insert() overwrite the range. An empty range inserts at that point, and
// empty text deletes. The selection moves its ends to cluster boundaries, so the range replaced
// can differ from the one asked for.
void TextBoxAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    box()->setSelection(startOffset, endOffset);
    box()->insert(text);
}
