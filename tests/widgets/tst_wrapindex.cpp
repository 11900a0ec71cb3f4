#include "widgets/textbox/wrapindex.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

/// Every character 10 wide, but for combining marks (0) and wide ideographs (20).
CharWidths tenEach()
{
    return CharWidths(
        [](char32_t c) -> qreal {
            if (QChar::category(c) == QChar::Mark_NonSpacing)
                return 0;
            return c >= 0x4e00 && c < 0xa000 ? 20 : 10;
        },
        40);
}

/// The visual lines of `text` as "start-end" pairs (the end before a line break).
QStringList linesOf(WrapIndex &index)
{
    index.wrapLines(INT_MAX);
    QStringList out;
    for (int i = 0; i < index.knownLines(); ++i)
        out << u"%1-%2"_qs.arg(index.start(i)).arg(index.end(i));
    return out;
}

QStringList wrapped(const QString &text, qreal width, qsizetype maxLine = 4096)
{
    PieceTable table(text);
    WrapIndex index;
    index.reset(&table, tenEach(), {width, maxLine});
    return linesOf(index);
}

} // namespace

class tst_WrapIndex : public QObject
{
    Q_OBJECT
private slots:
    void visualLines_data();
    void visualLines();
    void widthChangeWrapsAgain();
    void lineAtAndIncrementalWrap();
    void editsWrapLikeAFreshIndex();
    void singleHugeLineIsBounded();
};

void tst_WrapIndex::visualLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // 10 per character
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << u""_qs << 50 << QStringList {u"0-0"_qs};
    QTest::newRow("fits") << u"abc"_qs << 50 << QStringList {u"0-3"_qs};
    QTest::newRow("LF") << u"ab\ncd"_qs << 50 << QStringList {u"0-2"_qs, u"3-5"_qs};
    QTest::newRow("CR LF is one break")
        << u"ab\r\ncd"_qs << 50 << QStringList {u"0-2"_qs, u"4-6"_qs};
    QTest::newRow("lone CR") << u"a\rb"_qs << 50 << QStringList {u"0-1"_qs, u"2-3"_qs};
    QTest::newRow("LF CR is two") << u"a\n\rb"_qs << 50
                                  << QStringList {u"0-1"_qs, u"2-2"_qs, u"3-4"_qs};
    QTest::newRow("U+2028 and U+2029")
        << u"a\u2028b\u2029c"_qs << 50 << QStringList {u"0-1"_qs, u"2-3"_qs, u"4-5"_qs};
    QTest::newRow("break at the end: an empty last line")
        << u"ab\r\n"_qs << 50 << QStringList {u"0-2"_qs, u"4-4"_qs};
    QTest::newRow("word wrap") << u"aaa bbb ccc"_qs << 50
                               << QStringList {u"0-4"_qs, u"4-8"_qs, u"8-11"_qs};
    QTest::newRow("spaces hang past the width")
        << u"aaaa     bb"_qs << 50 << QStringList {u"0-9"_qs, u"9-11"_qs};
    QTest::newRow("word longer than the width is broken")
        << u"abcdefghijkl"_qs << 50 << QStringList {u"0-5"_qs, u"5-10"_qs, u"10-12"_qs};
    QTest::newRow("long word after a short one")
        << u"ab cdefghij"_qs << 50 << QStringList {u"0-3"_qs, u"3-8"_qs, u"8-11"_qs};
    QTest::newRow("surrogate pairs are not cut")
        << u"\U0001F600\U0001F600\U0001F600"_qs << 25 << QStringList {u"0-4"_qs, u"4-6"_qs};
    QTest::newRow("combining marks stay with their letter")
        << u"abcde\u0301\u0301f"_qs << 50 << QStringList {u"0-7"_qs, u"7-8"_qs};
    QTest::newRow("a mark past the width stays too")
        << u"abcdef\u0301g"_qs << 50 << QStringList {u"0-5"_qs, u"5-8"_qs};
    QTest::newRow("ideographs break between any two")
        << u"\u4e00\u4e01\u4e02\u4e03"_qs << 50 << QStringList {u"0-2"_qs, u"2-4"_qs};
    QTest::newRow("tab to the next stop, a break after it")
        << u"a\tbcd"_qs << 50 << QStringList {u"0-2"_qs, u"2-5"_qs};
    QTest::newRow("wrap, then a hard break")
        << u"aaa bbb\r\nc"_qs << 50 << QStringList {u"0-4"_qs, u"4-7"_qs, u"9-10"_qs};
}

void tst_WrapIndex::visualLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(wrapped(text, width), lines);
}

void tst_WrapIndex::widthChangeWrapsAgain()
{
    const QString text = u"aa bb cc dd"_qs;
    QCOMPARE(wrapped(text, 60), (QStringList {u"0-6"_qs, u"6-11"_qs}));
    QCOMPARE(wrapped(text, 30), (QStringList {u"0-3"_qs, u"3-6"_qs, u"6-9"_qs, u"9-11"_qs}));
    QCOMPARE(wrapped(text, 200), (QStringList {u"0-11"_qs}));
}

void tst_WrapIndex::lineAtAndIncrementalWrap()
{
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += u"abcd "_qs; // one visual line each at width 50
    PieceTable table(text);
    WrapIndex index;
    index.reset(&table, tenEach(), {50, 4096});
    QCOMPARE(index.knownLines(), 1);
    QVERIFY(!index.isComplete());
    QVERIFY(index.estimatedLines() > 1000);
    QCOMPARE(index.lineAt(12), 2);
    QVERIFY(index.knownLines() < 10);
    QCOMPARE(index.lineAt(5 * 7000 + 3), 7000);
    QCOMPARE(index.start(7000), 5 * 7000);
    while (!index.wrapFor(1000000)) { }
    QCOMPARE(index.knownLines(), 10000);
    QCOMPARE(index.estimatedLines(), 10000);
    QCOMPARE(index.lineAt(text.size()), 9999);
}

void tst_WrapIndex::editsWrapLikeAFreshIndex()
{
    // After every edit the updated index must hold exactly the lines of a fresh one, at
    // every stage of the background wrap.
    QRandomGenerator random(11);
    const QString alphabet = u"aaaa  bb\r\n\r\u2028\u4e00\u0301\U0001F600"_qs;
    for (int round = 0; round < 30; ++round) {
        QString text;
        for (int i = int(random.bounded(3000)); i > 0; --i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        PieceTable table(text);
        WrapIndex index;
        const qreal width = 30 + random.bounded(60);
        index.reset(&table, tenEach(), {width, 16});
        for (int step = 0; step < 40; ++step) {
            if (random.bounded(3) == 0)
                index.wrapLines(index.knownLines() + int(random.bounded(200)));
            const int from = int(random.bounded(int(table.size()) + 1));
            const int length = int(random.bounded(qMin(20, int(table.size()) - from + 1)));
            QString insert;
            for (int i = int(random.bounded(6)); i > 0; --i)
                insert += alphabet.at(random.bounded(int(alphabet.size())));
            // Never leave half a surrogate pair, which the box's own edits never do.
            if (from > 0 && table.at(from - 1).isHighSurrogate())
                continue;
            if (table.at(from + length).isLowSurrogate())
                continue;
            index.edited(table.replace(from, length, insert));

            PieceTable fresh(table.text());
            WrapIndex expected;
            expected.reset(&fresh, tenEach(), {width, 16});
            const QStringList got = linesOf(index);
            const QStringList want = linesOf(expected);
            if (got != want) {
                qWarning("round %d step %d: edit at %d", round, step, from);
                QCOMPARE(got, want);
            }
        }
    }
}

void tst_WrapIndex::singleHugeLineIsBounded()
{
    // Characters that take no room still end a visual line at the bound.
    const QString marks(10000, QChar(0x0301));
    const QStringList lines = wrapped(u"a"_qs + marks, 50, 100);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.first(), u"0-100"_qs);
}

QTEST_APPLESS_MAIN(tst_WrapIndex)
#include "tst_wrapindex.moc"
