// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "entryfield.h"

#include "clickable.h"
#include "platform/art.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

namespace {

constexpr qsizetype kPreviewLength = 160;
constexpr char16_t kLineBreakMark = u'\u21b5';
/// Characters of a name without a space after which its tooltip may break the line.
constexpr qsizetype kLongestUnbrokenRun = 40;
constexpr char16_t kZeroWidthSpace = u'\u200b';
constexpr int kMargin = 2; // as a line edit without a frame keeps its text off the edge

/// The preview laid out as it is drawn: one line from x 0, in the text's own direction.
struct PreviewLayout
{
    PreviewLayout(const QString &preview, const QFont &font)
        : layout(preview, font)
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(preview.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(line.naturalTextWidth());
        layout.endLayout();
    }

    QTextLayout layout;
    QTextLine line;
};

} // namespace

QString entryPreview(const QString &text)
{
    QString preview;
    preview.reserve(kPreviewLength);
    for (qsizetype i = 0; i < text.size() && preview.size() < kPreviewLength; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            preview += kLineBreakMark;
        } else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            preview += kLineBreakMark;
        } else if (c.unicode() < 0x20 && c != u'\t') {
            preview += QChar(0x2400 + c.unicode());
        } else if (c.unicode() == 0x7f) {
            preview += QChar(0x2421);
        } else {
            preview += c;
        }
    }
    // Never end on half of a surrogate pair.
    if (!preview.isEmpty() && preview.back().isHighSurrogate())
        preview.chop(1);
    return preview;
}

QString nameToolTip(const QString &name)
{
    QString breakable;
    breakable.reserve(name.size() + name.size() / kLongestUnbrokenRun);
    qsizetype run = 0;
    for (const QChar c : name) {
        if (c.isSpace()) {
            run = 0;
        } else if (run == kLongestUnbrokenRun && !c.isLowSurrogate()) {
            // An invisible break opportunity, so that the tooltip can wrap here.
            breakable += kZeroWidthSpace;
            run = 0;
        }
        breakable += c;
        ++run;
    }
    // QToolTip takes text that looks like markup as rich text; escaped, the name is shown as
    // typed, and pre-wrap keeps its spaces while letting the tooltip wrap at them.
    return u"<p style='white-space:pre-wrap'>"_qs + breakable.toHtmlEscaped() + u"</p>"_qs;
}

EntryField::EntryField(QWidget *parent)
    : QWidget(parent)
    , m_click(new ClickHandler(this))
{
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint fills the whole field
    // Opened by a click; Tab moves on, and no other key applies to a field nobody edits.
    installClickAccessibility();
}

void EntryField::setPreview(const QString &text)
{
    m_preview = entryPreview(text);
    update();
}

void EntryField::setPreview(const CompactText &text)
{
    // A line break of two code units makes one mark: twice the preview's length is enough.
    setPreview(text.mid(0, 2 * kPreviewLength));
}

void EntryField::setName(const QString &name)
{
    setToolTip(name);
    setAccessibleDescription(name);
}

void EntryField::paintEvent(QPaintEvent *)
{
    drawPreview();
    // An empty field has nothing to show selected, so the focus also shows as the style's
    // frame.
    paintFocus(this);
}

QRect EntryField::previewLine() const
{
    // One line, vertically centred and cut at the field's end.
    const QFontMetrics metrics = fontMetrics();
    return {kMargin, (height() - metrics.height() + 1) / 2, width() - 2 * kMargin,
            metrics.height()};
}

QRect EntryField::characterRect(qsizetype offset) const
{
    if (offset < 0 || offset >= m_preview.size())
        return {};
    const PreviewLayout laid(m_preview, font());
    if (!laid.line.isValid())
        return {};
    const int at = int(offset);
    const int next = laid.layout.nextCursorPosition(at);
    const qreal a = laid.line.cursorToX(at);
    const qreal b = laid.line.cursorToX(next);
    const QRect line = previewLine();
    // A text that reads from right to left is drawn against the line's right end.
    const qreal origin = m_preview.isRightToLeft()
        ? line.x() + line.width() - laid.line.naturalTextWidth()
        : line.x();
    const int left = qFloor(origin + qMin(a, b));
    const int right = qCeil(origin + qMax(a, b));
    return {left, line.y(), qMax(1, right - left), line.height()};
}

qsizetype EntryField::characterAt(const QPoint &point) const
{
    const QRect line = previewLine();
    if (m_preview.isEmpty() || !rect().contains(point) || point.y() < line.top()
        || point.y() > line.bottom())
        return -1;
    const PreviewLayout laid(m_preview, font());
    if (!laid.line.isValid())
        return -1;
    const qreal origin = m_preview.isRightToLeft()
        ? line.x() + line.width() - laid.line.naturalTextWidth()
        : line.x();
    const qreal x = point.x() - origin;
    if (x < 0 || x >= laid.line.naturalTextWidth())
        return -1;
    const int at = laid.line.xToCursor(x, QTextLine::CursorOnCharacter);
    return qBound(0, at, int(m_preview.size()) - 1);
}

void EntryField::drawPreview()
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.button());
    if (m_preview.isEmpty())
        return;
    // Cut at the field's end; a text that reads from right to left starts at the right.
    const QFontMetrics metrics = fontMetrics();
    const QRect line = previewLine();
    const Qt::Alignment side = m_preview.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    if (hasFocus()) {
        QRect selected(
            line.topLeft(),
            QSize(qMin(metrics.horizontalAdvance(m_preview), line.width()), line.height()));
        if (side == Qt::AlignRight)
            selected.moveRight(line.right());
        painter.fillRect(selected, pal.highlight());
        painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
        // On the button face, the text colour where it reads there.
        painter.setPen(Art::readableOn(pal.color(QPalette::Text), pal.color(QPalette::Button)));
    }
    painter.drawText(line, int(side | Qt::AlignVCenter) | Qt::TextSingleLine, m_preview);
}

bool EntryField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), nameToolTip(toolTip()), this, {}, toolTipDuration());
        return true;
    }
    return QWidget::event(event);
}
