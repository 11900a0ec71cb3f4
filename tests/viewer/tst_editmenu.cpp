// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "viewer/editmenu.h"

#include <QTest>

using EditMenu::Input;
using EditMenu::Items;

// Both structs travel through the QTest data table, so they are declared to Qt's metatype system.
// addColumn and QFETCH look column types up there.
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Items)

namespace {

// copy, cut, paste, delete, select all, copy to clipboard
Items items(bool copy, bool cut, bool paste, bool del, bool selectAll, bool copyToClipboard)
{
    return {copy, cut, paste, del, selectAll, copyToClipboard};
}

} // namespace

// A table test of one pure function. Each row pairs a selection and clipboard state with the six
// flags expected of EditMenu::itemsFor, and no window or real clipboard takes part.
class tst_EditMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemsAsTheMenuOpens_data();
    void itemsAsTheMenuOpens();
};

void tst_EditMenu::itemsAsTheMenuOpens_data()
{
    QTest::addColumn<Input>("input"); // selection start, length, text length, clipboard text
    QTest::addColumn<Items>("expected");

    QTest::newRow("empty text, empty clipboard")
        << Input {0, 0, 0, false} << items(false, false, false, false, false, false);
    QTest::newRow("empty text offers only Paste")
        << Input {0, 0, 0, true} << items(false, false, true, false, false, false);
    QTest::newRow("text, nothing selected, caret at 0")
        << Input {0, 0, 5, false} << items(false, false, false, false, true, true);
    QTest::newRow("text, caret at the end")
        << Input {5, 0, 5, true} << items(false, false, true, false, true, true);
    // Start 0 and length 5 cover all 5 characters, so nothing is left for Select All to add and it
    // goes off.
    QTest::newRow("whole text selected")
        << Input {0, 5, 5, false} << items(true, true, false, true, false, true);
    QTest::newRow("all but the last character")
        << Input {0, 4, 5, false} << items(true, true, false, true, true, true);
    // Here the selection reaches the end of the text, yet its length 4 is short of 5, so Select
    // All stays on.
    QTest::newRow("all but the first character")
        << Input {1, 4, 5, false} << items(true, true, false, true, true, true);
    QTest::newRow("one character of a one-character text")
        << Input {0, 1, 1, true} << items(true, true, true, true, false, true);
}

void tst_EditMenu::itemsAsTheMenuOpens()
{
    QFETCH(Input, input);
    QFETCH(Items, expected);
    const Items got = EditMenu::itemsFor(input);
    // The fields are compared one by one, so that a failure names the menu item that is wrong.
    QCOMPARE(got.copy, expected.copy);
    QCOMPARE(got.cut, expected.cut);
    QCOMPARE(got.paste, expected.paste);
    QCOMPARE(got.del, expected.del);
    QCOMPARE(got.selectAll, expected.selectAll);
    QCOMPARE(got.copyToClipboard, expected.copyToClipboard);
}

// No application object is made, since itemsFor is called with plain values alone.
QTEST_APPLESS_MAIN(tst_EditMenu)
#include "tst_editmenu.moc"
