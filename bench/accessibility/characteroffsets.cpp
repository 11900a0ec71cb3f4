// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// What a screen reader's offset costs on a huge text: converting between characters and code
// units both ways at positions all over the text, and following a typed character, on
// 100 MB (words, or emoji, two code units each) against the same on 1 KB, measured in the
// same run. The index is counted once first (its one pass over the text, shown apart).
//
//   character-offsets [conversions]   (20000 unless given)

#include "bus/atspioffsets.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

struct Figures
{
    double countMs = 0; ///< the first count of the whole text
    double convertUs = 0; ///< one conversion each way, on average
    double typeUs = 0; ///< following a typed character, on average
};

Figures measure(const QString &original, int conversions)
{
    PieceTable text(original);
    CharacterIndex index;
    QElapsedTimer clock;
    clock.start();
    index.reset(text);
    Figures figures;
    figures.countMs = clock.nsecsElapsed() / 1e6;

    QRandomGenerator random(7);
    qsizetype sink = 0;
    clock.restart();
    for (int i = 0; i < conversions; ++i) {
        const qsizetype units = random.bounded(qint64(text.size()) + 1);
        const qsizetype characters = index.toCharacters(text, units);
        sink += index.toUnits(text, characters);
    }
    figures.convertUs = clock.nsecsElapsed() / 1e3 / conversions;

    constexpr int kTyped = 200;
    clock.restart();
    for (int i = 0; i < kTyped; ++i) {
        const qsizetype at = index.toUnits(text, random.bounded(qint64(index.characters())));
        sink += index.edited(text, text.replace(at, 0, u"x"_qs, true)).position;
    }
    figures.typeUs = clock.nsecsElapsed() / 1e3 / kTyped;
    if (sink == -1)
        std::puts("");
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    const int conversions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const QString words = u"lorem ipsum dolor sit amet "_qs;
    const QString emoji = u"\U0001F600"_qs;
    struct Row
    {
        const char *name;
        QString unit;
    };
    const Row rows[] = {{"words", words}, {"emoji", emoji}};
    std::printf("%-6s %12s %14s %14s %10s %10s\n", "text", "count 100 MB", "convert 1 KB",
                "convert 100 MB", "ratio", "type ratio");
    for (const Row &row : rows) {
        // Sizes as UTF-8 on the clipboard: 1 KB and 100 MB.
        const qsizetype bytes = row.unit.toUtf8().size();
        const QString small = row.unit.repeated(1024 / bytes + 1);
        const QString huge = row.unit.repeated(100'000'000 / bytes + 1);
        const Figures reference = measure(small, conversions);
        const Figures big = measure(huge, conversions);
        std::printf("%-6s %9.1f ms %11.2f us %11.2f us %9.1fx %9.1fx\n", row.name, big.countMs,
                    reference.convertUs, big.convertUs, big.convertUs / reference.convertUs,
                    big.typeUs / reference.typeUs);
    }
    return 0;
}
