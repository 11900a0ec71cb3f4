// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "main/slotlayout.h"

#include <QTest>

// Checks how 15 slots are spread over three pages of five rows, and where each row's store button
// and slot frame lie. Qt Test runs each check once for every row that its _data method adds. The
// expected values are written out, not computed, so they do not repeat the arithmetic under test.
class tst_SlotLayout : public QObject
{
    Q_OBJECT
private slots:
    void pageAndRow_data();
    void pageAndRow();
    void rowTops_data();
    void rowTops();
};

void tst_SlotLayout::pageAndRow_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    // Slots, pages and rows count from 1, the array from 0: slot 7 reads expected[6], page 2 and
    // row 2.
    const int expected[15][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3},
                                 {2, 4}, {2, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}};
    for (int slot = 1; slot <= 15; ++slot) {
        QTest::addRow("slot %d", slot) << slot << expected[slot - 1][0] << expected[slot - 1][1];
    }
}

void tst_SlotLayout::pageAndRow()
{
    QFETCH(int, slot);
    QFETCH(int, page);
    QFETCH(int, row);
    QCOMPARE(SlotLayout::pageOf(slot), page);
    QCOMPARE(SlotLayout::rowOf(slot), row);
}

void tst_SlotLayout::rowTops_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("storeTop");
    QTest::addColumn<int>("frameTop");
    // The rows are not evenly spaced: both columns step by 400, 410, 405 and 395, so one fixed
    // pitch cannot give these tops.
    QTest::newRow("row 1") << 1 << 290 << 200;
    QTest::newRow("row 2") << 2 << 690 << 600;
    QTest::newRow("row 3") << 3 << 1100 << 1010;
    QTest::newRow("row 4") << 4 << 1505 << 1415;
    QTest::newRow("row 5") << 5 << 1900 << 1810;
}

void tst_SlotLayout::rowTops()
{
    QFETCH(int, row);
    QFETCH(int, storeTop);
    QFETCH(int, frameTop);
    QCOMPARE(SlotLayout::storeButton(row), QRect(60, storeTop, 340, 300));
    QCOMPARE(SlotLayout::slotFrame(row), QRect(420, frameTop, 1680, 400));
    // The store button's top lies 90 below its slot frame's.
    QCOMPARE(SlotLayout::storeButton(row).top() - SlotLayout::slotFrame(row).top(), 90);
}

QTEST_APPLESS_MAIN(tst_SlotLayout)
#include "tst_slotlayout.moc"
