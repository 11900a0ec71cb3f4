// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/wrapindex.h"

#include <QRandomGenerator>
#include <QTest>

#include <QTextBoundaryFinder>
#include <algorithm>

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
    index.wrapAll();
    QStringList out;
    for (int i = 0; i < index.knownLines(); ++i)
        out << u"%1-%2"_qs.arg(index.start(i)).arg(index.end(i));
    return out;
}

QStringList wrapped(const QString &text, qreal width, qsizetype maxLine = TextWrap::Rules().maxLine)
{
    PieceTable table(text);
    WrapIndex index;
    index.reset(&table, tenEach(), {width, maxLine});
    return linesOf(index);
}

/// Every line found ahead (from near the end or a position far ahead) is the line that
/// wrapping from its start gives; the last runs to the text's end unless they stop short of
/// it, where they go on from its start.
bool endLinesAreTrue(const WrapIndex &index, const PieceTable &table, const TextWrap::Rules &rules)
{
    if (index.firstEndLine() < 0)
        return true;
    const QString text = table.text();
    for (int line = index.firstEndLine(); line < index.knownLines(); ++line) {
        const qsizetype start = index.start(line);
        const TextWrap::Line got
            = TextWrap::wrapLine(QStringView(text).mid(start), true, tenEach(), rules);
        const bool last = line + 1 == index.knownLines();
        if (last && !index.isKnown(table.size()))
            break;
        if (got.last != last || (!last && start + got.next != index.start(line + 1))) {
            qWarning("line %d from %lld", line, qlonglong(start));
            return false;
        }
    }
    return true;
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
    void largeEditsWrapLikeAFreshIndex_data();
    void largeEditsWrapLikeAFreshIndex();
    void endFoundFromNearItJoinsTheTop_data();
    void endFoundFromNearItJoinsTheTop();
    void singleHugeLineIsBounded();
    void farPositionIsFoundFromNearIt();
    void editRewrapsABoundedStretch_data();
    void editRewrapsABoundedStretch();
    void endWrappedToOnlyWithinReach_data();
    void endWrappedToOnlyWithinReach();
    void breaksAsUnicodesRules_data();
    void breaksAsUnicodesRules();
    void widthsAreMeasuredOnce_data();
    void widthsAreMeasuredOnce();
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
    index.reset(&table, tenEach(), {.width = 50});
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
    int tailsSeen = 0;
    const QString alphabet = u"aaaa  bb\r\n\r\u2028\u4e00\u0301\U0001F600"_qs;
    for (int round = 0; round < 30; ++round) {
        QString text;
        for (int i = int(random.bounded(3000)); i > 0; --i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        PieceTable table(text);
        WrapIndex index;
        const qreal width = 30 + random.bounded(60);
        // Far ahead: more than 600 code units past the lines found, within 100 of the end,
        // found from near the end at once.
        TextWrap::Rules rules {width, 16, 600, 100, 0};
        rules.editLines = 4 + int(random.bounded(40)); // often too few to line up
        index.reset(&table, tenEach(), rules);
        for (int step = 0; step < 60; ++step) {
            if (random.bounded(3) == 0)
                index.wrapLines(index.knownLines() + int(random.bounded(200)));
            if (random.bounded(3) == 0)
                index.lineAt(table.size() - random.bounded(qMin(qsizetype(50), table.size() + 1)));
            if (const qsizetype far = random.bounded(table.size() + 1);
                random.bounded(5) == 0 && far - index.frontier() > 600)
                index.lineAt(far); // far ahead, not near the end
            if (random.bounded(8) == 0)
                index.wrapFor(1000);
            if (random.bounded(10) == 0)
                index.joinTail();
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
            tailsSeen += index.firstEndLine() >= 0;
            const WrapIndex before = index;
            const PieceTable::Change change = table.replace(from, length, insert);
            const int unchanged = index.edited(change);
            // From the line it says on, the lines are those from before, moved by the edit.
            if (index.knownLines() == before.knownLines()) {
                const qsizetype delta = change.inserted - change.removed;
                for (int line = unchanged; line < index.knownLines(); ++line) {
                    if (!before.isGap(line))
                        QCOMPARE(index.start(line), before.start(line) + delta);
                }
            }

            PieceTable fresh(table.text());
            WrapIndex expected;
            expected.reset(&fresh, tenEach(), rules);
            WrapIndex wrapped = index; // wrapped to the end, this one goes on as it is
            const QStringList got = linesOf(wrapped);
            const QStringList want = linesOf(expected);
            if (got != want || !endLinesAreTrue(index, table, rules)) {
                qWarning("round %d step %d: edit at %d", round, step, from);
                QVERIFY(endLinesAreTrue(index, table, rules));
                QCOMPARE(got, want);
            }
        }
    }
    QVERIFY(tailsSeen > 100); // many edits met lines found from near the end
}

void tst_WrapIndex::largeEditsWrapLikeAFreshIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted"); // code units of other words
    QTest::addColumn<int>("wrapped"); // lines wrapped before the edit, -1 for all

    // About 8000 lines of up to five characters: blocks of lines, many of them.
    QTest::newRow("paste at the top") << 0 << 0 << 20000 << -1;
    QTest::newRow("paste in the middle") << 15003 << 0 << 20000 << -1;
    QTest::newRow("paste at the top, the top wrapped only") << 0 << 0 << 20000 << 3000;
    QTest::newRow("paste over a large selection") << 1000 << 15000 << 20000 << -1;
    QTest::newRow("cut across many blocks") << 100 << 25000 << 0 << -1;
    QTest::newRow("cut from inside one block to inside another") << 5000 << 12000 << 0 << -1;
    QTest::newRow("cut, the top wrapped only") << 100 << 25000 << 0 << 3000;
}

void tst_WrapIndex::largeEditsWrapLikeAFreshIndex()
{
    // A paste or cut of thousands of lines: the index changes in bulk and must still hold
    // the lines of a fresh one.
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(int, inserted);
    QFETCH(int, wrapped);
    QRandomGenerator random(7);
    const auto words = [&random](int length, char16_t first) {
        QString out;
        while (out.size() < length) {
            for (int i = 1 + int(random.bounded(5)); i > 0; --i)
                out += QChar(char16_t(first + random.bounded(3)));
            out += random.bounded(40) == 0 ? u'\n' : u' ';
        }
        out.truncate(length);
        return out;
    };
    PieceTable table(words(30000, u'a'));
    const TextWrap::Rules rules {.width = 50};
    WrapIndex index;
    index.reset(&table, tenEach(), rules);
    if (wrapped < 0)
        index.wrapAll();
    else
        index.wrapLines(wrapped);
    QVERIFY(index.knownLines() > 2 * 2048 || wrapped >= 0);
    const WrapIndex before = index;
    const PieceTable::Change change = table.replace(from, removed, words(inserted, u'x'));
    const int unchanged = index.edited(change);
    if (index.knownLines() == before.knownLines()) {
        for (int line = unchanged; line < index.knownLines(); ++line)
            QCOMPARE(index.start(line), before.start(line) + change.inserted - change.removed);
    }
    PieceTable fresh(table.text());
    WrapIndex expected;
    expected.reset(&fresh, tenEach(), rules);
    QCOMPARE(linesOf(index), linesOf(expected));
}

void tst_WrapIndex::endFoundFromNearItJoinsTheTop_data()
{
    QTest::addColumn<QString>("unit"); // repeated to 30 000 code units, one line
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("linesUp"); // the end's lines line up with those from the top

    QTest::newRow("after a line break") << u"abc defg hi\r\n"_qs << 73 << true;
    QTest::newRow("words of many lengths")
        << u"a bb ccc dddd eeeee ffffff ggggggg "_qs << 73 << true;
    QTest::newRow("marks and pairs") << u"e\u0301\u0301 \U0001F600x \u4e00\u4e01 "_qs << 73 << true;
    // Two words a line from an odd word on: never in step with the lines from the top.
    QTest::newRow("one word repeated, out of step") << u"abcd "_qs << 105 << false;
    QTest::newRow("no break opportunity, out of step") << u"abcdefghijklmnopq"_qs << 73 << false;
}

void tst_WrapIndex::endFoundFromNearItJoinsTheTop()
{
    QFETCH(QString, unit);
    QFETCH(int, width);
    QFETCH(bool, linesUp);
    QString text;
    while (text.size() < 30000)
        text += unit;
    PieceTable table(text);
    const TextWrap::Rules rules {
        .width = qreal(width), .farAhead = 5000, .nearEnd = 1000, .aheadNs = 0};
    WrapIndex index;
    index.reset(&table, tenEach(), rules);
    index.wrapLines(10);
    const int numbering = index.numbering();
    // The end: found from near it, numbered after an estimate of the lines above.
    const int last = index.lineAt(text.size());
    QVERIFY(index.firstEndLine() > 10);
    QVERIFY(!index.isComplete());
    QCOMPARE(last, index.knownLines() - 1);
    QCOMPARE(index.estimatedLines(), index.knownLines());
    QVERIFY(index.start(last) > text.size() - 100);
    QVERIFY(index.isGap(index.firstEndLine() - 1));
    QVERIFY(!index.isGap(index.firstEndLine()));
    QVERIFY(index.isKnown(text.size() - 500) && !index.isKnown(text.size() / 2));
    QVERIFY(endLinesAreTrue(index, table, rules));
    // A line near the end is not wrapped to from the top.
    const qsizetype shown = index.start(index.knownLines() - 3);
    index.wrapLines(index.knownLines() + 1);
    QVERIFY(!index.isComplete());
    // Joined: the lines are those of a fresh wrap, their numbers changed.
    while (!index.wrapFor(1000000)) { }
    QVERIFY(index.numbering() != numbering);
    QCOMPARE(index.firstEndLine(), -1);
    PieceTable fresh(text);
    WrapIndex expected;
    expected.reset(&fresh, tenEach(), rules);
    QCOMPARE(linesOf(index), linesOf(expected));
    // Where they lined up, a line shown at the end is still one that starts there; else the
    // lines from the top are the true ones.
    const bool same = index.start(index.lineAt(shown)) == shown;
    QCOMPARE(same, linesUp);
}

void tst_WrapIndex::singleHugeLineIsBounded()
{
    // Characters that take no room still end a visual line at the bound.
    const QString marks(10000, QChar(0x0301));
    const QStringList lines = wrapped(u"a"_qs + marks, 50, 100);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.first(), u"0-100"_qs);
}

void tst_WrapIndex::farPositionIsFoundFromNearIt()
{
    // A position far ahead in the middle (the caret after a large paste): its lines are found
    // from a little before it and only as far as asked for, numbered after an estimate, and
    // joined by the wrap from the top.
    QString text;
    while (text.size() < 60000)
        text += u"a bb ccc dddd eeeee "_qs;
    PieceTable table(text);
    const TextWrap::Rules rules {.width = 73, .farAhead = 5000, .nearEnd = 1000, .aheadNs = 0};
    WrapIndex index;
    index.reset(&table, tenEach(), rules);
    index.wrapLines(10);
    const qsizetype middle = text.size() / 2;
    const int line = index.lineAt(middle);
    QVERIFY(line > 10 && line >= index.firstEndLine());
    QVERIFY(index.start(line) <= middle && middle < index.start(line + 1));
    QVERIFY(index.isKnown(middle) && !index.isKnown(text.size() - 10));
    QVERIFY(index.estimatedLines() > index.knownLines()); // more lines after them
    QVERIFY(endLinesAreTrue(index, table, rules));
    // Asked for further down, they go on; a line near the end is found from near it instead.
    const int known = index.knownLines();
    index.wrapLines(known + 50);
    QCOMPARE(index.knownLines(), known + 50);
    QVERIFY(endLinesAreTrue(index, table, rules));
    // An edit among them finds its lines again; one past them changes none.
    const PieceTable::Change typed = table.replace(middle, 0, u"xyz "_qs);
    index.edited(typed);
    QVERIFY(endLinesAreTrue(index, table, rules));
    QCOMPARE(index.edited(table.replace(table.size() - 5, 0, u"q"_qs)), index.knownLines());
    const int end = index.lineAt(table.size());
    QCOMPARE(end, index.knownLines() - 1);
    QVERIFY(index.isKnown(table.size() - 10) && !index.isKnown(middle));
    while (!index.wrapFor(1000000)) { }
    PieceTable fresh(table.text());
    WrapIndex expected;
    expected.reset(&fresh, tenEach(), rules);
    QCOMPARE(linesOf(index), linesOf(expected));
}

void tst_WrapIndex::editRewrapsABoundedStretch_data()
{
    QTest::addColumn<QString>("unit"); // repeated to one paragraph
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("at"); // where in the text, 0 to 1
    QTest::addColumn<bool>("idle"); // only part of it wrapped, by idle slices, before

    // Of one width and no break opportunity (digits), all break opportunities of one width
    // (ideographs): every line after an edit moves, and never lines up again. Words do.
    const struct
    {
        const char *name;
        QString unit;
        QString typed;
    } texts[] = {{"digits", u"0123456789"_qs, u"7"_qs},
                 {"CJK", u"\u65e5\u672c\u8a9e\u4e00"_qs, u"\u8a9e"_qs},
                 {"words", u"lorem ipsum dolor sit amet "_qs, u"x"_qs}};
    const struct
    {
        const char *name;
        double at;
    } places[] = {{"start", 0}, {"middle", 0.5}, {"end", 1}};
    for (const auto &text : texts) {
        for (const auto &place : places) {
            for (const bool idle : {false, true}) {
                QTest::addRow("%s, %s%s", text.name, place.name, idle ? ", after idle slices" : "")
                    << text.unit << text.typed << place.at << idle;
            }
        }
    }
}

void tst_WrapIndex::editRewrapsABoundedStretch()
{
    // An edit in a huge paragraph finds at most `editLines` lines again; the lines it keeps
    // and finds are those of a fresh index, and once the idle slices are done all are.
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(double, at);
    QFETCH(bool, idle);
    QString text;
    while (text.size() < 40000)
        text += unit;
    PieceTable table(text);
    TextWrap::Rules rules {.width = 205};
    rules.editLines = 16;
    WrapIndex index;
    index.reset(&table, tenEach(), rules);
    if (idle)
        index.wrapLines(1200); // about half, as slices in idle time leave it
    else
        index.wrapAll();
    // Within what is wrapped: the caret's line is known.
    const qsizetype position = qMin(qsizetype(at * double(text.size())), index.frontier() - 100);
    const auto same = [&](WrapIndex &got) {
        PieceTable fresh(table.text());
        WrapIndex expected;
        expected.reset(&fresh, tenEach(), rules);
        // The lines found so far, each complete, are those of the fresh index.
        for (int line = 0; line + 1 < got.knownLines() && !got.isGap(line); ++line) {
            expected.wrapLines(line + 2);
            if (got.start(line) != expected.start(line)
                || got.start(line + 1) != expected.start(line + 1)) {
                qWarning("line %d", line);
                return false;
            }
        }
        return true;
    };
    for (int key = 0; key < 3; ++key) {
        const int before = index.lineAt(position);
        const int known = index.knownLines();
        index.edited(table.replace(position + key, 0, typed));
        QVERIFY(same(index));
        // Lines found again: those from just before the edit, as many as an edit finds.
        QVERIFY(index.knownLines() <= qMax(known, before + rules.editLines + 3));
        QVERIFY(index.isKnown(position + key + 1));
        index.wrapFor(0); // one idle slice, then the next key
        QVERIFY(same(index));
    }
    while (!index.wrapFor(1000000)) { }
    QVERIFY(same(index));
    PieceTable fresh(table.text());
    WrapIndex expected;
    expected.reset(&fresh, tenEach(), rules);
    QCOMPARE(linesOf(index), linesOf(expected));
}

void tst_WrapIndex::endWrappedToOnlyWithinReach_data()
{
    QTest::addColumn<int>("reach");
    QTest::addColumn<bool>("fromTheTop"); // the end's lines found by wrapping on to them

    QTest::newRow("within reach") << 40000 << true;
    QTest::newRow("beyond reach") << 20000 << false;
}

void tst_WrapIndex::endWrappedToOnlyWithinReach()
{
    // The end of a text far below the lines found (the caret after undoing a replacement of
    // everything): wrapped on to where that may end in time, else found from near it at once,
    // however long the time given.
    QFETCH(int, reach);
    QFETCH(bool, fromTheTop);
    QString text;
    while (text.size() < 30000)
        text += u"a bb ccc dddd "_qs;
    PieceTable table(text);
    const TextWrap::Rules rules {.width = 73,
                                 .farAhead = 5000,
                                 .nearEnd = 1000,
                                 .aheadNs = 60'000'000'000,
                                 .aheadReach = reach};
    WrapIndex index;
    index.reset(&table, tenEach(), rules);
    index.wrapLines(10);
    const int last = index.lineAt(text.size());
    QCOMPARE(last, index.knownLines() - 1);
    QCOMPARE(index.isComplete(), fromTheTop);
    QCOMPARE(index.firstEndLine() > 10, !fromTheTop);
    QCOMPARE(index.isKnown(text.size() / 2), fromTheTop);
}

void tst_WrapIndex::breaksAsUnicodesRules_data()
{
    QTest::addColumn<QList<uint>>("alphabet"); // the characters the texts are made of

    QTest::newRow("ideographs, kana and their punctuation")
        << QList<uint> {0x4e00, 0x9fff, 0x3400, 0x4dbf, 0x6f22, 0x3042, 0x3063, 0x30ab,
                        0x30fc, 0x3001, 0x3002, 0x300c, 0x300d, 0xff01, 0x20,   0x61};
    QTest::newRow("emoji with modifiers, joiners and variation selectors")
        << QList<uint> {0x1f300, 0x1f385, 0x1f3c2, 0x1f3fb, 0x1f3ff, 0x1f44d, 0x1f468, 0x1f469,
                        0x1f600, 0x1f64f, 0x200d,  0xfe0f,  0x1f1ef, 0x1f1f5, 0x2764,  0x20};
    QTest::newRow("ideographs and emoji beside Latin and marks") << QList<uint> {
        0x4e2d, 0x1f600, 0x1f3fd, 0x301, 0x61, 0x2d, 0x28, 0x29, 0x22, 0xa0, 0x2014, 0x30, 0x2e};
}

void tst_WrapIndex::breaksAsUnicodesRules()
{
    // Where a line may break is what Qt's finder of Unicode's line breaks says, at every
    // position past a text of ASCII alone, with the look ahead that wrapping gives it; the
    // way round it between ideographs and between emoji changes nothing.
    QFETCH(QList<uint>, alphabet);
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int i = 0; i < 8; ++i) {
            const char32_t c = alphabet.at(random.bounded(int(alphabet.size())));
            text += QString::fromUcs4(&c, 1);
        }
        for (qsizetype at = 0; at < text.size(); ++at) {
            // Up to a text of ASCII alone the box breaks only after spaces, by its own rule.
            const QStringView head = QStringView(text).first(at + 1);
            if (std::all_of(head.begin(), head.end(), [](QChar c) { return c.unicode() < 128; }))
                continue;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line,
                                       QStringView(text).first(qMin(text.size(), at + 2)));
            finder.setPosition(at);
            const qsizetype expected
                = qMax(qsizetype(0), finder.isAtBoundary() ? at : finder.toPreviousBoundary());
            if (TextWrap::breakOpportunity(text, at) != expected)
                QFAIL(qPrintable(u"%1 at %2"_qs.arg(text).arg(at)));
        }
    }
}

void tst_WrapIndex::widthsAreMeasuredOnce_data()
{
    QTest::addColumn<QString>("text"); // wrapped twice, by two copies of the widths
    QTest::addColumn<int>("measured"); // characters past ASCII asked of the font

    QTest::newRow("ideographs") << u"\u4e00\u4e01\u4e00 \u4e01"_qs.repeated(50) << 2;
    QTest::newRow("emoji") << u"\U0001F600\U0001F44D \U0001F600"_qs.repeated(50) << 2;
    QTest::newRow("emoji with a modifier")
        << u"\U0001F44D\U0001F3FD \U0001F44D"_qs.repeated(50) << 2;
}

void tst_WrapIndex::widthsAreMeasuredOnce()
{
    // Each character's width is asked of the font once, and copies of the widths share what
    // was asked: wrapping a text of emoji costs a lookup a character, as for any other.
    QFETCH(QString, text);
    QFETCH(int, measured);
    QHash<char32_t, int> asked;
    const CharWidths widths(
        [&asked](char32_t c) -> qreal {
            if (c >= 128)
                ++asked[c];
            return 10;
        },
        40);
    PieceTable table(text);
    for (const CharWidths &copy : {widths, widths}) {
        WrapIndex index;
        index.reset(&table, copy, {73});
        index.wrapAll();
        QVERIFY(index.knownLines() > 10);
    }
    QCOMPARE(asked.size(), measured);
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        QCOMPARE(it.value(), 1);
}

QTEST_APPLESS_MAIN(tst_WrapIndex)
#include "tst_wrapindex.moc"
