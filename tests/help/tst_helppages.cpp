// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "help/helppages.h"

#include <QTest>

using HelpPages::Page;
using HelpPages::State;
using HelpPages::Trigger;

// Test columns are stored as QVariant, so both types must be known as metatypes before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(HelpPages::Trigger)
Q_DECLARE_METATYPE(HelpPages::Page)

class tst_HelpPages : public QObject
{
    Q_OBJECT
private slots:
    void backGoesUpAFixedTree_data();
    void backGoesUpAFixedTree();
};

// The rows follow the tree upwards as well: Protect and Viewing are both left by ViewingBack,
// which gives Using, and Using is left by UsingBack, which gives Home.
void tst_HelpPages::backGoesUpAFixedTree_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("usingVisible");
    QTest::addColumn<bool>("usingEnabled");
    QTest::addColumn<bool>("viewingVisible");
    QTest::addColumn<bool>("viewingEnabled");
    // The flags run in column order: at loading, the Using Back button is visible but disabled,
    // while the Viewing one is hidden but enabled.
    QTest::newRow("loaded") << Trigger::Load << Page::Home << true << false << false << true;
    QTest::newRow("Using Stashbay")
        << Trigger::UsingLink << Page::Using << true << true << false << true;
    QTest::newRow("a message box will appear")
        << Trigger::MessageBoxLink << Page::Protect << false << true << true << true;
    QTest::newRow("new window") << Trigger::NewWindowLink << Page::Viewing << false << true << true
                                << true;
    QTest::newRow("Back to Using Stashbay")
        << Trigger::ViewingBack << Page::Using << true << true << false << true;
    QTest::newRow("Back to home") << Trigger::UsingBack << Page::Home << true << false << false
                                  << true;
}

void tst_HelpPages::backGoesUpAFixedTree()
{
    QFETCH(Trigger, trigger);
    QFETCH(Page, page);
    QFETCH(bool, usingVisible);
    QFETCH(bool, usingEnabled);
    QFETCH(bool, viewingVisible);
    QFETCH(bool, viewingEnabled);
    // The trigger is the only input: no earlier page takes part in the result, so one row for a
    // trigger covers it.
    const State state = HelpPages::after(trigger);
    QCOMPARE(state.page, page);
    QCOMPARE(state.usingBackVisible, usingVisible);
    QCOMPARE(state.usingBackEnabled, usingEnabled);
    QCOMPARE(state.viewingBackVisible, viewingVisible);
    QCOMPARE(state.viewingBackEnabled, viewingEnabled);
}

// Runs without an application object, since only plain values are compared and no window is
// opened.
QTEST_APPLESS_MAIN(tst_HelpPages)
#include "tst_helppages.moc"
