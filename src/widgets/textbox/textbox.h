// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "linelayouts.h"
#include "paragraphdirections.h"
#include "piecetable.h"
#include "wrapindex.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <optional>

class QMimeData;

/// A multi-line text box that holds its text exactly (UTF-16 code units, never converted)
/// and costs the same at any size or shape: the text is kept as pieces over the string it
/// was given, its visual lines are found as far as they are needed and then in idle slices,
/// and only the visible lines are shaped. Words wrap at the box's width.
///
/// The box never touches the system clipboard: its own copy, cut and paste keys and menu items
/// run the window's commands, given as hooks, so that each has the window's guard and words.
class TextBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct ClipboardHooks
    {
        std::function<void()> copy; ///< puts selectedShared() on the clipboard
        std::function<void()> cut; ///< the same, then removeSelection()
        std::function<void()> paste; ///< insert()s the clipboard's text
        std::function<bool()> hasText; ///< whether the clipboard offers text, not reading it
    };
    /// Text read from other programs beside the clipboard, with the window's guard and words.
    struct TransferHooks
    {
        /// The text selected last in any program (X11's PRIMARY), which a middle click
        /// inserts; nothing when it could not be read.
        std::function<std::optional<QString>()> primary;
        /// The text that another program drops, exactly as sent; nothing when it could not
        /// be read.
        std::function<std::optional<QString>(const QMimeData &)> dropped;
    };

    explicit TextBox(QWidget *parent = nullptr);
    ~TextBox() override;

    void setClipboardHooks(ClipboardHooks hooks) { m_clipboard = std::move(hooks); }
    void setTransferHooks(TransferHooks hooks) { m_transfers = std::move(hooks); }

    /// Takes `text` as it is, without copying it; the caret goes to the start and the undo
    /// history is cleared.
    void setText(const QString &text);
    /// The text exactly: the very string given to setText while it is unchanged.
    QString text() const { return m_text.text(); }
    qsizetype length() const { return m_text.size(); }
    const PieceTable &content() const { return m_text; }

    qsizetype cursorPosition() const { return m_position; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return qMin(m_anchor, m_position); }
    qsizetype selectionEnd() const { return qMax(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }
    QString selectedText() const;
    /// The same, as the strings under it, shared: no copy of a huge selection.
    SharedText selectedShared() const;
    /// Selects from `anchor` to `position` (the caret), each moved to a cluster boundary.
    void setSelection(qsizetype anchor, qsizetype position);
    void setCursorPosition(qsizetype position) { setSelection(position, position); }
    void selectAll();

    /// Replaces the selection (or inserts at the caret) with `text`, exactly.
    void insert(const QString &text);
    void removeSelection() { insert(QString()); }
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const { return m_text.canUndo(); }
    bool canRedo() const { return m_text.canRedo(); }

    /// Visual lines known so far, and whether all are.
    int visualLines() const { return m_wrap.knownLines(); }
    bool isWrapComplete() const { return m_wrap.isComplete(); }
    void wrapAll() { m_wrap.wrapAll(); }

    /// Whether a drag offers text that the box takes: Qt's text, or UTF-8 named with its
    /// encoding alone.
    static bool takesDrop(const QMimeData &mime);
    /// That text, as Qt gives it.
    static QString textOfDrop(const QMimeData &mime);

    /// What the box draws for `text`: control characters as the letters of their caret
    /// notation (drawn inverted) and unpaired surrogates as the replacement mark, one for
    /// one, so positions stay the same.
    static QString displayCopy(QStringView text) { return Shown::displayCopy(text); }

    /// Accessibility: the most text one request returns (see the accessible interface).
    static constexpr int kAccessibleChunk = 1 << 20;
    QRect caretRect() const;
    QRect characterRect(qsizetype position) const;
    qsizetype positionAt(const QPoint &viewportPoint);
    /// The visual line that holds `position`: its start and end.
    std::pair<qsizetype, qsizetype> visualLineAround(qsizetype position);
    /// The visual lines on screen, top to bottom, the last perhaps in part: where each starts
    /// and where the line after it does (the positions from the one to the other are its
    /// characters with its line break).
    QList<std::pair<qsizetype, qsizetype>> shownLines();
    void ensureVisible(qsizetype position);
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rewrap();
    TextWrap::Rules wrapRules() const;
    void wrapInIdle();
    /// Shows the busy cursor while lines that an edit left are found.
    void setCatchingUp(bool catchingUp);
    void updateScrollBar();
    int lineHeight() const;
    int visibleLines() const;
    qreal wrapWidth() const;
    int topLine() const;
    const LineLayouts::Line &laidOut(int line) const;
    void forgetLayouts() { m_layouts.clear(); }
    void edit(qsizetype from, qsizetype length, const QString &text, bool typing);
    void changed(const PieceTable::Change &change);
    // The keys, by what they do; each true if it took the key.
    bool clipboardKey(const QKeyEvent *event);
    bool editKey(const QKeyEvent *event);
    bool moveKey(const QKeyEvent *event);
    void moveTo(qsizetype position, bool keepAnchor);
    void select(qsizetype anchor, qsizetype position, bool scroll);
    /// Repaints the visible lines that hold positions `from` to `to`.
    void updateLines(qsizetype from, qsizetype to);
    /// The visual line of the caret, or -1 while it lies past the lines found so far.
    int caretLine() const;
    qsizetype lineMove(qsizetype position, int lines);
    /// What the cursor keys move by, Shift keeping the anchor.
    void moveByCharacter(bool forward, bool byWord, bool keepAnchor);
    void moveByPage(int direction, bool keepAnchor);
    qsizetype lineStartOf(qsizetype position);
    qsizetype lineEndOf(qsizetype position);
    bool isRightToLeft(qsizetype position);
    /// The direction of the paragraph that holds the line starting at `lineStart`, as
    /// its first strong character gives it, so that all of its lines share it.
    bool paragraphIsRightToLeft(qsizetype lineStart) const;
    void restartBlink();
    /// Ends the input method's composition, if one is under way.
    void endComposition();
    void notifySelection();
    void startDrag();
    /// Inserts the text selected last in any program at `point`, as a middle click does.
    void pasteSelectionAt(const QPoint &point);
    void autoScroll();
    /// The paragraph that holds `position`, from its start to just after its line break.
    std::pair<qsizetype, qsizetype> paragraphAround(qsizetype position);

    PieceTable m_text;
    /// The visual lines are found as far as they are asked for, also when asked for in a
    /// const function; so are the layouts and the paragraphs' directions.
    mutable WrapIndex m_wrap;
    CharWidths m_widths;
    qreal m_lastWidth = -1;
    /// Where the top visual line starts: what stays in view when lines get other numbers.
    qsizetype m_topStart = 0;
    int m_numbering = -1; ///< the wrap index's numbering that the scroll bar has
    mutable LineLayouts m_layouts;
    mutable ParagraphDirections m_directions;
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    qreal m_preferredX = -1;
    QString m_preedit;
    int m_preeditCursor = 0;
    /// How the input method wants its composition drawn (underlined, mostly), in the
    /// preedit's own positions.
    QList<QTextLayout::FormatRange> m_preeditFormats;
    QTimer m_idleWrap;
    QElapsedTimer m_barFollowed; ///< since the idle wrap last brought the scroll bar up to date
    bool m_catchingUp = false;
    QBasicTimer m_blink;
    bool m_caretOn = true;
    ClipboardHooks m_clipboard;
    TransferHooks m_transfers;

    // The mouse.
    enum class Unit { Character, Word, Line };
    Unit m_unit = Unit::Character;
    qsizetype m_unitAnchorStart = 0;
    qsizetype m_unitAnchorEnd = 0;
    /// The last paragraph that a drag by paragraphs reached, so that moving the mouse within
    /// a long one does not look for its ends again; start -1 for none.
    std::pair<qsizetype, qsizetype> m_dragParagraph {-1, -1};
    bool m_selecting = false;
    bool m_mayDrag = false;
    QPoint m_pressPoint;
    QBasicTimer m_tripleClick;
    QPoint m_tripleClickPoint;
    QBasicTimer m_autoScroll;
    QPoint m_lastMouse;
    qsizetype m_dropAt = -1;
};
