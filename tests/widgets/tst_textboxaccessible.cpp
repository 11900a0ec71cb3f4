// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/textbox.h"
#include "widgets/textbox/textboxaccessible.h"

#include <QAccessible>
#include <QTest>

#include <climits>
#include <memory>

// Checks how the accessibility interface of a text box maps offsets to screen rectangles and back,
// and how it edits the text and reaches the clipboard. Apart from the table of clamped ranges,
// which needs no widget, a test shows a real box and then asks Qt for the interface registered for
// it. The expected values come from the box's own shown lines and selection, or from small texts
// worked out by hand. Qt Test runs the setup and cleanup around each data row, so no row sees the
// box or clipboard of another.
class tst_TextBoxAccessible : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rangesAreClampedToTheText_data();
    void rangesAreClampedToTheText();
    void rangeExtentsAreThoseOfItsCharactersOnScreen_data();
    void rangeExtentsAreThoseOfItsCharactersOnScreen();
    void boundedRangesAreTheShownLinesInTheRectangle();
    void pointsOutsideTheBoxHaveNoOffset_data();
    void pointsOutsideTheBoxHaveNoOffset();
    void clipboardEditsGoThroughTheBoxsCommands();
    void insertAtAnOffsetOutsideTheTextLeavesTheRest();

private:
    TextBox *show(const QString &text);
    TextBoxAccessible *accessible() const;
    std::unique_ptr<TextBox> m_box;
    // Stands in for the system clipboard: the hooks set in show() read and write it, so the tests
    // neither depend on the desktop's clipboard nor change it.
    QString m_clipboard;
    int m_copies = 0;
};

void tst_TextBoxAccessible::init()
{
    m_clipboard.clear();
    m_copies = 0;
}

void tst_TextBoxAccessible::cleanup()
{
    // The hooks inside the box use m_clipboard, which as a later member would be destroyed before
    // m_box; resetting here ends the box first.
    m_box.reset();
}

// The box stays owned by m_box: the returned pointer is good until cleanup() or the next call.
TextBox *tst_TextBoxAccessible::show(const QString &text)
{
    m_box = std::make_unique<TextBox>();
    TextBox *box = m_box.get();
    box->setClipboardHooks({[this, box] {
                                m_clipboard = box->selectedText();
                                ++m_copies;
                            },
                            [this, box] {
                                // The text must be taken before the selection is removed, as
                                // afterwards there is none to read.
                                m_clipboard = box->selectedText();
                                ++m_copies;
                                box->removeSelection();
                            },
                            [this, box] { box->insert(m_clipboard); },
                            [this] { return !m_clipboard.isEmpty(); }});
    box->resize(300, 200);
    box->setText(text);
    box->show();
    // QVERIFY returns without a value and so cannot be used here; qFatal ends the whole run
    // instead.
    if (!QTest::qWaitForWindowExposed(box))
        qFatal("not exposed");
    return box;
}

TextBoxAccessible *tst_TextBoxAccessible::accessible() const
{
    // Qt keeps and owns the interface, so callers must not delete it. The cast gives null if the
    // box got an interface of another class.
    return dynamic_cast<TextBoxAccessible *>(QAccessible::queryAccessibleInterface(m_box.get()));
}

void tst_TextBoxAccessible::rangesAreClampedToTheText_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("clampedStart");
    QTest::addColumn<int>("clampedEnd");
    QTest::newRow("all, as -1 asks") << 0 << -1 << 31 << 0 << 31;
    QTest::newRow("from before the start to INT_MAX") << -1 << INT_MAX << 31 << 0 << 31;
    // A negative end means the end of the text, while a negative start means 0, so the same number
    // gives 0 and 31.
    QTest::newRow("both INT_MIN") << INT_MIN << INT_MIN << 31 << 0 << 31;
    QTest::newRow("inside") << 2 << 7 << 31 << 2 << 7;
    // The start is lowered to the end, giving an empty range at 4; the two are not swapped.
    QTest::newRow("ends before it starts") << 9 << 4 << 31 << 4 << 4;
    QTest::newRow("all past the end") << 40 << 50 << 31 << 31 << 31;
    QTest::newRow("INT_MAX to INT_MIN") << INT_MAX << INT_MIN << 31 << 31 << 31;
    QTest::newRow("empty text") << -3 << 8 << 0 << 0 << 0;
}

void tst_TextBoxAccessible::rangesAreClampedToTheText()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, count);
    QFETCH(int, clampedStart);
    QFETCH(int, clampedEnd);
    QCOMPARE(clampedRange(start, end, count), (AccessibleRange {clampedStart, clampedEnd}));
}

void tst_TextBoxAccessible::rangeExtentsAreThoseOfItsCharactersOnScreen_data()
{
    QTest::addColumn<QString>("text");
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += u"line %1 of a text longer than the box\n"_qs.arg(i);
    QTest::newRow("short lines, more than the box shows") << lines;
    QTest::newRow("one line of 4 Mi words") << QString(u"word "_qs).repeated(1 << 20);
    QTest::newRow("CR LF and tabs") << u"a\tb\r\nc\r\n\r\nd"_qs;
}

void tst_TextBoxAccessible::rangeExtentsAreThoseOfItsCharactersOnScreen()
{
    QFETCH(QString, text);
    TextBox *box = show(text);
    TextBoxAccessible *a = accessible();
    QVERIFY(a);
    const auto shown = box->shownLines();
    QVERIFY(!shown.isEmpty());
    // The end offset is exclusive: the first character past the last shown line.
    const int lastShown = int(shown.constLast().second);
    QRect characters;
    // Stopping at the last shown line also keeps the loop short for the huge text.
    for (int i = 0; i < lastShown && i < text.size(); ++i)
        characters |= a->characterRect(i);
    QVERIFY(!characters.isEmpty());
    QCOMPARE(a->rangeRect(0, -1), characters);
    QCOMPARE(a->rangeRect(-1, INT_MAX), characters);
    QCOMPARE(a->rangeRect(INT_MIN, INT_MAX), characters);
    // Within one line: from its first to its last character.
    QCOMPARE(a->rangeRect(1, 3), a->characterRect(1) | a->characterRect(2));
    // An empty range has a null rectangle, not one of zero width at some character.
    QVERIFY(a->rangeRect(3, 1).isNull());
    QVERIFY(a->rangeRect(INT_MAX, INT_MAX).isNull());
    QVERIFY(a->characterRect(INT_MIN).isNull());
    if (lastShown < text.size()) {
        // Below the screen: nothing shows.
        QVERIFY(a->rangeRect(lastShown, int(text.size())).isNull());
        QVERIFY(a->characterRect(int(text.size()) - 1).isNull());
    }
}

void tst_TextBoxAccessible::boundedRangesAreTheShownLinesInTheRectangle()
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += u"line %1\r\n"_qs.arg(i);
    TextBox *box = show(text);
    TextBoxAccessible *a = accessible();
    const auto shown = box->shownLines();
    // Spans -16777216 to 16777215 on both axes: larger than any screen, yet far enough from the
    // limits of int for sums of coordinates not to overflow.
    const QRect all(QPoint(-(1 << 24), -(1 << 24)), QSize(1 << 25, 1 << 25));
    const QList<AccessibleRange> ranges = a->boundedRanges(all, 0, 0);
    QCOMPARE(ranges.size(), shown.size());
    for (int i = 0; i < ranges.size(); ++i) {
        QCOMPARE(ranges.at(i).start, shown.at(i).first);
        QCOMPARE(ranges.at(i).end, shown.at(i).second);
    }
    // The second line alone; clipped at both edges, the lines it cuts are left out.
    const QRect second = a->rangeRect(int(shown.at(1).first), int(shown.at(1).second));
    QCOMPARE(a->boundedRanges(second, 0, 0).size(), 1);
    // Moved down by half a line at the same height, it holds the lower half of the second line and
    // the upper half of the third.
    const QRect cutting = second.adjusted(0, second.height() / 2, 0, second.height() / 2);
    QCOMPARE(a->boundedRanges(cutting, 0, 0).size(), 2);
    QCOMPARE(a->boundedRanges(cutting, 0, TextBoxAccessible::ClipBoth).size(), 0);
    // Only one of the two edges clips here, so one of the two cut lines stays.
    QCOMPARE(a->boundedRanges(cutting, 0, TextBoxAccessible::ClipMin).size(), 1);
    QVERIFY(a->boundedRanges(QRect(), 0, 0).isEmpty());
}

void tst_TextBoxAccessible::pointsOutsideTheBoxHaveNoOffset_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("far right and below") << QPoint(INT_MAX, INT_MAX);
    QTest::newRow("far left and above") << QPoint(INT_MIN, INT_MIN);
    QTest::newRow("just left of the box") << QPoint(-1, 10);
}

void tst_TextBoxAccessible::pointsOutsideTheBoxHaveNoOffset()
{
    QFETCH(QPoint, point);
    TextBox *box = show(u"some text"_qs);
    const QPoint origin = box->viewport()->mapToGlobal(QPoint());
    // An x of -1 marks a point relative to the viewport; the extreme points are used as they are,
    // since adding the origin to INT_MAX would overflow. A new relative row needs x = -1 too.
    const bool relative = point.x() == -1;
    QCOMPARE(accessible()->offsetAtPoint(relative ? origin + point : point), -1);
    // A point inside must give a real offset, or an interface that answers -1 everywhere would
    // pass.
    QCOMPARE(accessible()->offsetAtPoint(origin + QPoint(1, 2)), 0);
}

void tst_TextBoxAccessible::clipboardEditsGoThroughTheBoxsCommands()
{
    QString text(3 << 20, u'y');
    text.prepend(u"head "_qs);
    TextBox *box = show(text);
    box->setSelection(1, 3);
    // The whole range reaches the clipboard, however long; the selection stays.
    accessible()->copyText(5, -1);
    QCOMPARE(m_clipboard.size(), text.size() - 5);
    // The copy hook sees only the selection, so the range has to be selected for the copy and the
    // user's own 1 to 3 put back.
    QCOMPARE(box->selectionStart(), 1);
    QCOMPARE(box->selectionEnd(), 3);
    QVERIFY(accessible()->cutText(0, 5));
    QCOMPARE(m_clipboard, u"head "_qs);
    QCOMPARE(box->length(), text.size() - 5);
    QVERIFY(!accessible()->cutText(4, 4));
    m_clipboard = u"pasted"_qs;
    // A negative offset pastes at the start, before the first y that the cut left there.
    QVERIFY(accessible()->pasteAt(-7));
    QVERIFY(box->content().mid(0, 7) == u"pastedy"_qs);
    m_clipboard.clear();
    QVERIFY(!accessible()->pasteAt(2));
    // Five characters cut and six pasted make one more than at first; the refused paste added
    // nothing.
    QCOMPARE(box->length(), text.size() + 1);
}

void tst_TextBoxAccessible::insertAtAnOffsetOutsideTheTextLeavesTheRest()
{
    TextBox *box = show(u"keep"_qs);
    accessible()->insertText(-1, u"<"_qs);
    accessible()->insertText(INT_MAX, u">"_qs);
    QCOMPARE(box->text(), u"<keep>"_qs);
    // Of the six characters, 5 to the end is just the closing bracket.
    accessible()->deleteText(5, -1);
    QCOMPARE(box->text(), u"<keep"_qs);
}

// Showing a widget needs the application object this main creates.
QTEST_MAIN(tst_TextBoxAccessible)
#include "tst_textboxaccessible.moc"
