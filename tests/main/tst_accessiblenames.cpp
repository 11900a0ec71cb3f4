// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// What a screen reader is told about the main window's controls.

#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "slots/slots.h"
#include "widgets/entryfield.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Gives empty text when Qt has no accessible interface for the widget, which the callers' checks
// for a non-empty or exact text then report.
QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

} // namespace

// The base class is asked for an open main window, and the tests reach its controls through
// m_window by object name. Where a test changes a slot it does so through m_slots, so what it then
// reads from a control shows that the window follows the model.
class tst_AccessibleNames : public WindowTest
{
    Q_OBJECT
public:
    tst_AccessibleNames()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void slotControlsSayWhatAndWhichSlot_data();
    void slotControlsSayWhatAndWhichSlot();
    void entryDescriptionIsTheSlotsName();
    void everyControlHasItsOwnName();
    void pagesSayWhichEntriesTheyHold_data();
    void pagesSayWhichEntriesTheyHold();

private:
};

void tst_AccessibleNames::slotControlsSayWhatAndWhichSlot_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // One slot from each page of five: 1 is the first on page 1, 7 the second on page 2 and 15 the
    // last on page 3. For slot 7 the first row below expects Cmd7 to be called "Store clipboard
    // text in entry 7".
    for (int slot : {1, 7, 15}) {
        const QString n = QString::number(slot);
        QTest::addRow("store %d", slot)
            << u"Cmd"_qs + n << u"Store clipboard text in entry "_qs + n;
        QTest::addRow("copy %d", slot)
            << u"CmdCopy"_qs + n << u"Copy entry %1 to the clipboard"_qs.arg(n);
        QTest::addRow("entry %d", slot) << u"Text"_qs + n << u"Entry "_qs + n;
        QTest::addRow("name marker %d", slot) << u"LblName"_qs + n << u"Name entry "_qs + n;
    }
}

void tst_AccessibleNames::slotControlsSayWhatAndWhichSlot()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    auto *widget = m_window->findChild<QWidget *>(control);
    // findChild gives null for an unknown object name, so a renamed control stops the row here.
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
}

void tst_AccessibleNames::entryDescriptionIsTheSlotsName()
{
    auto *entry = m_window->findChild<EntryField *>(u"Text7"_qs);
    // A slot that has not been named is still described, by the placeholder.
    QCOMPARE(accessibleText(entry, QAccessible::Description), u"Untitled"_qs);
    m_slots->setText(7, u"abc"_qs);
    // Angle brackets and an ampersand show whether the name is passed on as typed, neither read as
    // markup nor stripped of an access key.
    m_slots->setName(7, u"<b>Invoice</b> & co"_qs);
    QCOMPARE(accessibleText(entry, QAccessible::Description), u"<b>Invoice</b> & co"_qs);
    // Naming a slot changes only the description. The accessible name keeps the number, by which
    // the entry can be found whatever it is called.
    QCOMPARE(accessibleText(entry, QAccessible::Name), u"Entry 7"_qs);
}

void tst_AccessibleNames::everyControlHasItsOwnName()
{
    // The copy buttons have no caption: without a name of their own a screen reader has
    // nothing to say about them but "button".
    QSet<QString> seen;
    const auto controls = m_window->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *widget : controls) {
        // Only buttons, entry fields and labels are held to the rule; containers such as the page
        // frames share a caption and would fail the test for a repeated name.
        if (!qobject_cast<QPushButton *>(widget) && !qobject_cast<EntryField *>(widget)
            && !qobject_cast<QLabel *>(widget))
            continue;
        const QString name = accessibleText(widget, QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
        // A repeated name fails at its second appearance and the message shows the name, not the
        // object.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        ++checked;
    }
    // Fifteen slots with four such controls each (store, copy, text and name marker) make 60. The
    // exact count also fails a walk that found too little, and must change when such a control is
    // added or removed.
    QCOMPARE(checked, 60);
}

void tst_AccessibleNames::pagesSayWhichEntriesTheyHold_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("slot");
    // The last column is a slot that lies on the page; the test works out its row from it.
    QTest::newRow("page 1") << 1 << u"Page 1, entries 1 to 5"_qs << 1;
    QTest::newRow("page 2") << 2 << u"Page 2, entries 6 to 10"_qs << 7;
    QTest::newRow("page 3") << 3 << u"Page 3, entries 11 to 15"_qs << 15;
}

void tst_AccessibleNames::pagesSayWhichEntriesTheyHold()
{
    // The page frames share their caption, as designed; what a screen reader says of a page
    // and of a slot's frame tells them apart.
    QFETCH(int, page);
    QFETCH(QString, description);
    QFETCH(int, slot);
    auto *tabs = m_window->findChild<QTabWidget *>(u"SSTab1"_qs);
    QVERIFY(!accessibleText(tabs, QAccessible::Name).isEmpty());
    // The stack is Qt's own child inside the tab widget, yet it needs a name too, because it lies
    // between the tabs and the pages.
    for (auto *stack : tabs->findChildren<QStackedWidget *>())
        QVERIFY(!accessibleText(stack, QAccessible::Name).isEmpty());
    // Pages count from 1 and tab indexes from 0.
    QWidget *pageWidget = tabs->widget(page - 1);
    // A pane, which a reader names when the focus enters it; a "filler" it passes over.
    QCOMPARE(QAccessible::queryAccessibleInterface(pageWidget)->role(), QAccessible::Pane);
    QCOMPARE(accessibleText(pageWidget, QAccessible::Name), tabs->tabText(page - 1));
    QCOMPARE(accessibleText(pageWidget, QAccessible::Description), description);

    // Frames 1 to 15 belong to the slots and the page frames follow them, so page 2 has Frame17.
    auto *frame = m_window->findChild<QGroupBox *>(u"Frame%1"_qs.arg(15 + page));
    QCOMPARE(frame->title(), u"Click Text to View"_qs);
    QCOMPARE(accessibleText(frame, QAccessible::Name), u"Click Text to View"_qs);
    QCOMPARE(accessibleText(frame, QAccessible::Description), description);

    auto *slotFrame = m_window->findChild<QGroupBox *>(u"Frame%1"_qs.arg(slot));
    QCOMPARE(accessibleText(slotFrame, QAccessible::Name), u"Entry %1"_qs.arg(slot));
    // Five slots to a page: slot 7 gives (7 - 1) % 5 + 1 = 2, hence "Page 2, row 2", and slot 15
    // gives row 5 of page 3.
    QCOMPARE(accessibleText(slotFrame, QAccessible::Description),
             u"Page %1, row %2"_qs.arg(page).arg((slot - 1) % 5 + 1));
}

QTEST_MAIN(tst_AccessibleNames)
#include "tst_accessiblenames.moc"
