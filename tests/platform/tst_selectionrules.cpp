// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/x11/selectionrules.h"

#include <QTest>

using namespace SelectionRules;

// Checks the rules by which a selection owner answers other X11 programs: which conversion a
// target gets, which MULTIPLE lists are accepted, when a transfer may start, how large a piece is
// and where it may end, and how UTF-8 becomes Latin-1. Tests with a `_data` partner run once for
// each row it adds, fetching the columns by name; a plain test runs once. The rules are called as
// plain functions with literal input, so no X server is involved and no state passes between
// tests. Conversion is declared a metatype because a column carries it.
Q_DECLARE_METATYPE(SelectionRules::Conversion)

class tst_SelectionRules : public QObject
{
    Q_OBJECT
private slots:
    void targetsAreAnswered_data();
    void targetsAreAnswered();
    void targetsListTheBestTextFirst();
    void multipleRequestIsRead_data();
    void multipleRequestIsRead();
    void transfersAreCapped_data();
    void transfersAreCapped();
    void clientIsTheWindowsIdRange();
    void pieceFitsTheServer_data();
    void pieceFitsTheServer();
    void piecesEndBetweenCharacters_data();
    void piecesEndBetweenCharacters();
    void latin1ReplacesWhatItLacks_data();
    void latin1ReplacesWhatItLacks();
};

void tst_SelectionRules::targetsAreAnswered_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<Conversion>("conversion");

    QTest::newRow("TARGETS") << QByteArray("TARGETS") << Conversion::Targets;
    QTest::newRow("TIMESTAMP") << QByteArray("TIMESTAMP") << Conversion::Timestamp;
    QTest::newRow("MULTIPLE") << QByteArray("MULTIPLE") << Conversion::Multiple;
    QTest::newRow("UTF8_STRING") << QByteArray("UTF8_STRING") << Conversion::Utf8;
    QTest::newRow("UTF-8 MIME type") << QByteArray("text/plain;charset=utf-8") << Conversion::Utf8;
    // STRING means Latin-1 by X convention, so it needs a conversion of its own, while TEXT leaves
    // the choice of encoding to the owner.
    QTest::newRow("STRING") << QByteArray("STRING") << Conversion::Latin1;
    QTest::newRow("TEXT in UTF-8") << QByteArray("TEXT") << Conversion::Utf8;
    // Not offered: a bare text/plain says nothing of its encoding, and no picture exists.
    QTest::newRow("text/plain refused") << QByteArray("text/plain") << Conversion::Refused;
    QTest::newRow("picture refused") << QByteArray("image/png") << Conversion::Refused;
    QTest::newRow("SAVE_TARGETS refused") << QByteArray("SAVE_TARGETS") << Conversion::Refused;
    // X atom names are case-sensitive, so a name that differs only in case is a different target.
    QTest::newRow("case matters") << QByteArray("utf8_string") << Conversion::Refused;
    QTest::newRow("empty name refused") << QByteArray() << Conversion::Refused;
}

void tst_SelectionRules::targetsAreAnswered()
{
    QFETCH(QByteArray, target);
    QFETCH(Conversion, conversion);
    QCOMPARE(conversionFor(target), conversion);
}

void tst_SelectionRules::targetsListTheBestTextFirst()
{
    // Readers that take the first text target they know get UTF-8.
    QList<QByteArray> texts;
    // Walks the table in its own order and skips entries such as TARGETS, so `texts` keeps the
    // order in which a reader sees the text targets.
    for (const Offered &offered : kOffered) {
        if (offered.conversion == Conversion::Utf8 || offered.conversion == Conversion::Latin1)
            texts.append(offered.name);
    }
    // The whole list is compared: adding, removing or moving a text target in kOffered has to be
    // matched here.
    QCOMPARE(texts,
             (QList<QByteArray> {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"}));
    QCOMPARE(QByteArray(kOffered.front().name), QByteArray("TARGETS"));
}

void tst_SelectionRules::multipleRequestIsRead_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<uint32_t>>("words");
    QTest::addColumn<uint>("bytesAfter");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("pairs");

    // Builds n pairs as the flat words of the property, target before property: pairsOf(2) is 100,
    // 200, 101, 201. No word is 0 and no two are equal at these sizes, so a swapped or shifted
    // pair shows.
    const auto pairsOf = [](int n) {
        QList<uint32_t> words;
        for (int i = 0; i < n; ++i)
            words << uint32_t(100 + i) << uint32_t(200 + i);
        return words;
    };
    QTest::newRow("one pair") << 32 << pairsOf(1) << 0u << true << 1;
    QTest::newRow("the cap") << 32 << pairsOf(kMaxMultiplePairs) << 0u << true << kMaxMultiplePairs;
    // Nothing is left unread here, so the number of words alone must cause the refusal.
    QTest::newRow("one over the cap") << 32 << pairsOf(kMaxMultiplePairs + 1) << 0u << false << 0;
    // The program reads one pair more than the cap; what is left shows a longer list.
    QTest::newRow("forty pairs, cut when read")
        << 32 << pairsOf(kMaxMultiplePairs + 1) << uint(4 * 2 * 23) << false << 0;
    QTest::newRow("empty list") << 32 << QList<uint32_t>() << 0u << false << 0;
    // Three words make one pair and a target without a property; the whole list is refused, not
    // just its tail.
    QTest::newRow("odd count") << 32 << (QList<uint32_t>() << 100 << 200 << 101) << 0u << false
                               << 0;
    // The words would make two good pairs, so the format alone decides.
    QTest::newRow("8-bit data") << 8 << pairsOf(2) << 0u << false << 0;
    // 0 is None, which names no property to put an answer in. One such pair refuses the list, the
    // good first pair included.
    QTest::newRow("a pair without property")
        << 32 << (QList<uint32_t>() << 100 << 200 << 101 << 0) << 0u << false << 0;
}

void tst_SelectionRules::multipleRequestIsRead()
{
    QFETCH(int, format);
    QFETCH(QList<uint32_t>, words);
    QFETCH(uint, bytesAfter);
    QFETCH(bool, accepted);
    QFETCH(int, pairs);

    const std::optional<QList<TargetPair>> read
        = multiplePairs(format, words.constData(), words.size(), bytesAfter);
    QCOMPARE(read.has_value(), accepted);
    // A refused list has no pairs to compare; its 0 in the `pairs` column is not checked.
    if (!read)
        return;
    QCOMPARE(read->size(), pairs);
    for (int i = 0; i < pairs; ++i) {
        QCOMPARE(read->at(i).target, words.at(2 * i));
        QCOMPARE(read->at(i).property, words.at(2 * i + 1));
    }
    // The read must reach at least one word past the cap, so that a longer list can be told from
    // one that just fits. For a cap of 16 that is 33 words.
    QVERIFY(kMultipleWordsToRead >= uint32_t(2 * kMaxMultiplePairs + 1));
}

void tst_SelectionRules::transfersAreCapped_data()
{
    QTest::addColumn<int>("ofClient");
    QTest::addColumn<int>("all");
    QTest::addColumn<bool>("starts");

    QTest::newRow("the first") << 0 << 0 << true;
    // The 10 must stay below kMaxTransfers, so that here and in the next row only the client's own
    // count decides.
    QTest::newRow("client below its cap") << kMaxTransfersPerClient - 1 << 10 << true;
    QTest::newRow("client at its cap") << kMaxTransfersPerClient << 10 << false;
    QTest::newRow("another client, room left") << 0 << kMaxTransfers - 1 << true;
    // The overall cap holds even for a client that has no transfer yet.
    QTest::newRow("all taken") << 0 << kMaxTransfers << false;
    // Forty stalled requestors, each on its own connection, leave room for a reader.
    QTest::newRow("forty stalled clients") << 0 << 40 << true;
}

void tst_SelectionRules::transfersAreCapped()
{
    QFETCH(int, ofClient);
    QFETCH(int, all);
    QFETCH(bool, starts);
    QCOMPARE(mayStartTransfer(ofClient, all), starts);
}

void tst_SelectionRules::clientIsTheWindowsIdRange()
{
    const uint32_t mask = 0x001fffff; // what Xorg and Xvfb give every client
    // The mask covers the low 21 bits, which number the resources within one client. Without them
    // 0x00a00001 and 0x00bfffff both leave 0x00a00000, while 0x00c00001 leaves 0x00c00000.
    QCOMPARE(clientOf(0x00a00001, mask), clientOf(0x00bfffff, mask));
    QVERIFY(clientOf(0x00a00001, mask) != clientOf(0x00c00001, mask));
}

void tst_SelectionRules::pieceFitsTheServer_data()
{
    QTest::addColumn<qlonglong>("maxRequest");
    QTest::addColumn<qlonglong>("piece");

    // However large a request the server takes, a piece stops at 1 MiB.
    QTest::newRow("big requests") << 16777212LL << 1048576LL;
    // Below that limit the piece is the largest request in bytes less 24, the size of a
    // ChangeProperty header: 262140 - 24 = 262116, and in the next row 4096 - 24 = 4072.
    QTest::newRow("no big requests: 256 KiB") << 262140LL << 262116LL;
    QTest::newRow("a tiny server") << 4096LL << 4072LL;
}

void tst_SelectionRules::pieceFitsTheServer()
{
    QFETCH(qlonglong, maxRequest);
    QFETCH(qlonglong, piece);
    QCOMPARE(qlonglong(pieceSize(maxRequest)), piece);
}

void tst_SelectionRules::piecesEndBetweenCharacters_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("taken");

    // Seven bytes in all: the emoji takes offsets 2 to 5, so a cut at 3, 4 or 5 falls back to 2,
    // and a cut at 6 stands.
    const QByteArray emoji = QString(u"ab\U0001F600c"_qs).toUtf8(); // a b, 4 bytes, c
    QTest::newRow("ASCII") << QByteArray("abcdef") << 4 << 4;
    QTest::newRow("all of it") << QByteArray("ab\xc3\xa9") << 4 << 4;
    QTest::newRow("before a character") << emoji << 2 << 2;
    QTest::newRow("after its first byte") << emoji << 3 << 2;
    QTest::newRow("after its second byte") << emoji << 4 << 2;
    QTest::newRow("after its third byte") << emoji << 5 << 2;
    QTest::newRow("after it") << emoji << 6 << 6;
    // The literal is split because "\xa9b" would be read as a single hex escape.
    QTest::newRow("inside a two-byte character") << QByteArray("a\xc3\xa9"
                                                               "b")
                                                 << 2 << 1;
    // Continuation bytes with no first byte offer no boundary to go back to. The full length is
    // taken, since a piece of 0 bytes would get the transfer no further.
    QTest::newRow("no UTF-8: as it is") << QByteArray("\x80\x80\x80\x80\x80\x80") << 5 << 5;
    QTest::newRow("stray bytes, then a character") << QByteArray("\x80\x80"
                                                                 "x")
                                                   << 2 << 2;
}

void tst_SelectionRules::piecesEndBetweenCharacters()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, length);
    QFETCH(int, taken);
    QCOMPARE(qlonglong(wholeCharacters(utf8, length)), qlonglong(taken));
}

void tst_SelectionRules::latin1ReplacesWhatItLacks_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("latin1");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The length is given because the constructor would otherwise stop at the NUL. NUL and line
    // breaks pass through unchanged.
    QTest::newRow("ASCII with NUL and line breaks")
        << QByteArray("a\0b\r\nc\r", 7) << QByteArray("a\0b\r\nc\r", 7);
    // Up to U+00FF the Latin-1 byte equals the code point: U+00E9 becomes 0xe9.
    QTest::newRow("Latin-1 letters")
        << QString(u"caf\u00e9 \u00bd \u00ff"_qs).toUtf8() << QByteArray("caf\xe9 \xbd \xff");
    QTest::newRow("no-break space") << QString(u"\u00a0"_qs).toUtf8() << QByteArray("\xa0");
    // The marks count characters, not bytes: the two Hebrew letters take two bytes each, the other
    // two characters three each, and the result has four marks. The euro sign is not in Latin-1.
    QTest::newRow("one mark a character")
        << QString(u"\u05e9\u05dc \u4e2d \u20ac"_qs).toUtf8() << QByteArray("?? ? ?");
    QTest::newRow("emoji: one mark for four bytes")
        << QString(u"a\U0001F600b"_qs).toUtf8() << QByteArray("a?b");
    QTest::newRow("cut at the end") << QByteArray("ab\xc3") << QByteArray("ab?");
    // The two bytes of the unfinished character share one mark, and the x after them is kept.
    QTest::newRow("cut three-byte character") << QByteArray("\xe4\xb8x") << QByteArray("?x");
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << QByteArray("a?z");
    // An overlong form is not decoded to NUL; each of its bytes is invalid and gets its own mark.
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80") << QByteArray("??");
    QTest::newRow("invalid byte") << QByteArray("\xff\xfe") << QByteArray("??");
}

void tst_SelectionRules::latin1ReplacesWhatItLacks()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, latin1);
    QCOMPARE(latin1FromUtf8(utf8), latin1);
}

QTEST_APPLESS_MAIN(tst_SelectionRules)
#include "tst_selectionrules.moc"
