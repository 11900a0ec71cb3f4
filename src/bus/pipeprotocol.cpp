// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "pipeprotocol.h"

#include "slots/slots.h"

#include <QtEndian>

#include <algorithm>

namespace PipeProtocol {
namespace {

// The two marks differ in their last byte, so neither decoder takes a message meant for the other
// direction.
constexpr char kRequestMagic[4] = {'S', 'B', 'Y', 'Q'};
constexpr char kReplyMagic[4] = {'S', 'B', 'Y', 'A'};

// The caller sizes `bytes` first: nothing here checks that `at` plus the size of T fits.
template<typename T> void put(QByteArray &bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

template<typename T> T get(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

} // namespace

QByteArray encode(const Request &request)
{
    // The zero fill matters: bytes 7 to 15 are never set below, and decodeRequest() refuses a
    // request in which one of them is not zero.
    QByteArray bytes(kRequestSize, '\0');
    std::copy_n(kRequestMagic, 4, bytes.data());
    bytes[4] = char(kVersion);
    bytes[5] = char(request.command);
    bytes[6] = char(request.slot);
    return bytes;
}

std::optional<Request> decodeRequest(QByteArrayView bytes, QString &why)
{
    why.clear();
    // The size is compared first, so every index used below is within `bytes`.
    if (bytes.size() != kRequestSize || bytes.first(4) != QByteArrayView(kRequestMagic, 4)) {
        why = u"this is not a call to Stashbay"_qs;
        return {};
    }
    if (quint8(bytes[4]) != kVersion) {
        why = u"this Stashbay speaks another version of the calls: start the same version"_qs;
        return {};
    }
    // Flags and the length of anything sent with the call: none is known yet.
    for (qsizetype i = 7; i < kRequestSize; ++i) {
        if (bytes[i] != '\0') {
            why = u"the call carries more than this Stashbay takes"_qs;
            return {};
        }
    }
    Request request;
    const quint8 command = quint8(bytes[5]);
    const int slot = quint8(bytes[6]);
    // The range is checked before the cast and relies on the commands being numbered without gaps
    // from Store to Menu; a command added after Menu must move the upper bound.
    if (command < quint8(Command::Store) || command > quint8(Command::Menu)) {
        why = u"this Stashbay does not know that command"_qs;
        return {};
    }
    request.command = Command(command);
    const bool takesSlot = request.command != Command::Show && request.command != Command::Menu;
    // Store with slot 0 is refused, and so is Show with slot 3.
    if (takesSlot ? slot < 1 || slot > Slots::kCount : slot != 0) {
        why = QString(u"There is no slot %1: slots are numbered 1 to 15."_qs).arg(slot);
        return {};
    }
    request.slot = slot;
    return request;
}

QByteArray encode(Status status, const QString &message, quint64 textSize)
{
    QByteArray text = message.toUtf8();
    if (text.size() > qsizetype(kMaxMessage)) {
        // Cut where a character starts, not inside one.
        qsizetype end = kMaxMessage;
        // If a three-byte character fills bytes 4095 to 4097, byte 4096 is a continuation byte, so
        // `end` steps back to 4095 and the whole character is dropped.
        while (end > 0 && (quint8(text[end]) & 0xc0) == 0x80)
            --end;
        text.truncate(end);
    }
    QByteArray bytes(kReplySize, '\0');
    std::copy_n(kReplyMagic, 4, bytes.data());
    bytes[4] = char(kVersion);
    bytes[5] = char(status);
    // Taken after the cut, so the header announces exactly the message bytes appended below.
    put<quint32>(bytes, 8, quint32(text.size()));
    put<quint64>(bytes, 16, textSize);
    return bytes + text;
}

std::optional<Reply> decodeReply(QByteArrayView bytes)
{
    if (bytes.size() != kReplySize || bytes.first(4) != QByteArrayView(kReplyMagic, 4)
        || quint8(bytes[4]) != kVersion || quint8(bytes[5]) > quint8(Status::Refused))
        return {};
    Reply reply {Status(quint8(bytes[5])), get<quint32>(bytes, 8), get<quint64>(bytes, 16)};
    // A Busy reply that announces 10 bytes of text is refused; Done with an empty text passes.
    if (reply.messageSize > kMaxMessage || (reply.status != Status::Done && reply.textSize != 0))
        return {};
    return reply;
}

} // namespace PipeProtocol
