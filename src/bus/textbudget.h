// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <vector>

/// What the service may hold for the slot texts it is sending to other programs: streams
/// whose readers have not had all of their text yet, and Text replies that the bus has not
/// taken from the program yet. Every caller (a connection to the bus, by its unique name)
/// gets a few, and no caller all of them, so that one that asks much and reads nothing
/// leaves room for the others.
namespace TextBudget {

/// The copies held together are at most this large; one, of any size, is always made.
inline constexpr qsizetype kBytes = 256 * 1024 * 1024;
/// Texts under way, in all and for one caller.
inline constexpr int kInAll = 32;
inline constexpr int kPerCaller = 4;
/// A text this small goes out within its call (into the socket or the bus at once) and is
/// never kept waiting for its reader: its copy does not count.
inline constexpr qsizetype kSmall = 64 * 1024;

/// One text under way.
struct UnderWay
{
    QString caller; ///< the caller's unique bus name
    /// The UTF-8 copy it sends, by a number of the sender's choosing: the texts of one slot
    /// share one while the slot does not change.
    quint64 copy = 0;
    qsizetype copyBytes = 0;
    qsizetype ownBytes = 0; ///< held by this text alone (a reply's own message), beside the copy
};

enum class Verdict {
    Yes,
    CallerFull, ///< the caller has as many texts under way as it may
    Full, ///< everyone's texts together have
};

/// Whether `next` may start besides the texts `underWay`. A caller's first text is held back
/// only by the texts in all; its next ones also by its own share, half of kBytes.
Verdict admit(const std::vector<UnderWay> &underWay, const UnderWay &next);

/// What a caller is told when its text may not start (a verdict other than Yes).
QString refusal(Verdict verdict);

} // namespace TextBudget
