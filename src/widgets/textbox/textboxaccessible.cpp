// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "textboxaccessible.h"

#include "caret.h"
#include "linebreaks.h"
#include "textbox.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <utility>

namespace {

// Answers a screen reader's questions about a TextBox and carries out its edits, each time through
// the box's own public functions, so no copy of the text, caret or selection is kept here. Qt
// reaches the interface through the factory that install() registers, and the box's edits travel
// the other way as events from notifyChange(). Offsets count UTF-16 code units and rectangles are
// in screen coordinates, so geometry is mapped through the viewport. Ranges are mostly put in
// order by clampedRange() first. Edits select their range and then act on the selection, so they
// move the caret.
QAccessibleInterface *forTextBox(const QString &key, QObject *object)
{
    // The cast rests on the key, which is the class name that Qt asks with. A null result tells Qt
    // that this factory has nothing for the object, so it can try others.
    if (key == u"TextBox"_qs && object && object->isWidgetType())
        return new TextBoxAccessible(static_cast<TextBox *>(object));
    return nullptr;
}

/// How far around an offset words, sentences and paragraphs are looked for.
constexpr int kAround = 4096;

/// One of Qt's text change events that is a TextBoxChange too.
template<class Event> class ChangeEvent final : public Event, public TextBoxChange
{
public:
    // The arguments go to Qt's event as they are, while the change is moved into the second base.
    // Both bases are polymorphic, so a receiver holding Qt's event can find the TextBoxChange by
    // dynamic_cast.
    template<class... Args>
    explicit ChangeEvent(TextBoxChange change, Args &&...args)
        : Event(std::forward<Args>(args)...)
        , TextBoxChange(std::move(change))
    {
    }
};

// Qt's events count in int, while the piece table counts in qsizetype: 3000000000 becomes
// 2147483647 here instead of wrapping to a negative number.
int clampedInt(qsizetype value)
{
    return int(qBound(qsizetype(0), value, qsizetype(INT_MAX)));
}

} // namespace

AccessibleRange clampedRange(int start, int end, int count)
{
    // The end is settled first because it is the upper bound for the start. With a count of 10,
    // (3, -1) gives 3 to 10, and (12, 5) gives the empty range 5 to 5.
    if (end < 0 || end > count)
        end = count;
    return {qBound(0, start, end), end};
}

TextBoxAccessible::TextBoxAccessible(TextBox *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

void TextBoxAccessible::install()
{
    // A static's initializer runs once, so calling install() again does not register the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(forTextBox);
        return true;
    }();
    Q_UNUSED(installed);
}

void TextBoxAccessible::notifyChange(TextBox *box, const PieceTable::Change &change)
{
    const QString &removed = change.removedText;
    TextBoxChange told;
    told.position = clampedInt(change.position);
    told.removed = clampedInt(change.removed);
    told.inserted = clampedInt(change.inserted);
    told.removedText = removed;
    // The inserted text is read back from the box, so this must be called once the change is
    // already in its content. The length in `inserted` stays that of the whole change even where
    // the text is cut at the chunk.
    told.insertedText = box->content().mid(
        change.position, qMin(change.inserted, qsizetype(TextBox::kAccessibleChunk)));
    const int at = told.position;
    // Qt's own events carry the texts alone, and take their lengths for the change's.
    if (change.removed > 0 && change.inserted > 0) {
        // The event lives on the stack and is gone when the call returns. A replacement is told as
        // one update, not as a removal and an insertion, so no state between the two is reported.
        ChangeEvent<QAccessibleTextUpdateEvent> event(told, box, at, removed, told.insertedText);
        QAccessible::updateAccessibility(&event);
    } else if (change.removed > 0) {
        ChangeEvent<QAccessibleTextRemoveEvent> event(told, box, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        ChangeEvent<QAccessibleTextInsertEvent> event(told, box, at, told.insertedText);
        QAccessible::updateAccessibility(&event);
    }
}

TextBox *TextBoxAccessible::box() const
{
    return static_cast<TextBox *>(widget());
}

void *TextBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each cast moves the pointer to the right base before it turns into void*. Returning plain
    // `this` would hand Qt the address of the first base, and calls through it would go wrong.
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

void TextBoxAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The box has at most one selection, so any other index, or no selection, leaves both offsets
    // at 0.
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

void TextBoxAccessible::removeSelection(int selectionIndex)
{
    // Drops the selection by collapsing it onto the caret; the text stays, unlike with
    // TextBox::removeSelection().
    if (selectionIndex == 0)
        box()->setCursorPosition(box()->cursorPosition());
}

void TextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret, so the order of the offsets sets the
    // selection's direction.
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
    const auto [start, end] = clampedRange(startOffset, endOffset, characterCount());
    // For a text of 3000000 code units, (0, -1) returns the first 1048576, and the reader goes on
    // by asking from there.
    return box()->content().mid(start, qMin(end - start, TextBox::kAccessibleChunk));
}

int TextBoxAccessible::characterCount() const
{
    return int(box()->length());
}

// Finds the piece around `offset`, then, for a step, the piece just before its start or at its
// end. In "one two", the word at offset 5 is 4 to 7 and the one before it is the space, 3 to 4,
// since a space is a piece of its own. When there is no such piece the text is empty and both
// offsets stay -1. An offset equal to the size is accepted, as the caret can stand there.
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
        // At offset 10000 the window starts at 5904 and `local` is 4096; at offset 100 it starts
        // at 0 and `local` is 100. A piece that runs past the window is cut at its edge, which
        // keeps the cost bounded in a huge paragraph.
        const QString window = text.mid(base, at + kAround - base);
        const qsizetype local = at - base;
        if (type == QAccessible::ParagraphBoundary) {
            qsizetype a = local;
            while (a > 0 && !TextLines::isBreak(window.at(a - 1)))
                --a;
            qsizetype b = local;
            while (b < window.size() && !TextLines::isBreak(window.at(b)))
                ++b;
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
        // toPreviousBoundary() would leave a boundary the finder already stands on and give the
        // piece before, so `local` itself is the start there. The finder moves as it searches,
        // hence the second setPosition(). Either search gives -1 when it finds nothing, which
        // becomes the window's edge.
        const qsizetype a = finder.isAtBoundary() ? local : finder.toPreviousBoundary();
        finder.setPosition(local);
        const qsizetype b = finder.toNextBoundary();
        *from = base + qMax(qsizetype(0), a);
        *to = base + (b < 0 ? window.size() : b);
    };
    pieceAt(offset, &start, &end);
    if (step < 0) {
        if (start <= 0)
            return {};
        // One cluster back from the start lies inside the previous piece. `at` is passed by value,
        // so writing to `start` and `end` does not disturb the search.
        pieceAt(Caret::previousCluster(text, start), &start, &end);
    } else if (step > 0) {
        if (end >= size)
            return {};
        pieceAt(end, &start, &end);
    }
    // The cap comes after the step, so the neighbour is looked for from the piece's real end and
    // not from where the answer was cut.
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
    // The end of the text is a valid caret offset but holds no character, so it has no rectangle.
    if (offset < 0 || offset >= characterCount())
        return {};
    return rangeRect(offset, offset + 1);
}

QRect TextBoxAccessible::rangeRect(int start, int end) const
{
    TextBox *const b = box();
    const AccessibleRange range = clampedRange(start, end, characterCount());
    QRect united;
    for (const auto &[lineStart, next] : b->shownLines()) {
        // The range is cut to each line and `last` is inclusive. For 5 to 25 over lines starting
        // at 0, 10 and 20, the characters measured are 5 and 9, 10 and 19, 20 and 24. A line
        // without any of the range gets `last` below `first` and adds nothing.
        const qsizetype first = qMax(qsizetype(range.start), lineStart);
        const qsizetype last = qMin(qsizetype(range.end), next) - 1;
        if (first <= last)
            united |= b->characterRect(first) | b->characterRect(last);
    }
    if (united.isNull())
        return united;
    return QRect(b->viewport()->mapToGlobal(united.topLeft()), united.size());
}

QList<AccessibleRange> TextBoxAccessible::boundedRanges(const QRect &rect, int clipX,
                                                        int clipY) const
{
    TextBox *const b = box();
    const PieceTable &text = b->content();
    QList<AccessibleRange> ranges;
    // In the viewport's coordinates, counted wide enough for any rectangle asked about, then
    // brought to just around the viewport.
    const QPoint origin = b->viewport()->mapToGlobal(QPoint());
    const QSize size = b->viewport()->size();
    // Keeps an edge one pixel beyond the viewport at most: with a width of 200, 5000 becomes 201
    // and -5000 becomes -1. A rectangle wholly to one side gets equal edges and is turned away
    // below.
    const auto within = [](qint64 value, int extent) {
        return int(qBound(qint64(-1), value, qint64(extent) + 1));
    };
    const int left = within(qint64(rect.x()) - origin.x(), size.width());
    const int top = within(qint64(rect.y()) - origin.y(), size.height());
    // `right` and `bottom` are exclusive, while QRect::right() and bottom() name the last pixel
    // inside; the comparisons below mix `<` and `>=` for that reason.
    const int right = within(qint64(rect.x()) + rect.width() - origin.x(), size.width());
    const int bottom = within(qint64(rect.y()) + rect.height() - origin.y(), size.height());
    if (left >= right || top >= bottom)
        return ranges;
    for (const auto &[lineStart, next] : b->shownLines()) {
        const QRect line = b->characterRect(lineStart);
        if (line.bottom() < top || line.top() >= bottom)
            continue;
        // A line cut by the top or bottom edge is dropped whole when that edge clips. With `top`
        // at 10, a line from 5 to 24 is skipped under ClipMin and kept otherwise.
        if (((clipY & ClipMin) && line.top() < top)
            || ((clipY & ClipMax) && line.bottom() >= bottom))
            continue;
        const int y = line.center().y();
        // The positions nearest the edges, then each moved over the character that the edge
        // cuts: taken in unless that edge clips.
        qsizetype from = qBound(lineStart, b->positionAt(QPoint(left, y)), next);
        // The nearest position may lie after the character that the edge cuts. For one spanning
        // pixels 10 to 19 and `left` at 17, the position found is behind it, so this steps back
        // over it; ClipMin then steps forward again, as 10 is less than 17.
        if (from > lineStart) {
            const qsizetype before = Caret::previousCluster(text, from);
            if (b->characterRect(before).right() >= left)
                from = before;
        }
        if ((clipX & ClipMin) && from < next && b->characterRect(from).left() < left)
            from = Caret::nextCluster(text, from);
        // The mirror of the left edge, looking from the last pixel inside. With `right` at 13, the
        // same character is first taken in, as it starts at 10, and ClipMax gives it back because
        // it ends at 19.
        qsizetype to = qBound(lineStart, b->positionAt(QPoint(right - 1, y)), next);
        if (to < next && b->characterRect(to).left() < right)
            to = qMin(next, Caret::nextCluster(text, to));
        if ((clipX & ClipMax) && to > from
            && b->characterRect(Caret::previousCluster(text, to)).right() >= right)
            to = Caret::previousCluster(text, to);
        if (from < to)
            ranges.append({int(from), int(to)});
    }
    return ranges;
}

int TextBoxAccessible::offsetAtPoint(const QPoint &point) const
{
    // Counted wide: a point may lie anywhere, far outside the box.
    const QPoint origin = box()->viewport()->mapToGlobal(QPoint());
    const qint64 x = qint64(point.x()) - origin.x();
    const qint64 y = qint64(point.y()) - origin.y();
    // The check comes before the narrowing to int, so the casts below cannot lose anything.
    if (x < 0 || y < 0 || x >= box()->viewport()->width() || y >= box()->viewport()->height())
        return -1;
    return int(box()->positionAt(QPoint(int(x), int(y))));
}

void TextBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start alone is brought into view; the end matters just for clamping, as a start past it
    // is pulled back to it.
    box()->ensureVisible(clampedRange(startIndex, endIndex, characterCount()).start);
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
    // Clamped before replaceText(), where a negative end means the end of the text: an offset of
    // -1 would otherwise select everything and replace it.
    offset = qBound(0, offset, characterCount());
    replaceText(offset, offset, text);
}

void TextBoxAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // The box's insert() replaces the selection, so selecting the range first is what makes this a
    // replacement. An empty range makes it an insertion, and an empty text a deletion.
    select(startOffset, endOffset);
    box()->insert(text);
}

void TextBoxAccessible::select(int start, int end)
{
    const AccessibleRange range = clampedRange(start, end, characterCount());
    box()->setSelection(range.start, range.end);
}

bool TextBoxAccessible::pasteAt(int position)
{
    const QPointer<TextBox> b = box();
    // Setting the caret collapses any selection, so the paste replaces nothing and any text that
    // comes makes the box longer. That is what the comparison at the end relies on.
    b->setCursorPosition(qBound(0, position, characterCount()));
    const qsizetype before = b->length();
    // The window's paste may wait for the clipboard with its progress shown, while the box
    // (and this interface) can go.
    b->paste();
    // After paste() only locals may be used, since this object may be gone with the box; a
    // vanished box counts as nothing pasted.
    return b && b->length() != before;
}

void TextBoxAccessible::copyText(int start, int end)
{
    const QPointer<TextBox> b = box();
    // The anchor and caret are kept, not the selection's start and end, so that a selection made
    // backwards comes back with its caret at the front.
    const qsizetype anchor = b->anchor();
    const qsizetype position = b->cursorPosition();
    select(start, end);
    b->copy();
    if (b)
        b->setSelection(anchor, position);
}

bool TextBoxAccessible::cutText(int start, int end)
{
    const QPointer<TextBox> b = box();
    select(start, end);
    const qsizetype before = b->length();
    b->cut();
    // A cut that removed nothing leaves the length as it was and is reported as false, as is one
    // during which the box went away.
    return b && b->length() != before;
}
