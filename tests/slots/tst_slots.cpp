// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slots/slots.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

/// The slot model: texts kept exactly, the naming rule, and one change signal per write.
class tst_Slots : public QObject
{
    Q_OBJECT
private slots:
    void startsEmptyAndUntitled();
    void keepsTextExactly_data();
    void keepsTextExactly();
    void writes_data();
    void writes();
    void slotOutsideOneToFifteenChangesNothing_data();
    void slotOutsideOneToFifteenChangesNothing();
};

// The model is const, so the test also needs isEmpty(), text() and name() to be callable without
// changing anything.
void tst_Slots::startsEmptyAndUntitled()
{
    const Slots model;
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        QVERIFY(model.isEmpty(slot));
        QCOMPARE(model.text(slot), u""_qs);
        QCOMPARE(model.name(slot), u"Untitled"_qs);
    }
}

void tst_Slots::keepsTextExactly_data()
{
    QTest::addColumn<QString>("text");
    // This text is 100,001 code units long: 100,000 times x and a line feed.
    QTest::newRow("beyond a line edit's limit") << QString(100000, u'x') + u"\n"_qs;
    QTest::newRow("CR LF, lone CR, lone LF") << u"a\r\nb\rc\nd\n\r"_qs;
    // The _qs literal carries its own length, so the NULs at both ends survive and the text has
    // four code units. A conversion from a plain char pointer would stop at the first NUL.
    QTest::newRow("NUL and tabs") << QString(u"\0a\t\0"_qs);
    QTest::newRow("separators and no-break space") << u"a\u2028b\u2029c\u00a0"_qs;
    // Blanks count as content: keepsTextExactly() requires isEmpty() to be false for this row too.
    QTest::newRow("spaces only") << u"   "_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xd800));
}

void tst_Slots::keepsTextExactly()
{
    QFETCH(QString, text);
    Slots model;
    model.store(4, text);
    // Lengths are compared first, so a dropped or added code unit is reported as two numbers; the
    // QVERIFY after it does not print the text, which may be huge.
    QCOMPARE(model.text(4).size(), text.size());
    QVERIFY(model.text(4) == text);
    QVERIFY(!model.isEmpty(4));
    // setText() is the second way in. It writes to another slot, so the text that store() left in
    // slot 4 cannot make this check pass.
    model.setText(5, text);
    QVERIFY(model.text(5) == text);
}

void tst_Slots::writes_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text"); // slot 9's text afterwards
    QTest::addColumn<QString>("name"); // and its name
    // Each row starts from the text "old" and the name "Mine" that writes() puts in every slot.
    // Storing "new" must therefore give "new" and "Untitled", while the "text" row must still end
    // with "Mine".
    QTest::newRow("store names it Untitled")
        << u"store"_qs << u"new"_qs << u"new"_qs << u"Untitled"_qs;
    QTest::newRow("store of nothing empties it")
        << u"store"_qs << u""_qs << u""_qs << u"Untitled"_qs;
    QTest::newRow("text keeps the name") << u"text"_qs << u"new"_qs << u"new"_qs << u"Mine"_qs;
    QTest::newRow("name keeps the text") << u"name"_qs << u"<b>"_qs << u"old"_qs << u"<b>"_qs;
    QTest::newRow("empty name kept as given") << u"name"_qs << u""_qs << u"old"_qs << u""_qs;
}

void tst_Slots::writes()
{
    QFETCH(QString, write);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, name);
    Slots model;
    // Every slot gets values that differ from the defaults. Otherwise a name reset to "Untitled",
    // or a write that spilled into another slot, would look like an untouched slot.
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        model.setText(slot, u"old"_qs);
        model.setName(slot, u"Mine"_qs);
    }
    // The spy is attached after the setup writes, so it counts only the one write under test.
    QSignalSpy changed(&model, &Slots::changed);
    if (write == u"store"_qs)
        model.store(9, value);
    else if (write == u"text"_qs)
        model.setText(9, value);
    else
        model.setName(9, value);
    // A store changes both text and name and still has to signal once. QCOMPARE leaves the
    // function on a mismatch, so at(0) below is reached only when there is a signal to read.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 9);
    QCOMPARE(model.text(9), text);
    QCOMPARE(model.name(9), name);
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        if (slot == 9)
            continue;
        QCOMPARE(model.text(slot), u"old"_qs);
        QCOMPARE(model.name(slot), u"Mine"_qs);
    }
}

void tst_Slots::slotOutsideOneToFifteenChangesNothing_data()
{
    QTest::addColumn<int>("slot");
    // 0 and 16 lie directly outside the valid range of 1 to 15, where an off-by-one check would
    // show.
    QTest::newRow("0") << 0;
    QTest::newRow("16") << 16;
    QTest::newRow("-1") << -1;
}

void tst_Slots::slotOutsideOneToFifteenChangesNothing()
{
    QFETCH(int, slot);
    Slots model;
    QSignalSpy changed(&model, &Slots::changed);
    // The macro fails the test when nothing is thrown or the exception has another type. The one
    // model and spy serve all four calls, so the checks below cover their combined effect.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.store(slot, u"x"_qs));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.setText(slot, u"x"_qs));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.setName(slot, u"x"_qs));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.text(slot));
    QCOMPARE(changed.size(), 0);
    for (int n = 1; n <= Slots::kCount; ++n) {
        QVERIFY(model.isEmpty(n));
        QCOMPARE(model.name(n), u"Untitled"_qs);
    }
}

QTEST_MAIN(tst_Slots)
#include "tst_slots.moc"
