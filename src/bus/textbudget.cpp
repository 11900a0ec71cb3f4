// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "textbudget.h"

#include <QCoreApplication>
#include <QSet>

namespace TextBudget {

namespace {

/// The bytes `texts` hold, each copy counted once, of the texts that `counts` picks.
template<typename Pick> qsizetype held(const std::vector<UnderWay> &texts, Pick counts)
{
    qsizetype bytes = 0;
    QSet<quint64> copies;
    for (const UnderWay &text : texts) {
        if (!counts(text))
            continue;
        // Added for every picked text, even when its copy was counted already. Two replies sharing
        // a 10 MiB copy, each with a 10 MiB message of its own, hold 30 MiB.
        bytes += text.ownBytes;
        if (!copies.contains(text.copy)) {
            copies.insert(text.copy);
            bytes += text.copyBytes;
        }
    }
    return bytes;
}

} // namespace

// The count limits come before the byte limits, so even a small text is refused once its caller
// has kPerCaller under way or all callers together have kInAll.
Verdict admit(const std::vector<UnderWay> &underWay, const UnderWay &next)
{
    const auto all = [](const UnderWay &) { return true; };
    const auto callers = [&next](const UnderWay &text) { return text.caller == next.caller; };
    int own = 0;
    for (const UnderWay &text : underWay)
        own += callers(text) ? 1 : 0;
    if (own >= kPerCaller)
        return Verdict::CallerFull;
    if (int(underWay.size()) >= kInAll)
        return Verdict::Full;
    if (underWay.empty() || std::max(next.copyBytes, next.ownBytes) <= kSmall)
        return Verdict::Yes;

    // Counting with `next` in the list lets it share a copy already held: it then adds only its
    // ownBytes.
    std::vector<UnderWay> after = underWay;
    after.push_back(next);
    if (held(after, all) > kBytes)
        return Verdict::Full;
    // A caller's first text may pass half of kBytes: with nothing else large under way, 200 MiB is
    // admitted. A second large one from that caller is then refused, as the sum exceeds 128 MiB.
    if (own > 0 && held(after, callers) > kBytes / 2)
        return Verdict::CallerFull;
    return Verdict::Yes;
}

QString refusal(Verdict verdict)
{
    if (verdict == Verdict::CallerFull) {
        return QCoreApplication::translate("TextServer",
                                           "Stashbay is sending this program as many texts as it "
                                           "may have at once: read those first, or try again.");
    }
    return QCoreApplication::translate("TextServer",
                                       "Stashbay is sending texts already: try again.");
}

} // namespace TextBudget
