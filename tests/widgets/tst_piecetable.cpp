// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/linebreaks.h"
#include "widgets/textbox/paragraphdirections.h"
#include "widgets/textbox/piecetable.h"

#include <QRandomGenerator>
#include <QTest>

// Holds the piece table and the line helpers that read it against slower, plainer models: a
// QString edited the same way, a list of past states for undo, and scans that look at one code
// unit after another. Positions and lengths are in UTF-16 code units. Several tests do their
// checks twice and in between replace code units by themselves; the text stays equal while it is
// cut into more pieces, so the second pass meets piece boundaries the first one does not. The
// tests share no tables, and no application object is made.
class tst_PieceTable : public QObject
{
    Q_OBJECT
private slots:
    void uneditedIsTheOriginalItself();
    void editsMatchAPlainString_data();
    void editsMatchAPlainString();
    void randomEditsAndUndoMatchAModel();
    void typingIsOneUndoStep();
    void aChangeCarriesTheStartOfWhatWent();
    void readsAcrossPieces();
    void newLineTakesTheNearestEarlierStyle_data();
    void newLineTakesTheNearestEarlierStyle();
    void paragraphStartAndDirection_data();
    void paragraphStartAndDirection();
    void directionAfterLongRuns_data();
    void directionAfterLongRuns();
    void directionsKeptOverEdits_data();
    void directionsKeptOverEdits();
    void paragraphEndsMatchAModel_data();
    void paragraphEndsMatchAModel();
    void paragraphEndsFromNotedBreaks_data();
    void paragraphEndsFromNotedBreaks();
    void sharedIsTheTextWithoutACopy_data();
    void sharedIsTheTextWithoutACopy();
};

void tst_PieceTable::uneditedIsTheOriginalItself()
{
    const QString original = u"a\r\nb\rc\u2028\0d"_qs;
    PieceTable table(original);
    // Equal pointers mean that text() gives back the same buffer, not an equal copy; constData()
    // is used because it does not detach.
    QVERIFY(table.text().constData() == original.constData());
    // Typed and erased: the pieces are the original again.
    table.replace(3, 0, u"xy"_qs, true);
    // Takes out exactly the two code units just typed, which leaves the original's two halves side
    // by side to be joined again.
    table.replace(3, 2, QString());
    QCOMPARE(table.text(), original);
    QVERIFY(table.text().constData() == original.constData());
    // Undone to the start: the same.
    table.replace(0, 1, u"z"_qs);
    table.undo();
    QVERIFY(table.text().constData() == original.constData());
}

void tst_PieceTable::editsMatchAPlainString_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("expected");

    QTest::newRow("insert at start") << u"abc"_qs << 0 << 0 << u"x"_qs << u"xabc"_qs;
    QTest::newRow("insert at end") << u"abc"_qs << 3 << 0 << u"x"_qs << u"abcx"_qs;
    QTest::newRow("replace middle") << u"abc"_qs << 1 << 1 << u"XY"_qs << u"aXYc"_qs;
    QTest::newRow("remove all") << u"a\r\nb"_qs << 0 << 4 << QString() << u""_qs;
    QTest::newRow("into empty") << u""_qs << 0 << 0 << u"p\r\nq\rr"_qs << u"p\r\nq\rr"_qs;
    // Start 5 becomes 2, the size, and nothing is left to remove: "ab" turns into "ab!".
    QTest::newRow("past the end is clamped") << u"ab"_qs << 5 << 9 << u"!"_qs << u"ab!"_qs;
    QTest::newRow("NUL and lone surrogate kept")
        << u"a\0b"_qs << 1 << 0 << QString(QChar(0xd800)) << u"a"_qs + QChar(0xd800) + u"\0b"_qs;
}

void tst_PieceTable::editsMatchAPlainString()
{
    QFETCH(QString, original);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, insert);
    QFETCH(QString, expected);
    PieceTable table(original);
    table.replace(from, length, insert);
    QCOMPARE(table.text(), expected);
    QCOMPARE(table.size(), expected.size());
    QVERIFY(table.canUndo());
    const PieceTable::Change undone = table.undo();
    QCOMPARE(table.text(), original);
    // An undo describes itself as a change, so what it inserts is what the edit really removed. In
    // the row past the end that is min(9, max(0, 2 - 5)) = 0, not the 9 asked for.
    QCOMPARE(undone.inserted, qMin<qsizetype>(length, qMax(0, int(original.size()) - from)));
    table.redo();
    QCOMPARE(table.text(), expected);
}

namespace {

/// `change` (an undo or a redo) turned `before` into `after`, and carries what it removed.
void expectStep(const PieceTable::Change &change, const QString &before, const QString &after)
{
    // A failed QCOMPARE returns from this helper only; the calling test is marked failed but runs
    // on.
    QCOMPARE(change.removedText, before.mid(change.position, change.removed));
    // Puts the inserted stretch of `after` in place of the removed stretch of `before`; if that
    // gives `after`, the change has left out nothing that differs.
    QCOMPARE(QString(before).replace(change.position, change.removed,
                                     after.mid(change.position, change.inserted)),
             after);
}

} // namespace

void tst_PieceTable::randomEditsAndUndoMatchAModel()
{
    // A fixed seed, so that a failure comes back on the next run.
    QRandomGenerator random(20261222);
    // The emoji is two of the ten code units and they are drawn one by one, so lone halves turn
    // up, as do CRs and LFs that join or part.
    const QString alphabet = u"ab \r\n\u2028\0\u00a0\U0001F600"_qs;
    for (int round = 0; round < 20; ++round) {
        QString original;
        for (int i = int(random.bounded(50)); i > 0; --i)
            original += alphabet.at(random.bounded(int(alphabet.size())));
        PieceTable table(original);
        QList<QString> history {original}; // the model: every state, for undo
        // Index in `history` of the state the table should be in: an undo goes to at - 1, a redo
        // to at + 1.
        int at = 0;
        for (int step = 0; step < 300; ++step) {
            const QString model = history.at(at);
            const int op = int(random.bounded(10));
            if (op < 6) {
                const int from = int(random.bounded(int(model.size()) + 1));
                // bounded() leaves out its upper end, hence the + 1, which lets an edit reach the
                // end of the text. Halving the length keeps the removals smaller.
                const int length = int(random.bounded(int(model.size()) - from + 1)) / 2;
                QString insert;
                for (int i = int(random.bounded(4)); i > 0; --i)
                    insert += alphabet.at(random.bounded(int(alphabet.size())));
                const PieceTable::Change change = table.replace(from, length, insert);
                QCOMPARE(
                    change,
                    (PieceTable::Change {from, length, insert.size(), model.mid(from, length)}));
                // An edit that removes and inserts nothing is no step: the model keeps its
                // history, redo included.
                if (length > 0 || !insert.isEmpty()) {
                    history.resize(at + 1);
                    history.append(QString(model).replace(from, length, insert));
                    ++at;
                    // The oldest steps go once the history is deeper than kept.
                    while (history.size() > PieceTable::kUndoDepth + 1) {
                        // There is one more state than steps, so kUndoDepth + 1 are kept; the
                        // index moves down with the states.
                        history.removeFirst();
                        --at;
                    }
                }
            } else if (op < 8) {
                QCOMPARE(table.canUndo(), at > 0);
                if (at > 0) {
                    expectStep(table.undo(), model, history.at(at - 1));
                    --at;
                }
            } else {
                QCOMPARE(table.canRedo(), at + 1 < history.size());
                if (at + 1 < history.size()) {
                    expectStep(table.redo(), model, history.at(at + 1));
                    ++at;
                }
            }
            const QString expected = history.at(at);
            QCOMPARE(table.text(), expected);
            QCOMPARE(table.size(), expected.size());
            const int from = int(random.bounded(int(expected.size()) + 1));
            // The length may run past the end, where mid() has to stop as QString's does.
            const int length = int(random.bounded(8));
            QCOMPARE(table.mid(from, length), expected.mid(from, length));
        }
    }
}

void tst_PieceTable::typingIsOneUndoStep()
{
    PieceTable table(u"ab"_qs);
    for (int i = 0; i < 5; ++i)
        table.replace(2 + i, 0, u"x"_qs, true);
    QCOMPARE(table.text(), u"abxxxxx"_qs);
    // Five calls, one step: the undo takes away 5 code units at 2 and puts back none.
    QCOMPARE(table.undo(), (PieceTable::Change {2, 5, 0, u"xxxxx"_qs}));
    QCOMPARE(table.text(), u"ab"_qs);
    QVERIFY(!table.canUndo());
    // A jump elsewhere starts a new step.
    table.replace(2, 0, u"x"_qs, true);
    // This makes "yabx". The undo takes only the y, since 0 is not where the last typing ended.
    table.replace(0, 0, u"y"_qs, true);
    table.undo();
    QCOMPARE(table.text(), u"abx"_qs);
}

void tst_PieceTable::aChangeCarriesTheStartOfWhatWent()
{
    // All of a text larger than the bound replaced: the change, its undo and its redo each
    // carry the first kCarriedText code units of what they removed, and the true lengths.
    const qsizetype big = PieceTable::kCarriedText + 5;
    QString original(big, u'a');
    original[0] = u'A';
    PieceTable table(original);
    // One longer than the original, so that swapped lengths show.
    const QString pasted = QString(big + 1, u'b');
    const PieceTable::Change change = table.replace(0, big, pasted);
    QCOMPARE(change.removed, big);
    QCOMPARE(change.removedText, original.first(PieceTable::kCarriedText));
    const PieceTable::Change undone = table.undo();
    QCOMPARE((std::pair {undone.removed, undone.inserted}), (std::pair {big + 1, big}));
    QCOMPARE(undone.removedText, pasted.first(PieceTable::kCarriedText));
    QCOMPARE(table.redo().removedText, original.first(PieceTable::kCarriedText));
    // Where nobody reads them, none: the same lengths, no copy.
    table.setCarriedText(0);
    // The step undone here was made before the bound became 0, so the bound counts when a change
    // is handed out, not when the step is recorded.
    const PieceTable::Change bare = table.undo();
    QCOMPARE((std::pair {bare.removed, bare.inserted}), (std::pair {big + 1, big}));
    QVERIFY(bare.removedText.isEmpty());
    QVERIFY(table.replace(0, 10, u"c"_qs).removedText.isEmpty());
    QCOMPARE(table.text(), u"c"_qs + original.mid(10));
}

void tst_PieceTable::readsAcrossPieces()
{
    PieceTable table(u"hello world"_qs);
    // Leaves three pieces: "hello", the CR LF, and "world" from 7. A run ends with its piece, so
    // from 6 there is just the LF, and before 9 the two letters from 7.
    table.replace(5, 1, u"\r\n"_qs);
    QCOMPARE(table.runFrom(0), u"hello");
    QCOMPARE(table.runFrom(6), u"\n");
    QCOMPARE(table.runBefore(9), u"wo");
    QCOMPARE(table.at(5), QChar(u'\r'));
    QCOMPARE(table.at(table.size()), QChar());
    QVERIFY(table.runFrom(table.size()).isEmpty());
}

void tst_PieceTable::newLineTakesTheNearestEarlierStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("newLine");

    QTest::newRow("no break yet: LF") << u"ab"_qs << 1 << u"\n"_qs;
    QTest::newRow("empty") << u""_qs << 0 << u"\n"_qs;
    QTest::newRow("CR LF before") << u"a\r\nb"_qs << 4 << u"\r\n"_qs;
    QTest::newRow("lone CR before") << u"a\rb"_qs << 3 << u"\r"_qs;
    QTest::newRow("mixed: the last one before") << u"a\r\nb\rc"_qs << 6 << u"\r"_qs;
    QTest::newRow("mixed: CR LF nearer") << u"a\rb\r\nc"_qs << 6 << u"\r\n"_qs;
    QTest::newRow("none before: the first after") << u"a\rb\r\nc"_qs << 0 << u"\r"_qs;
    QTest::newRow("none before: CR LF after") << u"ab\r\nc"_qs << 1 << u"\r\n"_qs;
    QTest::newRow("separators are no style") << u"a\r\nb\u2028c\u2029"_qs << 7 << u"\r\n"_qs;
    QTest::newRow("right after a CR LF") << u"a\r\n"_qs << 3 << u"\r\n"_qs;
    // At 3, right before the LF, the nearest earlier style is a lone CR. Put there it would make
    // one CR LF with that LF and no new line, so CR LF is expected.
    QTest::newRow("a lone CR before an LF would join it") << u"a\rb\nc"_qs << 3 << u"\r\n"_qs;
}

void tst_PieceTable::newLineTakesTheNearestEarlierStyle()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, newLine);
    PieceTable table(text);
    QCOMPARE(TextLines::newLineAt(table, position), newLine);
    // The same across pieces.
    if (position > 0) {
        // The code unit before the position is replaced by itself, so a piece ends exactly where
        // the search begins.
        table.replace(position - 1, 1, text.mid(position - 1, 1));
        QCOMPARE(TextLines::newLineAt(table, position), newLine);
    }
}

void tst_PieceTable::paragraphStartAndDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // `floor` is the lowest position the search for the start may reach; `strong` is where the
    // first character that decides the direction stands, or -1.
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("rightToLeft"); // the paragraph from `start`, up to 20 code units
    QTest::addColumn<int>("strong");

    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd"_qs;
    QTest::newRow("one line, Latin") << u"abc def"_qs << 5 << 0 << 0 << false << 0;
    QTest::newRow("Hebrew first, Latin after")
        << hebrew + u" and more"_qs << 7 << 0 << 0 << true << 0;
    QTest::newRow("after CR LF") << u"abc\r\n  "_qs + hebrew << 7 << 0 << 5 << true << 7;
    QTest::newRow("after U+2029") << hebrew + u"\u2029x"_qs << 6 << 0 << 5 << false << 5;
    QTest::newRow("digits and marks are not strong")
        << u"12 ,.\u0301 "_qs + hebrew << 2 << 0 << 0 << true << 7;
    QTest::newRow("no strong character before the break")
        << u"12 34\nabc"_qs << 3 << 0 << 0 << false << -1;
    QTest::newRow("none within the limit")
        << u"                         abc"_qs << 3 << 0 << 0 << false << -1;
    // The paragraph begins at 2, but the search stops at 3 and gives that back as the start.
    QTest::newRow("a break before the floor is not seen")
        << u"a\nbcdef"_qs + hebrew << 5 << 3 << 3 << false << 3;
    QTest::newRow("Arabic letter, after a surrogate pair")
        << u"\U0001F600\u0645\u0631"_qs << 1 << 0 << 0 << true << 2;
}

void tst_PieceTable::paragraphStartAndDirection()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, floor);
    QFETCH(int, start);
    QFETCH(bool, rightToLeft);
    QFETCH(int, strong);
    PieceTable table(text);
    // In pieces too: every other code unit typed again.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(TextLines::paragraphStart(table, position, floor), start);
        // Neither a position nor the -1 for none, so a result that was never written fails.
        qsizetype found = -2;
        QCOMPARE(TextLines::readsRightToLeft(table, start, start + 20, &found), rightToLeft);
        QCOMPARE(found, strong);
        // Parts surrogate pairs too: of the emoji at 0 and 1, the first half is replaced and the
        // second stays in the original.
        for (qsizetype i = 0; i < table.size(); i += 2)
            table.replace(i, 1, text.mid(i, 1));
    }
}

void tst_PieceTable::directionAfterLongRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("strong");

    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd"_qs;
    const QString digits = QString(1000, u'7');
    QTest::newRow("Hebrew after many digits") << digits + hebrew << true << 1000;
    QTest::newRow("a Latin letter after many digits") << digits + u"a"_qs << false << 1000;
    QTest::newRow("a capital at a block's edge") << QString(513, u'.') + u"Z"_qs << false << 513;
    QTest::newRow("a letter past ASCII") << QString(256, u'5') + u"\u00e9"_qs << false << 256;
    QTest::newRow("a break among the digits ends the look")
        << QString(700, u'1') + u"\n"_qs + hebrew << false << -1;
    QTest::newRow("a CR right after a block")
        << QString(256, u'1') + u"\r"_qs + hebrew << false << -1;
    QTest::newRow("Arabic after many emoji")
        << QString(u"\U0001F600"_qs).repeated(600) + u"\u0645"_qs << true << 1200;
    // The letter is itself a pair, at 1202, and its direction is known only from both halves
    // together.
    QTest::newRow("an Adlam letter after many emoji")
        << QString(u"\U0001F600"_qs).repeated(600) + u"  \U0001E900"_qs << true << 1202;
    // The unpaired half at 600 must not swallow the Hebrew letter at 601 as its partner.
    QTest::newRow("a lone half among emoji, then Hebrew")
        << QString(u"\U0001F600"_qs).repeated(300) + QChar(0xd83d) + hebrew << true << 601;
    QTest::newRow("nothing strong at all") << QString(5000, u'9') << false << -1;
}

void tst_PieceTable::directionAfterLongRuns()
{
    // A paragraph's direction is looked for across runs of any length of characters that do
    // not decide it, in one piece or in many.
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QFETCH(int, strong);
    PieceTable table(text);
    for (int round = 0; round < 2; ++round) {
        qsizetype found = -2;
        QCOMPARE(TextLines::readsRightToLeft(table, 0, table.size(), &found), rightToLeft);
        QCOMPARE(found, strong);
        // Replaces at 1, 301, 601 and so on, odd places, which in a run of emoji from 0 are the
        // second halves of pairs.
        for (qsizetype i = 1; i < table.size(); i += 300)
            table.replace(i, 1, text.mid(i, 1));
    }
}

void tst_PieceTable::directionsKeptOverEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("turns"); // a paragraph asked for before reads the other way after

    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd"_qs;
    const QString arabic = u"\u0645\u0631"_qs;
    QTest::newRow("a Latin letter typed before the Hebrew")
        << u"123 "_qs + hebrew << 0 << 0 << u"a"_qs << true;
    QTest::newRow("the first strong character erased")
        << u"x "_qs + hebrew << 0 << 1 << QString() << true;
    QTest::newRow("the first strong character replaced")
        << hebrew + u" abc"_qs << 0 << 1 << u"b"_qs << true;
    QTest::newRow("Hebrew typed among digits before Latin")
        << u"12 abc"_qs << 1 << 0 << hebrew << true;
    QTest::newRow("Arabic typed into digits alone") << u"0123456789"_qs << 5 << 0 << arabic << true;
    QTest::newRow("digits typed into digits alone")
        << u"0123456789"_qs << 5 << 0 << u"77"_qs << false;
    QTest::newRow("typed after the first strong character")
        << u"abc "_qs + hebrew << 5 << 0 << hebrew << false;
    // The "12" loses its direction to the break: alone it has no strong character and reads left
    // to right. The Hebrew paragraph after it does not turn.
    QTest::newRow("a break typed before the first strong character")
        << u"12 "_qs + hebrew << 2 << 0 << u"\n"_qs << true;
    QTest::newRow("a break erased, joining digits to Hebrew")
        << u"12\n"_qs + hebrew << 2 << 1 << QString() << true;
    QTest::newRow("an edit in the paragraph before")
        << u"abc\n12 "_qs + hebrew << 0 << 0 << u"xx"_qs << false;
    QTest::newRow("Hebrew typed at the break before a paragraph")
        << u"abc\n"_qs + hebrew << 3 << 0 << hebrew << false;
    QTest::newRow("across a break, Hebrew after")
        << u"ab\ncd\n"_qs + hebrew << 1 << 5 << QString() << true;
    // The ten digits before the new break read right to left because of the Hebrew at 50, and now
    // stand alone.
    QTest::newRow("digits past the first look, then Hebrew")
        << QString(50, u'5') + hebrew << 10 << 0 << u"\n"_qs << true;
}

void tst_PieceTable::directionsKeptOverEdits()
{
    // The directions kept over an edit are those of the edited text read afresh, at every
    // position, and the edit tells when one that was asked for turned.
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(bool, turns);
    PieceTable table(text);
    ParagraphDirections kept;
    for (qsizetype at = 0; at <= table.size(); ++at)
        kept.isRightToLeft(table, at); // every position asked for, as lines laid out ask
    const PieceTable::Change change = table.replace(from, removed, inserted);
    // edited() takes the table as it is after the edit, together with the change. It has to run
    // before `kept` is asked again, or directions kept for the old positions would be read against
    // the new text.
    QCOMPARE(kept.edited(table, change), turns);
    ParagraphDirections fresh;
    for (qsizetype at = 0; at <= table.size(); ++at) {
        if (kept.isRightToLeft(table, at) != fresh.isRightToLeft(table, at))
            QFAIL(qPrintable(u"at %1"_qs.arg(at)));
    }
}

void tst_PieceTable::paragraphEndsMatchAModel_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("every break") << u"a\nb\r\nc\rd\u2028e\u2029f"_qs;
    // Six breaks in eight code units: CR LF, CR, CR LF, LF, U+2029, CR.
    QTest::newRow("breaks side by side") << u"\r\n\r\r\n\n\u2029\r"_qs;
    QTest::newRow("no break") << QString(1000, u'x');
    // The scan looks at blocks of code units: breaks at a block's edges and far from them.
    QString edges(1100, u'y');
    for (const int at : {0, 255, 256, 511, 512, 700, 1099})
        edges[at] = u'\n';
    edges.replace(600, 2, u"\r\n"_qs);
    QTest::newRow("long lines") << edges;
    QTest::newRow("CR LF at a block's edge")
        << QString(255, u'z') + u"\r\n"_qs + QString(300, u'z');
}

void tst_PieceTable::paragraphEndsMatchAModel()
{
    QFETCH(QString, text);
    const auto breakAt = [&text](qsizetype i) { return TextLines::isBreak(text[i]); };
    PieceTable table(text);
    // In one piece, then in pieces of one and two code units, which split CR LFs.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype position = 0; position <= text.size(); ++position) {
            // The model goes back to just after the nearest break, then on past the next one. In
            // "a\nb\r\nc", position 2 gives 2 to 5. Position 4, between CR and LF, gives 4 to 5,
            // as the CR before it already counts as a break.
            qsizetype start = position;
            while (start > 0 && !breakAt(start - 1))
                --start;
            qsizetype end = position;
            while (end < text.size() && !breakAt(end))
                ++end;
            if (end < text.size())
                end += text.mid(end, 2) == u"\r\n"_qs ? 2 : 1;
            QCOMPARE(TextLines::paragraphStart(table, position, 0), start);
            QCOMPARE(TextLines::paragraphEnd(table, position), end);
        }
        for (qsizetype i = 1; i < table.size(); i += 3)
            table.replace(i, 1, text.mid(i, 1));
    }
}

namespace {

/// The paragraph around `position` in `text`, found by looking at every code unit.
std::pair<qsizetype, qsizetype> paragraphIn(const QString &text, qsizetype position)
{
    qsizetype start = position;
    while (start > 0 && !TextLines::isBreak(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && !TextLines::isBreak(text[end]))
        ++end;
    // The end includes the break, two code units for CR LF; in a last paragraph without a break it
    // is the size of the text.
    if (end < text.size())
        end += text.mid(end, 2) == u"\r\n"_qs ? 2 : 1;
    return {start, end};
}

} // namespace

void tst_PieceTable::paragraphEndsFromNotedBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("breaks"); // where an LF goes in the text

    const qsizetype chunk = PieceTable::kBreakChunk;
    QTest::newRow("no break at all") << QString(5 * chunk + 7, u'x') << QList<int> {};
    // The last code unit of chunk 0 and the first of chunks 0, 1 and 3; chunk 2 has no break.
    QTest::newRow("at the chunks' edges")
        << QString(5 * chunk, u'x') << QList<int> {0, int(chunk) - 1, int(chunk), 3 * int(chunk)};
    // Breaks in chunks 1 and 5, so three whole chunks without one lie between them, to be passed
    // forwards and backwards.
    QTest::newRow("one far from the rest")
        << QString(6 * chunk, u'x') << QList<int> {int(chunk) + 5, 5 * int(chunk) + 1};
}

void tst_PieceTable::paragraphEndsFromNotedBreaks()
{
    // A stretch noted as holding no break is passed without reading it: what is typed later
    // into the text's strings, or pasted, or undone, never makes a note wrong.
    QFETCH(QString, text);
    QFETCH(QList<int>, breaks);
    for (const int at : breaks)
        text[at] = u'\n';
    PieceTable table(text);
    // Holds the table by reference, so each call looks at the text as it stands then. A QFAIL in
    // it leaves the lambda, not the test.
    const auto check = [&table](const char *state) {
        const QString now = table.text();
        // paragraphIn() walks through the whole paragraph for one position, which would make a
        // check of every position slow. The step is 61, or 1 from a position that falls within a
        // few code units of a multiple of 4096.
        for (qsizetype position = 0; position <= now.size();
             position += position % 4096 < 3 || position % 4096 > 4093 ? 1 : 61) {
            const auto [start, end] = paragraphIn(now, position);
            if (TextLines::paragraphStart(table, position, 0) != start
                || TextLines::paragraphEnd(table, position) != end)
                QFAIL(qPrintable(u"%1, at %2"_qs.arg(QLatin1StringView(state)).arg(position)));
        }
    };
    check("looked for once");
    check("looked for again");
    QVERIFY(!table.breaksNoted());
    while (!table.noteBreaks(0)) { }
    QVERIFY(table.breaksNoted());
    check("noted");
    // Typed a code unit at a time, past a chunk of what was typed; a break among it.
    const qsizetype middle = table.size() / 2;
    for (int i = 0; i < PieceTable::kBreakChunk + 10; ++i)
        table.replace(middle + i, 0, i == 3000 ? u"\r"_qs : u"y"_qs, true);
    check("typed");
    QVERIFY(!table.breaksNoted());
    while (!table.noteBreaks(0)) { }
    // Goes in where everything has been noted; in the first row no break was near, so a note left
    // as it was would now be wrong.
    table.replace(10, 0, u"\n"_qs);
    check("typed, noted, and a break typed after the note");
    const QString pasted = QString(3 * PieceTable::kBreakChunk, u'p') + u"\r\n"_qs;
    // Removes two chunks and puts in three with a CR LF at the end, so what follows moves by one
    // chunk and 2 code units.
    table.replace(5, 2 * PieceTable::kBreakChunk, pasted);
    check("pasted");
    while (!table.noteBreaks(0)) { }
    check("pasted and noted");
    // The notes now describe the pasted text; after the steps back they have to fit the original
    // again.
    while (table.canUndo())
        table.undo();
    check("undone");
    QCOMPARE(table.text(), text);
}

// The table then holds the original up to 50 000, the paste up to 150 000, the original again up
// to 250 000, 5 typed code units, and the last 50 000 of the original. By these rows a stretch of
// 50 000 is copied and one of 70 000 shared.
void tst_PieceTable::sharedIsTheTextWithoutACopy_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("shares"); // which strings the text shares, slice by slice

    // Over an original of 200 000 code units with 100 000 pasted at 50 000 and "typed" at
    // 250 000: 0 the original, 1 the paste, -1 a copy.
    QTest::newRow("nothing") << 0 << 0 << QList<int> {};
    QTest::newRow("within the original") << 60 << 40000 << QList<int> {-1};
    QTest::newRow("a large stretch of the original") << 150000 << 90000 << QList<int> {0};
    QTest::newRow("all of the paste") << 50000 << 100000 << QList<int> {1};
    QTest::newRow("across the paste") << 40000 << 180000 << QList<int> {-1, 1, 0};
    QTest::newRow("the typed text and around it") << 160000 << 140005 << QList<int> {0, -1, -1};
    QTest::newRow("everything") << 0 << 300005 << QList<int> {-1, 1, 0, -1, -1};
}

void tst_PieceTable::sharedIsTheTextWithoutACopy()
{
    // A copy of a huge selection shares the strings under it: the text box's own, and a
    // paste's as it came; only short stretches and what was typed are copied.
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QList<int>, shares);
    QString original(200000, u'o');
    // Letters that vary with the place, so that a slice taken from the wrong offset can show as
    // unequal.
    for (qsizetype i = 0; i < original.size(); i += 97)
        original[i] = QChar(u'a' + int(i % 26));
    // 33 333 times 3 code units and the q make 100 000.
    const QString paste = QString(u"\U0001F600p"_qs).repeated(100000 / 3) + u"q"_qs;
    QCOMPARE(paste.size(), 100000);
    PieceTable table(original);
    // Whole and unedited, it is the very string.
    QCOMPARE(table.shared(0, table.size()).toString().constData(), original.constData());
    QCOMPARE(table.mid(0, table.size()).constData(), original.constData());
    table.replace(50000, 0, paste);
    table.replace(250000, 0, u"typed"_qs, true);
    const SharedText shared = table.shared(from, length);
    QCOMPARE(shared.size(), qMin(length, int(table.size()) - from));
    QCOMPARE(shared.toString(), table.mid(from, length));
    QList<int> found;
    for (qsizetype at = 0; at < shared.size();) {
        const QStringView run = shared.runFrom(at);
        const auto in = [&run](const QString &string) {
            // Told by address: the run shares a string when it starts inside that string's buffer.
            // Calling data() through a const reference does not detach it.
            return run.data() >= string.data() && run.data() < string.data() + string.size();
        };
        found << (in(original) ? 0 : in(paste) ? 1 : -1);
        at += run.size();
    }
    QCOMPARE(found, shares);
    // A whole paste is that string itself as one string too.
    QCOMPARE(table.mid(50000, 100000).constData(), paste.constData());
}

QTEST_APPLESS_MAIN(tst_PieceTable)
#include "tst_piecetable.moc"
