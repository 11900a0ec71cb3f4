// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>

/// The plain rules by which the program serves its own clipboard text to other programs on
/// X11: what it offers, how it reads a MULTIPLE request, and how many transfers it keeps.
namespace SelectionRules {

/// How a target is answered.
enum class Conversion {
    Targets, ///< the list of the targets below, type ATOM
    Timestamp, ///< the time the program took the clipboard, type INTEGER
    Multiple, ///< several targets at once, listed by the requestor
    Utf8, ///< the text as UTF-8
    Latin1, ///< the text as ISO Latin-1, each character outside it one '?'
    Refused,
};

struct Offered
{
    const char *name;
    Conversion conversion;
};

/// Every target the program serves, in the order TARGETS lists them: the best text first.
inline constexpr std::array<Offered, 7> kOffered = {{
    {"TARGETS", Conversion::Targets},
    {"TIMESTAMP", Conversion::Timestamp},
    {"MULTIPLE", Conversion::Multiple},
    {"UTF8_STRING", Conversion::Utf8},
    {"text/plain;charset=utf-8", Conversion::Utf8},
    {"STRING", Conversion::Latin1},
    // TEXT lets the owner choose the encoding, and says which by the answer's type.
    {"TEXT", Conversion::Utf8},
}};

/// How a request for the target named `name` is answered.
Conversion conversionFor(QByteArrayView name);

/// At most this many pairs in one MULTIPLE request; a longer list is refused whole.
inline constexpr int kMaxMultiplePairs = 16;

struct TargetPair
{
    uint32_t target;
    uint32_t property;
};

/// The pairs of a MULTIPLE request, read from the requestor's property as 32-bit `words`
/// (`format` as the server gave it, `bytesAfter` what was left unread). Nothing when the list
/// is malformed (not 32-bit, an odd count, a pair naming no property), empty, or longer than
/// kMaxMultiplePairs.
std::optional<QList<TargetPair>> multiplePairs(int format, const uint32_t *words, qsizetype count,
                                               uint32_t bytesAfter);

/// How many 32-bit words of the requestor's MULTIPLE property to read: one pair more than
/// the cap, so that a longer list shows.
inline constexpr uint32_t kMultipleWordsToRead = 2 * kMaxMultiplePairs + 2;

/// Transfers in pieces (INCR) kept at once, for one client and for all together. A
/// transfer costs only its bookkeeping: every one shares the same encoded text.
inline constexpr int kMaxTransfersPerClient = 4;
inline constexpr int kMaxTransfers = 64;

/// Whether one more transfer may start for a client that has `clientTransfers` of the
/// `allTransfers` under way.
bool mayStartTransfer(int clientTransfers, int allTransfers);

/// The client (X connection) a window belongs to: the server gives each client its own
/// range of resource ids, the bits outside `resourceIdMask`.
inline uint32_t clientOf(uint32_t window, uint32_t resourceIdMask)
{
    return window & ~resourceIdMask;
}

/// The size of each piece of a transfer: 1 MiB, or less when the server takes smaller
/// requests (`maxRequestBytes`, less room for the request's header). A text of at most
/// one piece goes in one property, a longer one in pieces.
qsizetype pieceSize(qsizetype maxRequestBytes);

/// How many of the first `length` bytes of `utf8` make a piece that ends between two
/// characters: `length`, or less by the bytes of a character that it would cut. Never none:
/// should no character start within the last four bytes (no UTF-8), `length` as it is.
qsizetype wholeCharacters(QByteArrayView utf8, qsizetype length);

/// ISO Latin-1 for a UTF-8 text: each character outside Latin-1, and each malformed
/// sequence, becomes one '?'.
QByteArray latin1FromUtf8(QByteArrayView utf8);

} // namespace SelectionRules
