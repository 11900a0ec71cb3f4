// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/compacttext.h"
#include "platform/text.h"

#include <QTest>

namespace {

/// A decoder that tells whether the text ended inside a character.
class Decoder final : public QStringDecoder
{
public:
    using QStringDecoder::QStringDecoder;
    bool incomplete() const { return state.remainingChars != 0; }
};

/// What the reader made of the pieces before texts were kept compact: each decoded in turn
/// into UTF-16, a byte order mark kept, U+FFFD for a character cut at the end.
QString decodedInTurn(const QList<QByteArrayView> &pieces, bool utf8)
{
    Decoder decoder(utf8 ? QStringConverter::Utf8 : QStringConverter::Latin1,
                    QStringConverter::Flag::ConvertInitialBom);
    QString text;
    for (const QByteArrayView piece : pieces)
        text += decoder.decode(piece);
    if (decoder.incomplete())
        text += QChar::ReplacementCharacter;
    return text;
}

} // namespace

class tst_CompactText : public QObject
{
    Q_OBJECT
private slots:
    void keepsEveryCodeUnit_data();
    void keepsEveryCodeUnit();
    void buildsWhatTheDecoderMakesInAnyPieces_data();
    void buildsWhatTheDecoderMakesInAnyPieces();
    void largeTextsTakeTheirForm_data();
    void largeTextsTakeTheirForm();
};

void tst_CompactText::keepsEveryCodeUnit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("latin1");
    QTest::newRow("empty") << u""_qs << true;
    QTest::newRow("ASCII with CR LF, tab and NUL") << QString(u"a\r\nb\tc\0d\r"_qs) << true;
    QTest::newRow("Latin-1 letters and no-break space")
        << u"caf\u00e9 \u00a0\u00ff\u00c0"_qs << true;
    QTest::newRow("a letter beyond Latin-1 at the end") << u"abc\u0100"_qs << false;
    QTest::newRow("CJK") << u"\u4e2d\u6587"_qs << false;
    QTest::newRow("emoji, a surrogate pair") << u"x\U0001F600"_qs << false;
    QTest::newRow("lone high surrogate") << QString(QChar(0xd83d)) + u"x"_qs << false;
    QTest::newRow("lone low surrogate at the end") << u"x"_qs + QChar(0xde00) << false;
    QTest::newRow("byte order mark") << u"\ufeffx"_qs << false;
}

// Every path out of a slot gives back the very code units that went in.
void tst_CompactText::keepsEveryCodeUnit()
{
    QFETCH(QString, text);
    QFETCH(bool, latin1);
    const CompactText kept(text);
    QCOMPARE(kept.isLatin1(), latin1);
    QCOMPARE(kept.size(), text.size());
    QCOMPARE(kept.toString(), text);
    QVERIFY(!kept.toString().isNull());
    QVERIFY(kept == text);
    QCOMPARE(kept.toUtf8(), text.toUtf8());
    QCOMPARE(kept.mid(1, 2), text.mid(1, 2));
    QCOMPARE(kept.contains(QChar(0)), text.contains(QChar(0)));
    const QString padded = u"  "_qs + text + u" \t "_qs;
    const CompactText trimmed = CompactText(padded).trimmedSpaces();
    QCOMPARE(trimmed.toString(), trimSpaces(padded));
    QCOMPARE(trimmed.isLatin1(), latin1);
    QCOMPARE(kept.contains(QChar(0x100)), text.contains(QChar(0x100)));
    if (latin1)
        QCOMPARE(kept.latin1(), QLatin1StringView(text.toLatin1()));
}

void tst_CompactText::buildsWhatTheDecoderMakesInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("latin1");
    QTest::newRow("ASCII, longer than a word")
        << QByteArray("The quick brown fox\r\n\tjumps") << true << true;
    QTest::newRow("NUL inside and at the end") << QByteArray("a\0b\0", 4) << true << true;
    QTest::newRow("Latin-1 letters in two bytes")
        << QByteArray("caf\xc3\xa9 \xc2\xa0\xc3\xbf!") << true << true;
    QTest::newRow("Latin-1 letter last") << QByteArray("abcdefgh\xc3\xa9") << true << true;
    QTest::newRow("CJK after Latin-1")
        << QByteArray("\xc3\xa9t\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 x") << true << false;
    QTest::newRow("emoji first") << QByteArray("\xf0\x9f\x98\x80 ok") << true << false;
    QTest::newRow("byte order mark kept") << QByteArray("\xef\xbb\xbfx") << true << false;
    QTest::newRow("cut inside a Latin-1 letter") << QByteArray("ab\xc3") << true << false;
    QTest::newRow("cut inside CJK") << QByteArray("ab\xe4\xb8") << true << false;
    QTest::newRow("lead byte without its second") << QByteArray("a\xc3z\xc3\xa9") << true << false;
    QTest::newRow("a byte that is not UTF-8") << QByteArray("a\xff b") << true << false;
    QTest::newRow("overlong NUL") << QByteArray("a\xc0\x80 b") << true << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80 b") << true << false;
    QTest::newRow("STRING: every byte a Latin-1 letter")
        << QByteArray("caf\xe9 \xff\x80\0", 8) << false << true;
}

// However the owner cuts its text into pieces (inside characters too), the slot gets what a
// decoder of the whole makes of it, in the smallest form that holds it.
void tst_CompactText::buildsWhatTheDecoderMakesInAnyPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(bool, latin1);
    for (qsizetype first = 0; first <= bytes.size(); ++first) {
        for (qsizetype second = first; second <= bytes.size(); ++second) {
            const QList<QByteArrayView> pieces {QByteArrayView(bytes).first(first),
                                                QByteArrayView(bytes).sliced(first, second - first),
                                                QByteArrayView(bytes).sliced(second)};
            CompactTextBuilder builder(utf8, 1 << 20);
            for (const QByteArrayView piece : pieces)
                builder.append(piece);
            const CompactText text = builder.take();
            const QString expected = decodedInTurn(pieces, utf8);
            const QString at = u"pieces at %1 and %2"_qs.arg(first).arg(second);
            QVERIFY2(text.toString() == expected, qPrintable(at));
            QVERIFY2(text.isLatin1() == latin1, qPrintable(at));
        }
    }
}

void tst_CompactText::largeTextsTakeTheirForm_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("latin1");
    QTest::newRow("ASCII") << QByteArray("0123 The quick brown fox\r\n") << true;
    QTest::newRow("Latin-1") << QByteArray("\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage\r\n") << true;
    QTest::newRow("mixed") << QByteArray("fox \xc3\xa9t\xc3\xa9 \xd7\xa9 \xe4\xb8\xad\r\n")
                           << false;
}

// Pieces of the size the X11 owners send, a hint of the whole's size or none: the text is
// exact and takes no more room than its form needs.
void tst_CompactText::largeTextsTakeTheirForm()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, latin1);
    QByteArray bytes;
    while (bytes.size() < 9 * 1024 * 1024 + 7)
        bytes += line;
    for (const qsizetype hint : {qsizetype(0), bytes.size()}) {
        CompactTextBuilder builder(true, bytes.size());
        for (qsizetype at = 0; at < bytes.size(); at += 65537)
            builder.append(
                QByteArrayView(bytes).sliced(at, std::min<qsizetype>(65537, bytes.size() - at)),
                hint);
        const CompactText text = builder.take();
        QCOMPARE(text.isLatin1(), latin1);
        QVERIFY(text.toString() == QString::fromUtf8(bytes));
        // Made by several threads, each a part: the same string, no seam between the parts.
        QVERIFY(toStringAtOnce(text) == text.toString());
    }
}

QTEST_GUILESS_MAIN(tst_CompactText)
#include "tst_compacttext.moc"
