// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "bus/pipeprotocol.h"

#include <QTest>

using namespace PipeProtocol;

// Checks the wire format of the pipe protocol by encoding requests and replies, altering some of
// their bytes and decoding them again. Requests must survive the round trip unchanged, and a
// damaged one must be refused with a reason whose wording fits the damage. For replies just the
// fixed-size header is decoded, so a reply can announce a text that is not in the bytes at hand.
// The _data slots supply the rows, and the slot of the same name runs once for each row.
class tst_PipeProtocol : public QObject
{
    Q_OBJECT
private slots:
    void requestsRoundTrip_data();
    void requestsRoundTrip();
    void badRequests_data();
    void badRequests();
    void replies_data();
    void replies();
    void longMessagesAreCutBetweenCharacters();
};

// Makes the enum a metatype, the form in which QTest's data columns store a value and QFETCH reads
// it back.
Q_DECLARE_METATYPE(PipeProtocol::Command)
Q_DECLARE_METATYPE(PipeProtocol::Status)

void tst_PipeProtocol::requestsRoundTrip_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("slot");
    QTest::newRow("store 1") << Command::Store << 1;
    QTest::newRow("copy 15") << Command::Copy << 15;
    QTest::newRow("print 7") << Command::Print << 7;
    // Show and Menu act on no slot, so they travel with 0; the other commands need a slot from 1
    // to 15.
    QTest::newRow("show") << Command::Show << 0;
    QTest::newRow("menu") << Command::Menu << 0;
}

void tst_PipeProtocol::requestsRoundTrip()
{
    QFETCH(Command, command);
    QFETCH(int, slot);
    const QByteArray bytes = encode(Request {command, slot});
    QCOMPARE(bytes.size(), kRequestSize);
    QString why;
    const std::optional<Request> back = decodeRequest(bytes, why);
    // Checked before back is dereferenced below, and the decoder's own reason becomes the failure
    // text.
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(back->command, command);
    QCOMPARE(back->slot, slot);
}

void tst_PipeProtocol::badRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("whyHas");

    // The rows below change one thing at a time in this valid request, so a refusal can come from
    // that change alone. Seen from the rows, byte 0 belongs to the magic, byte 4 is the version, 5
    // the command, 6 the slot and 7 the flags.
    const QByteArray good = encode(Request {Command::Print, 3});
    const auto with = [&](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    QTest::newRow("empty") << QByteArray() << "not a call";
    QTest::newRow("one byte short") << good.chopped(1) << "not a call";
    QTest::newRow("one byte long") << good + 'x' << "not a call";
    QTest::newRow("another magic") << with(0, 'X') << "not a call";
    // Cut to a request's length, the reply cannot be refused for its size; its content has to give
    // it away.
    QTest::newRow("a reply sent back")
        << encode(Status::Done, {}).first(kRequestSize) << "not a call";
    QTest::newRow("a later version") << with(4, 2) << "another version";
    QTest::newRow("no command") << with(5, 0) << "does not know";
    QTest::newRow("an unknown command") << with(5, 6) << "does not know";
    QTest::newRow("slot 0 for print") << with(6, 0) << "no slot 0";
    QTest::newRow("slot 16 for print") << with(6, 16) << "no slot 16";
    // The reason must say 255, so the slot byte has to be read as unsigned; as a signed char it
    // would come out as -1.
    QTest::newRow("slot 255") << with(6, char(255)) << "no slot 255";
    // The byte is patched after encoding, so the row tests the decoder whatever encode() does with
    // such a slot.
    QTest::newRow("a slot for show")
        << encode(Request {Command::Show, 0}).replace(6, 1, "\x03") << "no slot 3";
    QTest::newRow("a slot for the menu")
        << encode(Request {Command::Menu, 0}).replace(6, 1, "\x01") << "no slot 1";
    QTest::newRow("flags set") << with(7, 1) << "carries more";
    QTest::newRow("something sent with it") << with(15, 1) << "carries more";
}

void tst_PipeProtocol::badRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, whyHas);
    QString why;
    QVERIFY(!decodeRequest(bytes, why));
    // The rows hold a fragment of the reason, so the rest of the sentence can be reworded freely.
    QVERIFY2(why.contains(whyHas), qPrintable(why));
}

void tst_PipeProtocol::replies_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Status>("status");
    QTest::addColumn<quint64>("textSize");

    // 2^40 does not fit in 32 bits, so a size field cut to 32 bits would come back as 0.
    const quint64 huge = quint64(1) << 40;
    QTest::newRow("done with a text of 1 TiB")
        << encode(Status::Done, {}, huge).first(kReplySize) << true << Status::Done << huge;
    QTest::newRow("kept, with its message")
        << encode(Status::Kept, u"Slot 4 kept its text"_qs).first(kReplySize) << true
        << Status::Kept << quint64(0);
    QTest::newRow("busy") << encode(Status::Busy, u"busy"_qs).first(kReplySize) << true
                          << Status::Busy << quint64(0);
    // Where valid is false, the status and size columns are fillers that replies() does not
    // compare.
    QByteArray failedWithText = encode(Status::Failed, {}).first(kReplySize);
    failedWithText[16] = 1;
    QTest::newRow("a failure that announces a text")
        << failedWithText << false << Status::Failed << quint64(0);
    QByteArray longMessage = encode(Status::Failed, {}).first(kReplySize);
    // The message size is little-endian from byte 8: 0x10 in byte 9 gives 4096 and the 1 in byte 8
    // makes 4097, one more than allowed.
    longMessage[9] = 0x10; // 4096 + 1 bytes
    longMessage[8] = 1;
    QTest::newRow("a message beyond the limit")
        << longMessage << false << Status::Failed << quint64(0);
    QByteArray unknown = encode(Status::Done, {}).first(kReplySize);
    unknown[5] = 9;
    QTest::newRow("an unknown status") << unknown << false << Status::Done << quint64(0);
    // Eight zero bytes pad the request towards a reply header's length, so that more than its size
    // speaks against it.
    QTest::newRow("a request") << encode(Request {Command::Show, 0}) + QByteArray(8, '\0') << false
                               << Status::Done << quint64(0);
    QTest::newRow("short") << encode(Status::Done, {}).first(kReplySize - 1) << false
                           << Status::Done << quint64(0);
}

void tst_PipeProtocol::replies()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, valid);
    QFETCH(Status, status);
    QFETCH(quint64, textSize);
    const std::optional<Reply> reply = decodeReply(header);
    QCOMPARE(bool(reply), valid);
    if (valid) {
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->textSize, textSize);
    }
}

void tst_PipeProtocol::longMessagesAreCutBetweenCharacters()
{
    // 4095 ASCII bytes, then a character of three: it does not fit and goes whole.
    const QString message = QString(4095, u'a') + u"\u4e2d"_qs + u"tail"_qs;
    const QByteArray bytes = encode(Status::Failed, message);
    const std::optional<Reply> reply = decodeReply(bytes.first(kReplySize));
    QVERIFY(reply);
    // 4095 + 3 = 4098 bytes would pass the limit of 4096. The cut falls before the character, and
    // the tail after it is dropped too, although one of its letters would fit in the byte left
    // over.
    QCOMPARE(reply->messageSize, 4095u);
    QCOMPARE(bytes.size(), kReplySize + 4095);
    QCOMPARE(QString::fromUtf8(bytes.sliced(kReplySize)), QString(4095, u'a'));
    // A short one is whole.
    const QByteArray shortOne = encode(Status::Kept, u"\u00e9t\u00e9"_qs);
    QCOMPARE(QString::fromUtf8(shortOne.sliced(kReplySize)), u"\u00e9t\u00e9"_qs);
}

QTEST_APPLESS_MAIN(tst_PipeProtocol)
#include "tst_pipeprotocol.moc"
