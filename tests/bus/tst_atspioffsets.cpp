// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Positions counted in characters, as AT-SPI counts them, and in UTF-16 code units, as the
// text box does: on short texts, and on texts of many chunks through their edits.

#include "bus/atspioffsets.h"

#include <QTest>

#include <functional>

namespace {

const QString kEmoji = u"\U0001F600"_qs;

/// What a screen reader counts: the characters before `units` (a pair cut in two counts as
/// after the cut).
qsizetype charactersBefore(const QString &text, qsizetype units)
{
    if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate()
        && text.at(units).isLowSurrogate())
        --units;
    return text.left(units).toUcs4().size();
}

/// A text of `length` code units or so, with an emoji every `every` characters (never, for 0)
/// and one just across the first chunk's end.
QString mixed(qsizetype length, int every)
{
    QString text;
    while (text.size() < length) {
        if (every > 0 && text.size() % every == 0)
            text += kEmoji;
        else
            text += QChar(char16_t(u'a' + text.size() % 26));
    }
    if (text.size() > CharacterIndex::kChunk + 1) {
        text[CharacterIndex::kChunk - 1] = kEmoji.at(0);
        text[CharacterIndex::kChunk] = kEmoji.at(1);
    }
    return text;
}

/// Every position worth asking about: both ends, around each chunk's end, and some between.
QList<qsizetype> probes(qsizetype size)
{
    QList<qsizetype> at {0, 1, 2, size - 2, size - 1, size};
    for (qsizetype c = CharacterIndex::kChunk; c < size; c += CharacterIndex::kChunk)
        at << c - 1 << c << c + 1;
    for (qsizetype p = 0; p < size; p += 997)
        at << p;
    QList<qsizetype> kept;
    for (qsizetype p : at) {
        if (p >= 0 && p <= size)
            kept << p;
    }
    return kept;
}

void checkIndex(const CharacterIndex &index, const PieceTable &table)
{
    const QString text = table.text();
    QCOMPARE(index.units(), text.size());
    QCOMPARE(index.characters(), text.toUcs4().size());
    for (qsizetype units : probes(text.size())) {
        const qsizetype characters = charactersBefore(text, units);
        QCOMPARE(index.toCharacters(table, units), characters);
        const qsizetype back = index.toUnits(table, characters);
        QCOMPARE(text.left(back).toUcs4().size(), characters);
        QVERIFY(back <= units && units - back <= 1);
    }
    QCOMPARE(index.toUnits(table, index.characters() + 5), text.size());
    QCOMPARE(index.toCharacters(table, text.size() + 5), index.characters());
    QCOMPARE(index.toUnits(table, -3), 0);
}

} // namespace

using Step = std::function<PieceTable::Change(PieceTable &)>;
using Edit = QList<Step>;
Q_DECLARE_METATYPE(Edit)

class tst_AtspiOffsets : public QObject
{
    Q_OBJECT
private slots:
    void shortTexts_data();
    void shortTexts();
    void indexOfALongText_data();
    void indexOfALongText();
    void indexFollowsEdits_data();
    void indexFollowsEdits();
};

void tst_AtspiOffsets::shortTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("characters");
    QTest::newRow("empty") << QString() << qsizetype(0);
    QTest::newRow("plain") << u"abc"_qs << qsizetype(3);
    QTest::newRow("an emoji between") << u"a"_qs + kEmoji + u"b"_qs << qsizetype(3);
    QTest::newRow("emoji only") << kEmoji + kEmoji + kEmoji << qsizetype(3);
    QTest::newRow("a lone high surrogate") << QString(u"a\xd83d"_qs) << qsizetype(2);
    QTest::newRow("a lone low surrogate") << QString(u"\xde00"_qs + u"b"_qs) << qsizetype(2);
    QTest::newRow("two highs then a low") << QString(u"\xd83d"_qs + kEmoji) << qsizetype(2);
}

void tst_AtspiOffsets::shortTexts()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, characters);
    QCOMPARE(Characters::count(text), characters);
    for (qsizetype units = 0; units <= text.size(); ++units) {
        const qsizetype before = Characters::before(text, units);
        QCOMPARE(before, charactersBefore(text, units));
        QCOMPARE(text.left(Characters::unitsOf(text, before)).toUcs4().size(), before);
    }
    QCOMPARE(Characters::unitsOf(text, characters + 2), text.size());
    QCOMPARE(Characters::before(text, text.size() + 2), characters);
}

void tst_AtspiOffsets::indexOfALongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("shorter than a chunk") << mixed(300, 7);
    QTest::newRow("no emoji, many chunks") << mixed(5 * CharacterIndex::kChunk + 11, 0);
    QTest::newRow("emoji every 7, many chunks") << mixed(5 * CharacterIndex::kChunk + 11, 7);
    QTest::newRow("emoji only") << kEmoji.repeated(2 * CharacterIndex::kChunk + 3);
}

void tst_AtspiOffsets::indexOfALongText()
{
    QFETCH(QString, text);
    const PieceTable table(text);
    CharacterIndex index;
    index.reset(table);
    checkIndex(index, table);
}

void tst_AtspiOffsets::indexFollowsEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Edit>("edit");
    const QString text = mixed(4 * CharacterIndex::kChunk + 5, 5);
    const qsizetype chunk = CharacterIndex::kChunk;
    const auto replace = [](qsizetype from, qsizetype length, QString with) {
        return Step([=](PieceTable &t) { return t.replace(from, length, with); });
    };
    const Step undo = [](PieceTable &t) { return t.undo(); };
    QTest::newRow("an emoji typed at the start") << text << Edit {replace(0, 0, kEmoji)};
    QTest::newRow("an emoji typed at the end") << text << Edit {replace(text.size(), 0, kEmoji)};
    // The first chunk ends after the pair that its last code unit begins.
    QTest::newRow("an emoji at a chunk's end")
        << text << Edit {replace(chunk + 1, 0, kEmoji + u"x"_qs)};
    QTest::newRow("emoji taken out across chunks")
        << text << Edit {replace(chunk - 7, 2 * chunk + 3, QString())};
    QTest::newRow("a large paste of emoji in the middle")
        << text << Edit {replace(2 * chunk + 1, 10, kEmoji.repeated(3 * chunk))};
    QTest::newRow("everything replaced by a letter")
        << text << Edit {replace(0, text.size(), u"x"_qs), undo};
    QTest::newRow("an empty text gets emoji")
        << QString() << Edit {replace(0, 0, kEmoji.repeated(chunk + 1))};
    QTest::newRow("a large removal, undone")
        << text << Edit {replace(100, 3 * chunk, QString()), undo};
    // The halves of a pair typed one after the other: the text's pieces split the pair.
    QTest::newRow("a pair typed in halves")
        << text
        << Edit {replace(chunk + 101, 0, kEmoji.left(1)), replace(chunk + 102, 0, kEmoji.mid(1)),
                 replace(chunk + 104, 0, u"y"_qs)};
    QTest::newRow("typing at one place, many times")
        << text
        << Edit {replace(chunk + 1, 0, kEmoji), replace(chunk + 3, 0, u"b"_qs),
                 replace(chunk + 4, 0, kEmoji), replace(chunk + 1, 5, QString())};
}

void tst_AtspiOffsets::indexFollowsEdits()
{
    // After each step: the characters the edit took and brought, and the index, as counted
    // anew.
    QFETCH(QString, text);
    QFETCH(Edit, edit);
    PieceTable table(text);
    CharacterIndex index;
    index.reset(table);
    for (const Step &step : edit) {
        const QString was = table.text();
        const PieceTable::Change change = step(table);
        const QString now = table.text();
        const CharacterIndex::Edit told = index.edited(table, change);
        checkIndex(index, table);
        // A half that joins the other half of a pair leaves as many characters as before:
        // its edit is told as it came, the text counted as it now stands.
        if (change.inserted == 1 && now.at(change.position).isSurrogate())
            continue;
        QCOMPARE(told.position, charactersBefore(now, change.position));
        QCOMPARE(told.removed, was.mid(change.position, change.removed).toUcs4().size());
        QCOMPARE(told.inserted, now.mid(change.position, change.inserted).toUcs4().size());
    }
}

QTEST_MAIN(tst_AtspiOffsets)
#include "tst_atspioffsets.moc"
