// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Opens and closes the help window over and over, as Help, Help and the close box do. The
// help window builds three of the program's windows off screen to draw its pictures, so
// its opening is timed against the reference of building the main window once, measured
// in the same run; and its memory is watched against what one open help window costs.
//
// Every new window's palette gives the style's pixmap cache new keys, so resident memory
// climbs until QPixmapCache reaches its limit (10 MB) and then stays: the last third of
// the cycles shows whether anything grows beyond that.
//
//   help-cycles [cycles]   (1500 unless given; runs on the offscreen platform)

#include "benchapplication.h"
#include "main/frmstashbay.h"
#include "platform/platform.h"
#include "slots/slots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QWidget *helpWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"Frmhelp"_qs && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    const int cycles = std::max(2, argc > 1 ? std::atoi(argv[1]) : 1500);

    Platform platform;
    Slots model;
    FrmStashbay window(model, platform);
    window.show();
    QCoreApplication::processEvents();

    long whileOpen = 0;
    qint64 openNs = 0;
    const auto cycle = [&] {
        QElapsedTimer clock;
        clock.start();
        window.showHelp();
        QCoreApplication::processEvents(); // shown and painted
        openNs += clock.nsecsElapsed();
        whileOpen = residentKiB();
        helpWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    const long before = residentKiB();
    cycle(); // fills Qt's once-only caches: fonts, styles, glyphs
    const long firstCost = whileOpen - before;
    openNs = 0;
    const long settledStart = residentKiB();

    // The reference: building and painting the main window, the program's start-up work.
    qint64 mainNs = 0;
    constexpr int kMainRounds = 20;
    for (int i = 0; i < kMainRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        FrmStashbay other(model, platform);
        other.show();
        QCoreApplication::processEvents();
        mainNs += clock.nsecsElapsed();
    }

    std::printf("cycle  resident KiB  growth KiB\n");
    long lastThirdStart = settledStart;
    for (int i = 2; i <= cycles; ++i) {
        if (i == cycles - cycles / 3)
            lastThirdStart = residentKiB();
        cycle();
        if (i % 50 == 0 || i == cycles)
            std::printf("%5d  %12ld  %10ld\n", i, residentKiB(), residentKiB() - settledStart);
        std::fflush(stdout);
    }
    const long growth = residentKiB() - settledStart;
    const long lastThird = residentKiB() - lastThirdStart;
    const double helpMs = openNs / 1e6 / (cycles - 1);
    const double mainMs = mainNs / 1e6 / kMainRounds;

    std::printf("\nreference, main window built and shown: %.2f ms\n", mainMs);
    std::printf("help window opened and shown: %.2f ms = %.2f x the main window\n", helpMs,
                helpMs / mainMs);
    std::printf("reference, the first help window open: %ld KiB\n", firstCost);
    std::printf("growth over %d cycles: %ld KiB = %.3f of the first opening\n", cycles - 1, growth,
                firstCost > 0 ? double(growth) / firstCost : 0.0);
    std::printf("growth over the last %d cycles: %ld KiB = %.3f of the first opening\n", cycles / 3,
                lastThird, firstCost > 0 ? double(lastThird) / firstCost : 0.0);
    return 0;
}
