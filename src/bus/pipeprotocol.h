// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// What a command and the running Stashbay say to each other over the Windows pipe. A call is
/// one request of kRequestSize bytes; the answer is a reply header of kReplySize bytes, then
/// its one-line message (UTF-8, at most kMaxMessage bytes), then the text it announces
/// (print: the slot's text as UTF-8, exactly). Numbers are little-endian.
namespace PipeProtocol {

inline constexpr qsizetype kRequestSize = 16;
inline constexpr qsizetype kReplySize = 24;
inline constexpr quint32 kMaxMessage = 4096;
inline constexpr quint8 kVersion = 1;

enum class Command : quint8 { Store = 1, Copy = 2, Print = 3, Show = 4, Menu = 5 };

enum class Status : quint8 {
    Done = 0,
    Failed = 1, ///< Stashbay did not do it; the message says why
    Kept = 2, ///< the slot kept its text: the replacement was not confirmed
    Busy = 3, ///< try again: a dialog is open, or Stashbay sends as many texts as it may
    Refused = 4, ///< the request was not understood
};

struct Request
{
    Command command = Command::Show;
    int slot = 0; ///< 1 to 15; 0 for Show and Menu
};

struct Reply
{
    Status status = Status::Done;
    quint32 messageSize = 0; ///< the message's bytes after the header
    quint64 textSize = 0; ///< the text's bytes after the message
};

QByteArray encode(const Request &request);
/// The request in `bytes` (kRequestSize of them); nothing, with the reason in `why`, for one
/// that is not a request of this version, names no command, a slot outside 1 to 15 or none
/// for a command that takes one, or carries anything more.
std::optional<Request> decodeRequest(QByteArrayView bytes, QString &why);

/// The header and the message, cut to its limit; the text follows it.
QByteArray encode(Status status, const QString &message, quint64 textSize = 0);
/// The reply header in `bytes` (kReplySize of them); nothing for one that is not a reply of
/// this version or announces a message beyond kMaxMessage, or a text for anything but Done.
std::optional<Reply> decodeReply(QByteArrayView bytes);

} // namespace PipeProtocol
