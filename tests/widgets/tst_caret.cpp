// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/caret.h"
#include "widgets/textbox/piecetable.h"

#include <QTest>

class tst_Caret : public QObject
{
    Q_OBJECT
private slots:
    void clusters_data();
    void clusters();
    void longRunsAreBounded();
    void words_data();
    void words();
};

void tst_Caret::clusters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("stops"); // every caret position, left to right

    QTest::newRow("plain") << u"ab"_qs << QList<int> {0, 1, 2};
    QTest::newRow("CR LF is one") << u"a\r\nb"_qs << QList<int> {0, 1, 3, 4};
    QTest::newRow("LF CR is two") << u"\n\r"_qs << QList<int> {0, 1, 2};
    QTest::newRow("surrogate pair") << u"a\U0001F600b"_qs << QList<int> {0, 1, 3, 4};
    QTest::newRow("combining marks") << u"e\u0301\u0302x"_qs << QList<int> {0, 3, 4};
    QTest::newRow("lone surrogate stands alone")
        << QString(QChar(0xdc00)) + u"a"_qs << QList<int> {0, 1, 2};
    QTest::newRow("NUL") << u"\0\0"_qs << QList<int> {0, 1, 2};
    QTest::newRow("family emoji") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467!"_qs
                                  << QList<int> {0, 8, 9};
}

void tst_Caret::clusters()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, stops);
    PieceTable table(text);
    QList<int> forward {0};
    for (qsizetype p = 0; p < table.size();)
        forward << int(p = Caret::nextCluster(table, p));
    QCOMPARE(forward, stops);
    QList<int> backward {int(table.size())};
    for (qsizetype p = table.size(); p > 0;)
        backward.prepend(int(p = Caret::previousCluster(table, p)));
    QCOMPARE(backward, stops);
    for (int p = 0; p <= text.size(); ++p) {
        const int snapped = int(Caret::snap(table, p));
        QVERIFY(stops.contains(snapped));
        QVERIFY(snapped <= p);
    }
}

void tst_Caret::longRunsAreBounded()
{
    // A letter with 100 000 marks: the caret still moves, by bounded steps.
    PieceTable table(u"a"_qs + QString(100000, QChar(0x0301)) + u"b"_qs);
    const qsizetype next = Caret::nextCluster(table, 0);
    QVERIFY(next > 0 && next <= Caret::kWindow);
    QCOMPARE(Caret::previousCluster(table, table.size()), table.size() - 1);
}

void tst_Caret::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("wordStart");
    QTest::addColumn<int>("wordEnd");

    QTest::newRow("inside a word") << u"one two three"_qs << 5 << 8 << 4 << 4 << 7;
    QTest::newRow("at a word start") << u"one two"_qs << 4 << 7 << 0 << 4 << 7;
    QTest::newRow("last word to the end") << u"one two"_qs << 5 << 7 << 4 << 4 << 7;
    QTest::newRow("across a line break") << u"ab\r\ncd"_qs << 1 << 4 << 0 << 0 << 2;
    QTest::newRow("at the end") << u"ab cd"_qs << 5 << 5 << 3 << 3 << 5;
}

void tst_Caret::words()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, next);
    QFETCH(int, previous);
    QFETCH(int, wordStart);
    QFETCH(int, wordEnd);
    PieceTable table(text);
    QCOMPARE(int(Caret::nextWord(table, position)), next);
    QCOMPARE(int(Caret::previousWord(table, position)), previous);
    QCOMPARE(Caret::wordAt(table, position), (Caret::Range {wordStart, wordEnd}));
}

QTEST_APPLESS_MAIN(tst_Caret)
#include "tst_caret.moc"
