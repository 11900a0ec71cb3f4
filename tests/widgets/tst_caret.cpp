// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/caret.h"
#include "widgets/textbox/piecetable.h"

#include <QTest>

// Checks how the caret moves through a piece table: by cluster, by word, and by a limited distance
// when a run is very long. Positions are UTF-16 offsets from 0 to the text's size, both included.
// The cluster and word-move tests walk a whole text forwards and then backwards and compare the
// two lists of stops, so both directions must agree on the boundaries. Those walks end only
// because each call moves on by at least one position. The words test probes single positions
// instead, and also checks the range that wordAt returns.
class tst_Caret : public QObject
{
    Q_OBJECT
private slots:
    void clusters_data();
    void clusters();
    void longRunsAreBounded();
    void words_data();
    void words();
    void wordMoves_data();
    void wordMoves();
    void wordsAreBounded_data();
    void wordsAreBounded();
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
    // Three surrogate pairs and two joiners make 2 + 1 + 2 + 1 + 2 = 8 units with no stop between
    // them.
    QTest::newRow("family emoji") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467!"_qs
                                  << QList<int> {0, 8, 9};
}

void tst_Caret::clusters()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, stops);
    PieceTable table(text);
    QList<int> forward {0};
    // The loop has no increment of its own: the assignment inside the cast moves p on.
    for (qsizetype p = 0; p < table.size();)
        forward << int(p = Caret::nextCluster(table, p));
    QCOMPARE(forward, stops);
    QList<int> backward {int(table.size())};
    for (qsizetype p = table.size(); p > 0;)
        backward.prepend(int(p = Caret::previousCluster(table, p)));
    QCOMPARE(backward, stops);
    // Every offset is tried, the end and those inside a cluster included. Snapping goes only
    // backwards: in "a\r\nb" offset 2 lies between CR and LF and may not become 3.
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
    // The marks belong to the letter before them, so the final b is a cluster of its own and one
    // step back passes just that.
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

    // next is the start of the following word, past the space (8), while wordEnd stops before the
    // space (7).
    QTest::newRow("inside a word") << u"one two three"_qs << 5 << 8 << 4 << 4 << 7;
    // From a word's own start, previous goes to the word before (0) instead of staying at 4, while
    // wordAt still takes the word that begins here.
    QTest::newRow("at a word start") << u"one two"_qs << 4 << 7 << 0 << 4 << 7;
    QTest::newRow("last word to the end") << u"one two"_qs << 5 << 7 << 4 << 4 << 7;
    QTest::newRow("across a line break") << u"ab\r\ncd"_qs << 1 << 4 << 0 << 0 << 2;
    // With no character after the caret, next stays at the size and wordAt takes the word that
    // ends here.
    QTest::newRow("at the end") << u"ab cd"_qs << 5 << 5 << 3 << 3 << 5;
    QTest::newRow("an ideograph is a word") << u"漢字中"_qs << 1 << 2 << 0 << 1 << 2;
    QTest::newRow("a change of script ends a word") << u"abcабв"_qs << 4 << 6 << 3 << 3 << 6;
    // The thumb and its skin tone are two surrogate pairs, so the word spans 1 to 5.
    QTest::newRow("an emoji with its modifier is a word")
        << u"a\U0001F44D\U0001F3FDb"_qs << 1 << 5 << 0 << 1 << 5;
    QTest::newRow("digits join letters") << u"ab12 x"_qs << 1 << 5 << 0 << 0 << 4;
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

void tst_Caret::wordMoves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("stops"); // where Ctrl+Right lands from the start, in turn

    QTest::newRow("ideographs one by one") << u"漢字中文"_qs << QList<int> {1, 2, 3, 4};
    QTest::newRow("hiragana one by one") << u"ひらがな"_qs << QList<int> {1, 2, 3, 4};
    QTest::newRow("a run of katakana is one word") << u"カタカナ テスト"_qs << QList<int> {5, 8};
    QTest::newRow("Japanese: kanji, kana, katakana")
        << u"日本語のテキスト"_qs << QList<int> {1, 2, 3, 4, 8};
    // The steps are 2 for the face, 4 for the thumb with its modifier, 8 for the family and 4 for
    // the flag's two regional indicators.
    QTest::newRow("emoji cluster by cluster")
        << u"\U0001F600\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467"
           "\U0001F1EF\U0001F1F5"_qs
        << QList<int> {2, 6, 14, 18};
    QTest::newRow("digits") << u"123 456"_qs << QList<int> {4, 7};
    QTest::newRow("Latin, Cyrillic, Han, Latin") << u"abcабв漢x"_qs << QList<int> {3, 6, 7, 8};
    QTest::newRow("CJK after Latin without a space") << u"abc中文"_qs << QList<int> {3, 4, 5};
    // Leading spaces count as a stop of their own (2), while trailing ones are passed with the
    // last word: from 7 the caret goes straight to 12.
    QTest::newRow("spaces around") << u"  one  two  "_qs << QList<int> {2, 7, 12};
    QTest::newRow("punctuation is passed") << u"foo, (bar)!"_qs << QList<int> {6, 11};
    QTest::newRow("apostrophe and decimal point inside")
        << u"don't 3.14 x"_qs << QList<int> {6, 11, 12};
    QTest::newRow("line breaks") << u"ab\r\ncd\nef"_qs << QList<int> {4, 7, 9};
}

void tst_Caret::wordMoves()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, stops);
    PieceTable table(text);
    QList<int> forward;
    for (qsizetype p = 0; p < table.size();)
        forward << int(p = Caret::nextWord(table, p));
    QCOMPARE(forward, stops);
    // Back from the end: the same word starts, the text's start for the last.
    QList<int> backward;
    for (qsizetype p = table.size(); p > 0;)
        backward.prepend(int(p = Caret::previousWord(table, p)));
    // The last forward stop is the text's end, which is where the way back begins, so it is
    // dropped and 0 takes its place at the front: {2, 7, 12} becomes {0, 2, 7}.
    QList<int> starts = stops;
    starts.removeLast();
    starts.prepend(0);
    if (starts.size() > 1 && starts.at(1) == 0)
        starts.removeFirst();
    QCOMPARE(backward, starts);
}

void tst_Caret::wordsAreBounded_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("digits") << QString(100000, u'7');
    QTest::newRow("letters without a space") << QString(100000, u'x');
    QTest::newRow("an edited text in pieces") << QString(50000, u'5');
}

void tst_Caret::wordsAreBounded()
{
    QFETCH(QString, text);
    PieceTable table(text);
    // Only the 50000-digit row comes in here. The inserts at 25000 and at the end bring it to
    // 100000, and being digits throughout it remains one word, so the limits below must hold
    // across piece borders.
    if (text.size() < 100000) {
        // The same word across pieces: an insert in the middle and one at the end.
        table.replace(table.size() / 2, 0, QString(30000, u'6'));
        table.replace(table.size(), 0, QString(20000, u'8'));
    }
    const qsizetype size = table.size();
    const qsizetype reach = Caret::kWordReach;
    // A move stops at its reach, as if the word ended there, and the next goes as far again.
    QCOMPARE(Caret::nextWord(table, 0), reach);
    QCOMPARE(Caret::nextWord(table, reach), 2 * reach);
    QCOMPARE(Caret::previousWord(table, size), size - reach);
    QCOMPARE(Caret::previousWord(table, size - reach), size - 2 * reach);
    // Near either end the text runs out before the reach does, so the move stops at the edge.
    QCOMPARE(Caret::nextWord(table, size - 10), size);
    QCOMPARE(Caret::previousWord(table, 10), 0);
    // A double click selects as far each side.
    const qsizetype middle = size / 2;
    // The character at the position is counted apart from the reach, hence the + 1: the range is 2
    // * reach + 1 long.
    QCOMPARE(Caret::wordAt(table, middle), (Caret::Range {middle - reach, middle + 1 + reach}));
    QCOMPARE(Caret::wordAt(table, 5), (Caret::Range {0, 6 + reach}));
    // At the very end the last character, size - 1, serves as the middle, so the reach is counted
    // back from there.
    QCOMPARE(Caret::wordAt(table, size), (Caret::Range {size - 1 - reach, size}));
}

QTEST_APPLESS_MAIN(tst_Caret)
#include "tst_caret.moc"
