// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "textbox.h"

#include "caret.h"
#include "linebreaks.h"
#include "textboxaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <new>

namespace {

constexpr int kMargin = 4; // around the text, as Qt's own text boxes leave
constexpr qsizetype kInputWindow = 1024; // of text around the caret for input methods
/// The idle wrap's slice: a key that comes meanwhile waits for it.
constexpr qint64 kIdleSliceNs = 250'000;

} // namespace

TextBox::TextBox(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    TextBoxAccessible::install();
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar's values are line numbers, not pixels, so a single step is one line.
    verticalScrollBar()->setSingleStep(1);
    connect(&m_idleWrap, &QTimer::timeout, this, &TextBox::wrapInIdle);
    // Ties m_wrap to m_text and sets up the widths, so that the box works before any text is set.
    rewrap();
}

TextBox::~TextBox() = default;

void TextBox::setText(const QString &text)
{
    m_text.reset(text);
    m_anchor = m_position = 0;
    m_preedit.clear();
    m_preeditFormats.clear();
    m_topStart = 0;
    m_directions.clear();
    setCatchingUp(false);
    m_dragParagraph = {-1, -1};
    {
        const QSignalBlocker quiet(verticalScrollBar());
        verticalScrollBar()->setValue(0);
    }
    rewrap();
    emit textChanged();
    emit cursorPositionChanged();
}

qreal TextBox::wrapWidth() const
{
    // The margin is taken off on both sides, and a viewport narrower than that still leaves a
    // width of 1.
    return qMax(1, viewport()->width() - 2 * kMargin);
}

int TextBox::lineHeight() const
{
    // At least 1, because other methods divide by it.
    return qMax(1, fontMetrics().height());
}

int TextBox::visibleLines() const
{
    // Rounded down, so a line cut off at the bottom is not counted; callers that have to cover it
    // add to this number.
    return qMax(1, viewport()->height() / lineHeight());
}

int TextBox::topLine() const
{
    // The number is one in m_wrap's numbering, so after a renumbering it means nothing until
    // updateScrollBar has run.
    return verticalScrollBar()->value();
}

void TextBox::rewrap()
{
    const qsizetype topStart = m_topStart;
    m_widths = CharWidths::of(font());
    m_lastWidth = wrapWidth();
    m_wrap.reset(&m_text, m_widths, wrapRules());
    forgetLayouts();
    const int top = topStart > 0 ? m_wrap.lineAt(topStart) : 0;
    m_topStart = m_wrap.start(top);
    m_wrap.wrapLines(top + visibleLines() + 2);
    updateScrollBar(); // the same text at the top, in the new lines
    viewport()->update();
}

TextWrap::Rules TextBox::wrapRules() const
{
    TextWrap::Rules rules {.width = m_lastWidth};
    // An edit finds a few screenfuls of lines again at most, the rest in idle time.
    rules.editLines = qMax(64, 2 * visibleLines());
    return rules;
}

void TextBox::wrapInIdle()
{
    // Where the line breaks lie is noted first, in a fraction of the wrap's time: a triple
    // click on a huge paragraph then finds its ends at once.
    if (!m_text.breaksNoted()) {
        m_text.noteBreaks(kIdleSliceNs);
        return;
    }
    const bool done = m_wrap.isComplete() || m_wrap.wrapFor(kIdleSliceNs);
    if (done) {
        m_idleWrap.stop();
        setCatchingUp(false);
    }
    // The scroll bar follows once a frame, not at every slice; at once where the lines got
    // other numbers, so that the same text stays in view.
    if (done || m_numbering != m_wrap.numbering() || !m_barFollowed.isValid()
        || m_barFollowed.hasExpired(16)) {
        updateScrollBar();
        m_barFollowed.start();
    }
}

void TextBox::setCatchingUp(bool catchingUp)
{
    if (catchingUp == m_catchingUp)
        return;
    m_catchingUp = catchingUp;
    viewport()->setCursor(catchingUp ? Qt::BusyCursor : Qt::IBeamCursor);
}

void TextBox::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int visible = visibleLines();
    // Signals stay blocked while range and value change, so scrollContentsBy is not entered from
    // here. The top offset and the repaint are therefore seen to at the end of this method.
    const QSignalBlocker quiet(bar);
    int value = bar->value();
    // Read before the range changes below. A value of 0 never counts as the end, or a short text
    // that fits the view would jump down as soon as it grew.
    const bool atEnd = value > 0 && value >= bar->maximum();
    if (m_numbering != m_wrap.numbering()) {
        // The lines got other numbers (those of the text's end, once the wrap from the top
        // has reached them): the same text stays at the top, the end at the end.
        m_numbering = m_wrap.numbering();
        value = m_wrap.lineAt(m_topStart);
        viewport()->update();
    }
    bar->setPageStep(visible);
    // The value is the top line, so the last useful one leaves a full view below it: 100 lines
    // with 30 visible give 70.
    const int maximum = qMax(0, m_wrap.estimatedLines() - visible);
    bar->setRange(0, maximum);
    // A view at the end stays there when the text grows, so at 70 of 70 it moves to 75 if five
    // lines come in. This waits until the real end is known, as the maximum is an estimate before.
    bar->setValue(atEnd && m_wrap.isKnown(m_text.size()) ? maximum : value);
    // Either the bar has clamped or moved the value, or the same line number now begins at other
    // text; both mean that the view shows something else.
    if (bar->value() != value || m_topStart != m_wrap.start(bar->value())) {
        m_topStart = m_wrap.start(bar->value());
        viewport()->update();
    }
}

// Runs when the bar's value changes with its signals on. It sees to it that the lines about to be
// shown exist, then records the offset of the new top line.
void TextBox::scrollContentsBy(int, int dy)
{
    QScrollBar *bar = verticalScrollBar();
    if (!m_wrap.isComplete() && bar->value() > 0 && bar->value() >= bar->maximum()) {
        // At the end of a text not wrapped so far: its last lines are found from near the
        // end, without wrapping all the text above them.
        m_wrap.lineAt(m_text.size());
        // Finding the end may have changed both numbering and range, so the range is renewed
        // before the bar is put at its new maximum.
        updateScrollBar();
        const QSignalBlocker quiet(bar);
        bar->setValue(bar->maximum());
    } else if (m_wrap.isGap(topLine())) {
        // Above the end's lines, into those not found yet: wrapped from the top, so moved
        // from the same text by as many lines.
        const int by = -dy;
        m_wrap.joinTail();
        // m_topStart still holds the top from before this scroll, which makes it the point to
        // count from once joinTail has renumbered the lines.
        const int top = m_wrap.lineAt(m_topStart) + by;
        updateScrollBar();
        const QSignalBlocker quiet(bar);
        bar->setValue(top);
    }
    // Wrapped as far as shown (a drag may go far past what is wrapped).
    m_wrap.wrapLines(topLine() + visibleLines() + 2);
    // Taken after wrapping, when the top line's start is known.
    m_topStart = m_wrap.start(topLine());
    if (m_wrap.isComplete() || m_numbering != m_wrap.numbering())
        updateScrollBar();
    viewport()->update();
}

const LineLayouts::Line &TextBox::laidOut(int line) const
{
    m_layouts.follow(m_wrap.numbering());
    if (const LineLayouts::Line *kept = m_layouts.find(line))
        return *kept;
    const qsizetype start = m_wrap.start(line);
    const qsizetype end = m_wrap.end(line);
    LineLayouts::Preedit preedit;
    const bool composing = !m_preedit.isEmpty() && caretLine() == line;
    if (composing)
        preedit = {int(m_position - start), m_preedit, m_preeditFormats};
    const LineLayouts::Style style {font(), wrapWidth(), m_widths.tabStop(), lineHeight()};
    return m_layouts.keep(line,
                          LineLayouts::layOut(m_text.mid(start, end - start), start, style,
                                              paragraphIsRightToLeft(start),
                                              composing ? &preedit : nullptr));
}

void TextBox::paintEvent(QPaintEvent *event)
{
    // The rest of the lines are found in idle time once what is visible has been shown.
    if ((!m_wrap.isComplete() || !m_text.breaksNoted()) && !m_idleWrap.isActive())
        m_idleWrap.start(0);
    if (m_numbering != m_wrap.numbering())
        updateScrollBar();
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.setClipRect(exposed);
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
        : hasFocus()                                ? QPalette::Active
                                                    : QPalette::Inactive;
    const QPalette colours = palette();
    painter.setPen(colours.color(group, QPalette::Text));
    const int height = lineHeight();
    const int top = topLine();
    const int first = top + qMax(0, exposed.top()) / height;
    const int last = top + exposed.bottom() / height;
    const qsizetype selStart = selectionStart();
    const qsizetype selEnd = selectionEnd();
    const qreal space = fontMetrics().horizontalAdvance(u' ');
    for (int line = first; line <= last; ++line) {
        m_wrap.wrapLines(line + 2);
        if (line >= m_wrap.knownLines())
            break;
        const LineLayouts::Line &laid = laidOut(line);
        const QPointF at(kMargin, (line - top) * height);
        QList<QTextLayout::FormatRange> selection;
        const qsizetype from = qMax(selStart, laid.start);
        const qsizetype to = qMin(selEnd, laid.end);
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from - laid.start);
            range.length = int(to - from);
            range.format.setBackground(colours.brush(group, QPalette::Highlight));
            range.format.setForeground(colours.brush(group, QPalette::HighlightedText));
            selection << range;
        }
        laid.layout->draw(&painter, at, selection, exposed);
        if (!laid.marks.isEmpty()) {
            // Inverting what is drawn there works on any palette and costs one fill a mark.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            for (const QRectF &mark : laid.marks)
                painter.fillRect(mark.translated(at), Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // A selected line break shows as a space's width of highlight after the line.
        if (selStart <= laid.end && selEnd > laid.end && laid.end < m_wrap.next(line)) {
            const qreal x = laid.layout->lineAt(0).cursorToX(int(laid.end - laid.start));
            painter.fillRect(QRectF(at.x() + x, at.y(), space, height),
                             colours.brush(group, QPalette::Highlight));
        }
        if (hasFocus() && m_caretOn && line == caretLine()) {
            const int inLine
                = int(m_position - laid.start) + (m_preedit.isEmpty() ? 0 : m_preeditCursor);
            laid.layout->drawCursor(&painter, at, inLine, 1);
        }
    }
    if (m_dropAt >= 0) {
        const QRect drop = characterRect(m_dropAt);
        painter.fillRect(QRect(drop.topLeft(), QSize(1, drop.height())),
                         colours.color(group, QPalette::Text));
    }
}

QRect TextBox::characterRect(qsizetype position) const
{
    const int line = m_wrap.lineAt(position);
    const LineLayouts::Line &laid = laidOut(line);
    const QTextLine textLine = laid.layout->lineAt(0);
    const qreal x = textLine.cursorToX(int(qMin(position, laid.end) - laid.start));
    const qsizetype next = Caret::nextCluster(m_text, position);
    const qreal x2 = next <= laid.end ? textLine.cursorToX(int(next - laid.start)) : x + 1;
    const int y = (line - topLine()) * lineHeight();
    return QRect(QPoint(kMargin + int(qMin(x, x2)), y),
                 QSize(qMax(1, int(qAbs(x2 - x))), lineHeight()));
}

int TextBox::caretLine() const
{
    // Past the lines found so far the caret is not on screen: finding its line would mean
    // wrapping the text up to it (after Select All, to the end of a huge text).
    if (!m_wrap.isKnown(m_position))
        return -1;
    return m_wrap.lineAt(m_position);
}

QRect TextBox::caretRect() const
{
    if (caretLine() < 0)
        return {};
    const QRect character = characterRect(m_position);
    return QRect(character.topLeft(), QSize(1, character.height()));
}

qsizetype TextBox::positionAt(const QPoint &point)
{
    const int top = topLine();
    int line
        = top + (point.y() < 0 ? -1 - (-point.y() - 1) / lineHeight() : point.y() / lineHeight());
    line = qMax(0, line);
    if (m_wrap.isGap(line))
        line = top; // above the end's lines, where the lines are not found yet
    m_wrap.wrapLines(line + 2);
    line = qMin(line, m_wrap.knownLines() - 1);
    const LineLayouts::Line &laid = laidOut(line);
    const int inLine = laid.layout->lineAt(0).xToCursor(point.x() - kMargin);
    return Caret::snap(m_text, qMin(laid.end, laid.start + inLine));
}

std::pair<qsizetype, qsizetype> TextBox::visualLineAround(qsizetype position)
{
    const int line = m_wrap.lineAt(position);
    return {m_wrap.start(line), m_wrap.end(line)};
}

QList<std::pair<qsizetype, qsizetype>> TextBox::shownLines()
{
    QList<std::pair<qsizetype, qsizetype>> lines;
    const int top = topLine();
    const int last = top + (viewport()->height() - 1) / lineHeight();
    for (int line = top; line <= last; ++line) {
        m_wrap.wrapLines(line + 2);
        if (line >= m_wrap.knownLines())
            break;
        lines.append({m_wrap.start(line), m_wrap.next(line)});
    }
    return lines;
}

std::pair<qsizetype, qsizetype> TextBox::paragraphAround(qsizetype position)
{
    // The limit of 0 lets the search go back to the text's very start; the shorter reach used for
    // reading direction does not apply.
    return {TextLines::paragraphStart(m_text, position, 0),
            TextLines::paragraphEnd(m_text, position)};
}

void TextBox::ensureVisible(qsizetype position)
{
    const int line = m_wrap.lineAt(position);
    QScrollBar *bar = verticalScrollBar();
    const int visible = visibleLines();
    // The bar clamps what it is given, so its range must include the line before the value is set.
    if (m_wrap.isComplete() || line >= bar->maximum() || m_numbering != m_wrap.numbering())
        updateScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + visible)
        bar->setValue(line - visible + 1);
}

QString TextBox::selectedText() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

SharedText TextBox::selectedShared() const
{
    return m_text.shared(selectionStart(), selectionEnd() - selectionStart());
}

void TextBox::notifySelection()
{
    {
        QAccessibleTextCursorEvent cursor(this, int(m_position));
        QAccessible::updateAccessibility(&cursor);
        QAccessibleTextSelectionEvent selection(this, int(selectionStart()), int(selectionEnd()));
        QAccessible::updateAccessibility(&selection);
    }
    emit selectionChanged();
    emit cursorPositionChanged();
}

// The anchor stays put while a selection is extended and the position is where the caret goes;
// either may be the larger.
void TextBox::setSelection(qsizetype anchor, qsizetype position)
{
    select(anchor, position, true);
}

// Every change of caret or selection that is not an edit comes here. It repaints no more than
// needed and sends notifications only if something changed.
void TextBox::select(qsizetype anchor, qsizetype position, bool scroll)
{
    // Both ends are moved to cluster boundaries before the comparison, so a request that lands on
    // the same boundaries counts as no change.
    anchor = Caret::snap(m_text, anchor);
    position = Caret::snap(m_text, position);
    if (anchor == m_anchor && position == m_position) {
        // A key that leaves the caret where it is still brings it back into view.
        if (scroll)
            ensureVisible(position);
        return;
    }
    // What changes on screen: the lines from the first to the last of the old and new ends.
    const qsizetype from = qMin(qMin(anchor, position), qMin(m_anchor, m_position));
    const qsizetype to = qMax(qMax(anchor, position), qMax(m_anchor, m_position));
    const bool wasSelected = hasSelection();
    const qsizetype oldPosition = m_position;
    m_anchor = anchor;
    m_position = position;
    // A new position ends a run of vertical moves; moveTo puts the remembered x back where the run
    // goes on.
    m_preferredX = -1;
    const int top = topLine();
    if (scroll)
        ensureVisible(position);
    restartBlink();
    // If the view has scrolled, every line has moved, so there is no point in working out which
    // ones changed.
    if (topLine() != top) {
        viewport()->update();
    } else if (!wasSelected && !hasSelection()) {
        // Without a selection before or after, just the two caret lines differ, however far apart
        // they are.
        updateLines(oldPosition, oldPosition);
        updateLines(position, position);
    } else {
        updateLines(from, to);
    }
    notifySelection();
}

void TextBox::updateLines(qsizetype from, qsizetype to)
{
    // Only lines already found can be on screen; past them, down to the bottom.
    const int top = topLine();
    const int bottom = top + visibleLines() + 1;
    // A position beyond the found lines counts as the bottom of the view, which spares wrapping
    // the text up to it.
    const auto lineOf
        = [this, bottom](qsizetype at) { return m_wrap.isKnown(at) ? m_wrap.lineAt(at) : bottom; };
    const int first = qMax(top, lineOf(from));
    const int last = qMin(bottom, lineOf(to));
    // This happens when the range lies wholly above or below the view.
    if (first > last)
        return;
    const int height = lineHeight();
    // A line's glyphs may reach a pixel past its box (italics, marks): one more each side.
    viewport()->update(
        QRect(0, (first - top) * height - 1, viewport()->width(), (last - first + 1) * height + 2));
}

void TextBox::selectAll()
{
    // The view stays where it was: selecting all neither scrolls nor wraps to the end.
    select(0, m_text.size(), false);
}

// Moves the caret for the keyboard. select forgets the remembered x, so it is saved and restored
// here; keys that move sideways set it to -1 first, and that is then what is restored.
void TextBox::moveTo(qsizetype position, bool keepAnchor)
{
    const qreal preferred = m_preferredX;
    setSelection(keepAnchor ? m_anchor : position, position);
    m_preferredX = preferred;
}

void TextBox::edit(qsizetype from, qsizetype length, const QString &text, bool typing)
{
    m_text.setCarriedText(QAccessible::isActive() ? PieceTable::kCarriedText : 0);
    changed(m_text.replace(from, length, text, typing));
}

void TextBox::changed(const PieceTable::Change &change)
{
    // The caret after what came in; where an edit joined characters into one cluster (a CR
    // typed before an LF), after the whole cluster, never inside it.
    const qsizetype after = change.position + change.inserted;
    qsizetype caret = Caret::snap(m_text, after);
    if (caret != after && change.inserted > 0)
        caret = Caret::nextCluster(m_text, caret);
    m_anchor = m_position = caret;
    m_dragParagraph = {-1, -1};
    const int linesBefore = m_wrap.knownLines();
    const bool wasComplete = m_wrap.isComplete();
    int unchanged = 0;
    try {
        unchanged = m_wrap.edited(change);
    } catch (const std::bad_alloc &) {
        // Short of memory for the lines' index: it starts over, lines found as needed.
        m_wrap.reset(&m_text, m_widths, wrapRules());
    }
    // Lines left to find after an edit are found in idle time, the busy cursor shown meanwhile.
    setCatchingUp(!m_wrap.isComplete() && (m_catchingUp || m_wrap.isComplete() != wasComplete));
    // Where as many lines as before come out, those from `unchanged` on are the same, moved.
    if (m_wrap.knownLines() != linesBefore)
        unchanged = INT_MAX;
    if (m_directions.edited(m_text, change))
        forgetLayouts();
    if (change.position < m_topStart)
        m_topStart = qMax(change.position, m_topStart + change.inserted - change.removed);
    // Lines before the one above the edit keep their place and their layout, and so do the
    // unchanged lines after it, at their new positions.
    const int changedFrom = qMax(0, m_wrap.lineAt(change.position) - 1);
    m_layouts.edited(changedFrom, unchanged, change.inserted - change.removed);
    m_preferredX = -1;
    updateScrollBar();
    const int top = topLine();
    ensureVisible(m_position);
    restartBlink();
    if (topLine() != top)
        viewport()->update();
    else if (unchanged < m_wrap.knownLines())
        updateLines(m_wrap.start(changedFrom),
                    qMax(m_wrap.start(changedFrom), m_wrap.start(unchanged) - 1));
    else
        updateLines(m_wrap.start(changedFrom), m_text.size());
    TextBoxAccessible::notifyChange(this, change);
    emit textChanged();
    notifySelection();
}

void TextBox::insert(const QString &text)
{
    edit(selectionStart(), selectionEnd() - selectionStart(), text, false);
}

void TextBox::copy()
{
    // The clipboard work is done by a handler that may not be set, in which case nothing happens.
    if (hasSelection() && m_clipboard.copy)
        m_clipboard.copy();
}

void TextBox::cut()
{
    if (hasSelection() && m_clipboard.cut)
        m_clipboard.cut();
}

void TextBox::paste()
{
    if (m_clipboard.paste)
        m_clipboard.paste();
}

void TextBox::undo()
{
    if (!m_text.canUndo())
        return;
    m_text.setCarriedText(QAccessible::isActive() ? PieceTable::kCarriedText : 0);
    changed(m_text.undo());
}

void TextBox::redo()
{
    if (!m_text.canRedo())
        return;
    m_text.setCarriedText(QAccessible::isActive() ? PieceTable::kCarriedText : 0);
    changed(m_text.redo());
}

qsizetype TextBox::lineStartOf(qsizetype position)
{
    return m_wrap.start(m_wrap.lineAt(position));
}

qsizetype TextBox::lineEndOf(qsizetype position)
{
    const int line = m_wrap.lineAt(position);
    const qsizetype end = m_wrap.end(line);
    // At a soft line end the caret would show on the next line: stop before the last
    // character (the space that hangs there) instead.
    if (end == m_wrap.next(line) && line + 1 < m_wrap.knownLines() && end > m_wrap.start(line))
        return Caret::previousCluster(m_text, end);
    return end;
}

qsizetype TextBox::lineMove(qsizetype position, int lines)
{
    if (m_wrap.isGap(m_wrap.lineAt(position) + lines))
        m_wrap.joinTail(); // up from the end's lines into those not found yet
    const int line = m_wrap.lineAt(position);
    const LineLayouts::Line &here = laidOut(line);
    if (m_preferredX < 0)
        m_preferredX = here.layout->lineAt(0).cursorToX(int(position - here.start));
    const qreal x = m_preferredX;
    if (lines > 0)
        m_wrap.wrapLines(line + lines + 2);
    const int target = qBound(0, line + lines, m_wrap.knownLines() - 1);
    if (target == line)
        return lines < 0 ? 0 : (line + 1 >= m_wrap.knownLines() ? m_text.size() : position);
    const LineLayouts::Line &there = laidOut(target);
    const qsizetype found = there.start + there.layout->lineAt(0).xToCursor(x);
    return Caret::snap(m_text, qMin(found, there.end));
}

bool TextBox::paragraphIsRightToLeft(qsizetype lineStart) const
{
    return m_directions.isRightToLeft(m_text, lineStart);
}

bool TextBox::isRightToLeft(qsizetype position)
{
    return laidOut(m_wrap.lineAt(position)).layout->textOption().textDirection() == Qt::RightToLeft;
}

namespace {

bool isRedo(const QKeyEvent *event)
{
    // Both common redo keys work whatever the platform's own binding is; the keypad flag is
    // removed so that it cannot spoil the exact comparison.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->matches(QKeySequence::Redo)
        || (event->key() == Qt::Key_Y && mods == Qt::ControlModifier)
        || (event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

// Tells keys that put characters into the text from commands, for shortcuts and key presses alike,
// so that the two agree.
bool isTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const auto mods = event->modifiers();
    // AltGr arrives as Ctrl+Alt on some systems; plain Ctrl or Alt keys are commands.
    if ((mods & Qt::ControlModifier) != (mods & Qt::AltModifier) && !(mods & Qt::KeypadModifier))
        return false;
    // Keys such as Escape and Backspace carry text too, but a control character, which fails the
    // test below. A surrogate is let through because a character beyond 0xffff arrives as a pair.
    const QChar c = text.front();
    return c.isPrint() || c.isSurrogate() || c.category() == QChar::Other_Format
        || c == QChar(0x200c) || c == QChar(0x200d) || c.unicode() == 0xa0;
}

} // namespace

bool TextBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys win over any shortcut of the window.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) || isRedo(key)
            || key->matches(QKeySequence::SelectAll) || isTyping(key) || key->key() == Qt::Key_Home
            || key->key() == Qt::Key_End || key->key() == Qt::Key_Backspace
            || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Left
            || key->key() == Qt::Key_Right) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which then
            // reaches keyPressEvent.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

namespace {

struct Modifiers
{
    bool shift = false;
    bool ctrl = false;
};

Modifiers modifiersOf(const QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return {bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier)};
}

} // namespace

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Clipboard keys before the others: Shift+Delete cuts, Shift+Insert pastes. A cursor key
    // moves whatever text it may bring; any other key with text types it.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (!clipboardKey(event) && !moveKey(event) && !editKey(event)) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TextBox::clipboardKey(const QKeyEvent *event)
{
    const auto [shift, ctrl] = modifiersOf(event);
    if (event->matches(QKeySequence::Copy) || (event->key() == Qt::Key_Insert && ctrl && !shift))
        copy();
    else if (event->matches(QKeySequence::Cut)
             || (event->key() == Qt::Key_Delete && shift && !ctrl))
        cut();
    else if (event->matches(QKeySequence::Paste)
             || (event->key() == Qt::Key_Insert && shift && !ctrl))
        paste();
    else
        return event->key() == Qt::Key_Insert; // taken, whatever else is held with it
    return true;
}

bool TextBox::moveKey(const QKeyEvent *event)
{
    const auto [shift, ctrl] = modifiersOf(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left goes back in a left-to-right line and forward in a right-to-left one.
        moveByCharacter((event->key() == Qt::Key_Right) != isRightToLeft(m_position), ctrl, shift);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveTo(lineMove(m_position, event->key() == Qt::Key_Up ? -1 : 1), shift);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moveByPage(event->key() == Qt::Key_PageUp ? -1 : 1, shift);
        return true;
    case Qt::Key_Home:
        m_preferredX = -1;
        moveTo(ctrl ? 0 : lineStartOf(m_position), shift);
        return true;
    case Qt::Key_End:
        m_preferredX = -1;
        moveTo(ctrl ? m_text.size() : lineEndOf(m_position), shift);
        return true;
    default:
        return false;
    }
}

void TextBox::moveByCharacter(bool forward, bool byWord, bool keepAnchor)
{
    if (hasSelection() && !keepAnchor && !byWord) {
        moveTo(forward ? selectionEnd() : selectionStart(), false);
        return;
    }
    qsizetype to = 0;
    if (byWord)
        to = forward ? Caret::nextWord(m_text, m_position)
                     : Caret::previousWord(m_text, m_position);
    else
        to = forward ? Caret::nextCluster(m_text, m_position)
                     : Caret::previousCluster(m_text, m_position);
    m_preferredX = -1;
    moveTo(to, keepAnchor);
}

void TextBox::moveByPage(int direction, bool keepAnchor)
{
    const int page = visibleLines() * direction;
    const qsizetype to = lineMove(m_position, page);
    if (m_numbering != m_wrap.numbering())
        updateScrollBar();
    const int top = topLine();
    moveTo(to, keepAnchor);
    verticalScrollBar()->setValue(top + page);
    ensureVisible(m_position);
}

bool TextBox::editKey(const QKeyEvent *event)
{
    const auto [shift, ctrl] = modifiersOf(event);
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return true;
    }
    if (isRedo(event)) {
        redo();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (hasSelection()) {
            removeSelection();
        } else if (m_position > 0) {
            const qsizetype from = ctrl ? Caret::previousWord(m_text, m_position)
                                        : Caret::previousCluster(m_text, m_position);
            edit(from, m_position - from, QString(), false);
        }
        return true;
    case Qt::Key_Delete:
        if (hasSelection()) {
            removeSelection();
        } else if (m_position < m_text.size()) {
            const qsizetype to = ctrl ? Caret::nextWord(m_text, m_position)
                                      : Caret::nextCluster(m_text, m_position);
            edit(m_position, to - m_position, QString(), false);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insert(TextLines::newLineAt(m_text, selectionStart()));
        return true;
    default:
        if (!isTyping(event))
            return false;
        edit(selectionStart(), selectionEnd() - selectionStart(), event->text(), !hasSelection());
        return true;
    }
}

// Shows the caret at once after a move or an edit, so it does not vanish in the off phase while
// the user is working.
void TextBox::restartBlink()
{
    m_caretOn = true;
    // The flash time covers on and off together, so the timer runs at half of it: 1000 gives a
    // change every 500 ms. Zero or less means a caret that does not blink.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    // Selection colours depend on focus, so all of the view is repainted, not just the caret.
    viewport()->update();
}

void TextBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Slightly larger than the caret, so that none of its edge is left behind when it goes
        // off.
        viewport()->update(caretRect().adjusted(-2, -1, 2, 1));
    } else if (event->timerId() == m_tripleClick.timerId()) {
        // The time for a third click has run out; the timer would otherwise keep repeating.
        m_tripleClick.stop();
    } else if (event->timerId() == m_autoScroll.timerId()) {
        autoScroll();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only the width decides where lines break. A change in height alters just the page and the
    // range of the bar.
    if (wrapWidth() != m_lastWidth)
        rewrap();
    else
        updateScrollBar();
}

void TextBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        rewrap();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

void TextBox::endComposition()
{
    if (m_preedit.isEmpty())
        return;
    // The input method commits what it has composed, where the caret still is; one that does
    // not, or none, leaves the composition dropped.
    QGuiApplication::inputMethod()->commit();
    // The commit may already have called inputMethodEvent, which empties the composition; what
    // follows is for when it did not.
    if (m_preedit.isEmpty())
        return;
    m_preedit.clear();
    m_preeditFormats.clear();
    forgetLayouts();
    viewport()->update();
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    // A click ends a composition, as in other text boxes.
    endComposition();
    if (event->button() == Qt::MiddleButton && m_transfers.primary) {
        pasteSelectionAt(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    const qsizetype at = positionAt(point);
    m_pressPoint = point;
    m_lastMouse = point;
    if (m_tripleClick.isActive()
        && (point - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // A third click: the paragraph with its line break. Its end may lie far below, so
        // the view stays where it is.
        const auto [start, end] = paragraphAround(at);
        m_unit = Unit::Line;
        m_unitAnchorStart = start;
        m_unitAnchorEnd = end;
        m_dragParagraph = {start, end};
        select(start, end, false);
        m_selecting = true;
        m_tripleClick.stop();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!shift && hasSelection() && at >= selectionStart() && at < selectionEnd()) {
        m_mayDrag = true;
        return;
    }
    m_unit = Unit::Character;
    m_selecting = true;
    m_preferredX = -1;
    setSelection(shift ? m_anchor : at, at);
}

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    m_lastMouse = point;
    if (m_mayDrag) {
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_mayDrag = false;
            startDrag();
        }
        return;
    }
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    // Beyond the top or bottom edge a timer keeps the scrolling going while the mouse stands
    // still.
    if (point.y() < 0 || point.y() > viewport()->height()) {
        if (!m_autoScroll.isActive())
            m_autoScroll.start(50, this);
    } else {
        m_autoScroll.stop();
    }
    autoScroll();
}

// Extends the selection to the mouse, after scrolling a line if the mouse is outside. It serves
// both mouse moves and timer ticks, which is why the last mouse point is stored.
void TextBox::autoScroll()
{
    if (m_autoScroll.isActive()) {
        QScrollBar *bar = verticalScrollBar();
        const int step = m_lastMouse.y() < 0 ? -1 : 1;
        bar->setValue(bar->value() + step);
    }
    // Brought back inside the view, so the selection ends at a line that is on screen.
    const QPoint clamped(m_lastMouse.x(), qBound(0, m_lastMouse.y(), viewport()->height() - 1));
    const qsizetype at = positionAt(clamped);
    // Saved because extending the selection may scroll as well; it is restored at the end to keep
    // the pace at one line a tick.
    const int top = topLine();
    switch (m_unit) {
    case Unit::Character:
        setSelection(m_anchor, at);
        break;
    case Unit::Word: {
        // The word first double-clicked stays selected in either direction: dragging back past it
        // moves the anchor to its end, dragging on uses its start.
        const Caret::Range word = Caret::wordAt(m_text, at);
        if (at < m_unitAnchorStart)
            setSelection(m_unitAnchorEnd, word.start);
        else
            setSelection(m_unitAnchorStart, qMax(word.end, m_unitAnchorEnd));
        break;
    }
    case Unit::Line: {
        // Whole paragraphs from the one clicked to the one under the mouse; the view
        // follows the mouse, not the selection's far end.
        if (at >= m_unitAnchorStart && at <= m_unitAnchorEnd) {
            select(m_unitAnchorStart, m_unitAnchorEnd, false);
            break;
        }
        // The paragraph last reached is remembered, so its ends are not searched for again on
        // every small move. At the text's end the position belongs to the last paragraph, though
        // it equals that paragraph's end.
        const auto [first, second] = m_dragParagraph;
        if (at < first || (at >= second && second < m_text.size()))
            m_dragParagraph = paragraphAround(at);
        if (at < m_unitAnchorStart)
            select(m_unitAnchorEnd, m_dragParagraph.first, false);
        else
            select(m_unitAnchorStart, m_dragParagraph.second, false);
        break;
    }
    }
    // Without the timer running, the scroll made by the selection is kept.
    if (m_autoScroll.isActive())
        verticalScrollBar()->setValue(top);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_autoScroll.stop();
    m_selecting = false;
    // Pressed on the selection but never dragged: this was a plain click after all, so the caret
    // goes there now.
    if (m_mayDrag) {
        m_mayDrag = false;
        setCursorPosition(positionAt(event->position().toPoint()));
    }
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Qt sends this event in place of the second press, so the word is chosen here and the third
    // click is timed from here.
    const Caret::Range word = Caret::wordAt(m_text, positionAt(point));
    m_unit = Unit::Word;
    m_unitAnchorStart = word.start;
    m_unitAnchorEnd = word.end;
    m_selecting = true;
    m_mayDrag = false;
    setSelection(word.start, word.end);
    m_tripleClickPoint = point;
    m_tripleClick.start(QApplication::doubleClickInterval(), this);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The shortcut only labels the entry, since the action lasts no longer than this menu.
    const auto item = [&](const QString &caption, QKeySequence::StandardKey key, bool enabled,
                          void (TextBox::*command)()) {
        QAction *action = menu.addAction(caption, this, command);
        action->setShortcut(QKeySequence(key));
        action->setEnabled(enabled);
        return action;
    };
    const bool selected = hasSelection();
    item(tr("&Undo"), QKeySequence::Undo, canUndo(), &TextBox::undo);
    item(tr("&Redo"), QKeySequence::Redo, canRedo(), &TextBox::redo);
    menu.addSeparator();
    item(tr("Cu&t"), QKeySequence::Cut, selected && m_clipboard.cut != nullptr, &TextBox::cut);
    item(tr("&Copy"), QKeySequence::Copy, selected && m_clipboard.copy != nullptr, &TextBox::copy);
    // The first test is for the handler itself, as calling an empty one would throw.
    const bool pasteable = m_clipboard.hasText && m_clipboard.hasText();
    item(tr("&Paste"), QKeySequence::Paste, pasteable, &TextBox::paste);
    item(tr("Delete"), QKeySequence::Delete, selected, &TextBox::removeSelection);
    menu.addSeparator();
    item(tr("Select All"), QKeySequence::SelectAll,
         !(selectionStart() == 0 && selectionEnd() == m_text.size()), &TextBox::selectAll);
    menu.exec(event->globalPos());
}

void TextBox::startDrag()
{
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    QString dragged;
    try {
        dragged = selectedText();
    } catch (const std::bad_alloc &) {
        return; // no room for a copy of a large selection: it stays where it is, as it was
    }
    auto *mime = new QMimeData;
    mime->setText(dragged);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    m_dropAt = -1;
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Moved to another program: the text leaves here. A move inside the box was done by
    // the drop itself.
    if (done == Qt::MoveAction && drag->target() && drag->target() != viewport()
        && drag->target() != this)
        edit(start, end - start, QString(), false);
}

namespace {

/// Text in UTF-8, named with its encoding: Qt hands it over as it came, where on X11 its own
/// "text/plain" cuts a final NUL from what arrives as UTF8_STRING, STRING or TEXT.
const QString kUtf8Text = u"text/plain;charset=utf-8"_qs;

} // namespace

bool TextBox::takesDrop(const QMimeData &mime)
{
    return mime.hasText() || mime.hasFormat(kUtf8Text);
}

QString TextBox::textOfDrop(const QMimeData &mime)
{
    if (mime.hasFormat(kUtf8Text))
        return QString::fromUtf8(mime.data(kUtf8Text));
    return mime.text();
}

void TextBox::pasteSelectionAt(const QPoint &point)
{
    const qsizetype at = positionAt(point);
    const std::optional<QString> text = m_transfers.primary();
    if (!text || text->isEmpty())
        return;
    // Read while the window kept answering, which leaves the text as it was; the place is
    // checked all the same.
    edit(Caret::snap(m_text, qMin(at, m_text.size())), 0, *text, false);
}

void TextBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (takesDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TextBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takesDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    m_dropAt = positionAt(event->position().toPoint());
    const bool inSelection
        = event->source() == this && m_dropAt >= selectionStart() && m_dropAt <= selectionEnd();
    if (inSelection)
        event->ignore();
    else
        event->acceptProposedAction();
    viewport()->update();
}

void TextBox::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropAt = -1;
    viewport()->update();
}

void TextBox::dropEvent(QDropEvent *event)
{
    m_dropAt = -1;
    const QMimeData &mime = *event->mimeData();
    if (!takesDrop(mime)) {
        event->ignore();
        return;
    }
    qsizetype at = positionAt(event->position().toPoint());
    // A drag from within the program hands over its own text; another program's is read
    // from it, exactly as it was sent.
    std::optional<QString> dropped;
    if (event->source() || !m_transfers.dropped)
        dropped = textOfDrop(mime);
    else
        dropped = m_transfers.dropped(mime);
    if (!dropped) {
        event->ignore();
        return;
    }
    const QString text = *dropped;
    at = Caret::snap(m_text, qMin(at, m_text.size()));
    if (event->source() == this && event->dropAction() == Qt::MoveAction) {
        const qsizetype start = selectionStart();
        const qsizetype end = selectionEnd();
        if (at >= start && at <= end) {
            event->ignore();
            return;
        }
        edit(start, end - start, QString(), false);
        if (at > end)
            at -= end - start;
    }
    edit(at, 0, text, false);
    setSelection(at, at + text.size());
    event->acceptProposedAction();
}

// The commit goes into the text first, as an ordinary edit; the new composition is then shown at
// the caret that this edit left behind.
void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        qsizetype from = selectionStart();
        qsizetype length = selectionEnd() - from;
        // The input method may name a range relative to the caret, which then takes the place of
        // the selection. With the caret at 10, a start of -3 and a length of 3 replace 7 to 10.
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            from = qBound(qsizetype(0), m_position + event->replacementStart(), m_text.size());
            length = qMin(qsizetype(event->replacementLength()), m_text.size() - from);
        }
        // A commit that replaces nothing counts as typing, so composed words join the same undo
        // step as typed ones.
        edit(from, length, event->commitString(), length == 0);
    }
    m_preedit = event->preeditString();
    // The caret stands behind the composition unless a cursor attribute says otherwise.
    m_preeditCursor = int(m_preedit.size());
    m_preeditFormats.clear();
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat && attribute.length > 0) {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            if (format.isValid())
                m_preeditFormats.append({attribute.start, attribute.length, format});
        }
    }
    // The composition is built into the layout of the caret's line, so that layout cannot be
    // reused.
    forgetLayouts();
    viewport()->update();
    event->accept();
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods see a window of the text around the caret, never the whole of it.
    const qsizetype from = qMax(qsizetype(0), m_position - kInputWindow);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_position - from);
    case Qt::ImAnchorPosition:
        // An anchor outside the window is moved to its nearer edge, so that it stays an index into
        // the text that was sent.
        return int(qBound(from, m_anchor, m_position + kInputWindow) - from);
    case Qt::ImAbsolutePosition:
        return qlonglong(m_position);
    case Qt::ImSurroundingText:
        return m_text.mid(from, m_position + kInputWindow - from);
    case Qt::ImTextBeforeCursor:
        return m_text.mid(from, m_position - from);
    case Qt::ImTextAfterCursor:
        return m_text.mid(m_position, kInputWindow);
    case Qt::ImCurrentSelection:
        // A large selection is cut to the window's full size of 2048 code units.
        return m_text.mid(selectionStart(),
                          qMin(selectionEnd() - selectionStart(), 2 * kInputWindow));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
