// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/clicklabel.h"
#include "widgets/entryfield.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <memory>

// Drives EntryField and ClickLabel by key, through the accessibility interface and while a modal
// dialog runs, and counts what comes out as ClickHandler::clicked. Qt Test runs a slot once per
// row of the `_data` slot that bears its name, so a row added there needs no other change. The
// tests build their own widgets and hand no state on. click() emits before it returns, whereas an
// accessible press arrives later from the event loop, so the tests differ in when they read a spy.
class tst_Clickable : public QObject
{
    Q_OBJECT
private slots:
    void entryFieldOpensFromKeys_data();
    void entryFieldOpensFromKeys();
    void screenReaderPresses_data();
    void screenReaderPresses();
    void screenReaderReadsPreviewAndName();
    void screenReaderReadsEveryCharacter_data();
    void screenReaderReadsEveryCharacter();
    void labelIsReadByItsCaptionUnlessNamed();
    void labelLaysOutNoTextDocument();
    void noClickWhileAModalWindowIsOpen_data();
    void noClickWhileAModalWindowIsOpen();
};

void tst_Clickable::entryFieldOpensFromKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
    QTest::newRow("a letter does nothing") << int(Qt::Key_A) << 0;
    QTest::newRow("Delete does nothing") << int(Qt::Key_Delete) << 0;
}

void tst_Clickable::entryFieldOpensFromKeys()
{
    QFETCH(int, key);
    QFETCH(int, clicks);
    EntryField field;
    field.setPreview(u"abc"_qs);
    QCOMPARE(field.focusPolicy(), Qt::TabFocus);
    QSignalSpy spy(&field.clicks(), &ClickHandler::clicked);
    QTest::keyClick(&field, Qt::Key(key));
    QCOMPARE(spy.count(), clicks);
    QCOMPARE(field.text(), u"abc"_qs); // never edited from the keyboard
}

void tst_Clickable::screenReaderPresses_data()
{
    QTest::addColumn<bool>("label");
    QTest::newRow("entry field") << false;
    QTest::newRow("name marker") << true;
}

void tst_Clickable::screenReaderPresses()
{
    QFETCH(bool, label);
    // The parentless widget is owned here. The spy is declared after it and so is destroyed first,
    // while the widget still exists.
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QSignalSpy> spy;
    // The concrete type is needed to reach clicks(), which QWidget does not have; from here on
    // both rows go through the same base pointer.
    if (label) {
        auto *marker = new ClickLabel(u"^"_qs);
        widget.reset(marker);
        spy = std::make_unique<QSignalSpy>(&marker->clicks(), &ClickHandler::clicked);
    } else {
        auto *field = new EntryField;
        widget.reset(field);
        spy = std::make_unique<QSignalSpy>(&field->clicks(), &ClickHandler::clicked);
    }
    widget->show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget.get());
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(spy->count(), 0); // returns before the click, which may open a modal window
    // QTRY_COMPARE runs the event loop until the count is 1, which lets the queued click through;
    // the check above ran no events.
    QTRY_COMPARE(spy->count(), 1);
}

void tst_Clickable::screenReaderReadsPreviewAndName()
{
    EntryField field;
    field.setAccessibleName(u"Entry 3"_qs);
    // CR LF is shown as one arrow, so the 13 code units set here read back as 12.
    field.setPreview(u"first\r\nsecond"_qs);
    field.setName(u"<b>x</b> & y"_qs);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&field);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), u"Entry 3"_qs);
    QCOMPARE(iface->text(QAccessible::Description), u"<b>x</b> & y"_qs);
    QVERIFY(iface->state().readOnly);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(field.text().size()));
    QCOMPARE(text->text(0, text->characterCount()), u"first\u21b5second"_qs);
}

void tst_Clickable::screenReaderReadsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastWord");
    QTest::newRow("words") << u"slot six text"_qs << u"text"_qs;
    QTest::newRow("one character") << u"x"_qs << u"x"_qs;
    QTest::newRow("right to left") << u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"_qs
                                   << u"\u05e2\u05d5\u05dc\u05dd"_qs;
    // Seven code units but five characters, as both emoji are surrogate pairs; the test must not
    // take a half for a character.
    QTest::newRow("emoji") << u"ab \U0001F600\U0001F600"_qs << u"\U0001F600\U0001F600"_qs;
}

void tst_Clickable::screenReaderReadsEveryCharacter()
{
    // A reader splits the text into its attribute runs and reads run by run, and reads a
    // word, a character or the line at an offset; it finds a character's place on the
    // screen and the character under the mouse.
    QFETCH(QString, text);
    QFETCH(QString, lastWord);
    QWidget window;
    window.resize(400, 60);
    auto *field = new EntryField(&window);
    field->setGeometry(10, 10, 380, 20);
    field->setPreview(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleTextInterface *face = QAccessible::queryAccessibleInterface(field)->textInterface();
    const int count = face->characterCount();
    QCOMPARE(count, int(text.size()));
    QString read;
    // The offset moves to the end of the run found, and the check that `end` lies beyond it keeps
    // the loop from standing still.
    for (int offset = 0; offset < count;) {
        int start = -1;
        int end = -1;
        face->attributes(offset, &start, &end);
        QVERIFY2(start <= offset && end > offset, qPrintable(u"run at %1"_qs.arg(offset)));
        read += face->text(offset, end);
        offset = end;
    }
    QCOMPARE(read, text);

    int start = -1;
    int end = -1;
    // Offset of the last character's first code unit: 7 - 2 = 5 in the emoji row, 1 - 1 = 0 for
    // "x".
    const int last = count - (text.back().isLowSurrogate() ? 2 : 1);
    QCOMPARE(face->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
    QCOMPARE(face->textAtOffset(last, QAccessible::WordBoundary, &start, &end).trimmed(), lastWord);
    QCOMPARE(end, count);
    QCOMPARE(face->textAtOffset(last, QAccessible::CharBoundary, &start, &end), text.mid(last));

    const QRect fieldOnScreen(field->mapToGlobal(QPoint()), field->size());
    QSet<int> lefts;
    QRect drawn;
    for (int offset = 0; offset < count; ++offset) {
        // The low half has no place of its own: the pair is looked up by its high half.
        if (text.at(offset).isLowSurrogate())
            continue;
        const QRect rect = face->characterRect(offset);
        QVERIFY2(fieldOnScreen.contains(rect), qPrintable(u"character %1"_qs.arg(offset)));
        lefts.insert(rect.left());
        drawn |= rect;
        // Round trip: the centre of a character's rectangle must lead back to the offset it was
        // asked for.
        QCOMPARE(face->offsetAtPoint(rect.center()), offset);
    }
    // As many different left edges as code points, so no two characters are drawn from the same
    // place: 5 for the emoji row, where size() is 7.
    QCOMPARE(lefts.size(), int(text.toUcs4().size()));
    QVERIFY(face->characterRect(count).isNull());
    // Beside the text, inside the field, and outside the field.
    const QPoint beside = text.isRightToLeft() ? QPoint(drawn.left() - 3, drawn.center().y())
                                               : QPoint(drawn.right() + 3, drawn.center().y());
    // The free side is the left in right-to-left text. The point has to lie in the field, or the
    // -1 below would say no more than the check for a point outside.
    QVERIFY(fieldOnScreen.contains(beside));
    QCOMPARE(face->offsetAtPoint(beside), -1);
    QCOMPARE(face->offsetAtPoint(fieldOnScreen.bottomRight() + QPoint(5, 5)), -1);
}

void tst_Clickable::labelIsReadByItsCaptionUnlessNamed()
{
    ClickLabel link(u"Using Stashbay"_qs);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&link);
    QCOMPARE(iface->text(QAccessible::Name), u"Using Stashbay"_qs);
    // The interface was fetched before the name is set, so the name has to be worked out when it
    // is asked for, not kept from creation.
    link.setAccessibleName(u"Name entry 4"_qs);
    QCOMPARE(iface->text(QAccessible::Name), u"Name entry 4"_qs);
}

void tst_Clickable::labelLaysOutNoTextDocument()
{
    // QLabel lays out the text of a label that takes the focus as a rich text document,
    // made when the label is first shown; this label draws its plain text itself. Shown,
    // focused, given a face and a new text, it makes none.
    QWidget window;
    auto *label = new ClickLabel(u"^"_qs, &window);
    auto *other = new ClickLabel(u"Using Stashbay"_qs, &window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    label->setFocus(Qt::TabFocusReason);
    QTest::keyClick(label, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QTest::mouseClick(label, Qt::LeftButton);
    label->repaint();
    QCOMPARE(label->sizeHint(), QFontMetrics(bold).size(0, u"^"_qs));
    // findChildren() searches the whole tree under the window, so a document owned by either label
    // or by a helper inside it is found.
    QCOMPARE(window.findChildren<QTextDocument *>().size(), 0);
}

void tst_Clickable::noClickWhileAModalWindowIsOpen_data()
{
    screenReaderPresses_data();
}

void tst_Clickable::noClickWhileAModalWindowIsOpen()
{
    QFETCH(bool, label);
    QWidget window;
    auto *marker = new ClickLabel(u"^"_qs, &window);
    auto *field = new EntryField(&window);
    window.show();
    QSignalSpy markerSpy(&marker->clicks(), &ClickHandler::clicked);
    QSignalSpy fieldSpy(&field->clicks(), &ClickHandler::clicked);

    QDialog modal;
    // exec() does not return until the dialog closes, so the press is queued first and runs once
    // the dialog's own loop does.
    QTimer::singleShot(0, &modal, [&] {
        QWidget *target = label ? static_cast<QWidget *>(marker) : field;
        QAccessible::queryAccessibleInterface(target)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        if (!label)
            field->clicks().click();
        // An accessible press is delivered from the event loop, so the dialog stays open another
        // 50 ms for it to arrive; with the dialog closed at once, a click let through could go
        // unnoticed.
        QTimer::singleShot(50, &modal, &QDialog::reject);
    });
    modal.exec();
    QCOMPARE(markerSpy.count() + fieldSpy.count(), 0);

    // Once the modal window has closed, the same press works.
    if (label)
        marker->clicks().click();
    else
        field->clicks().click();
    // The spies have counted since before the dialog opened: 1 means this click alone and none
    // from the time it was open.
    QCOMPARE(markerSpy.count() + fieldSpy.count(), 1);
}

QTEST_MAIN(tst_Clickable)
#include "tst_clickable.moc"
