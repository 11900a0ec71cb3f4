// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Opens and closes the entry viewer on a 10 MB slot, over and over, and prints how resident
// memory moves. The reference, measured in the same run, is what one opening costs while the
// viewer is open: if each opening kept its memory, the growth would be that many times the
// number of cycles.
//
//   viewer-cycles [cycles]   (1000 unless given; runs on the offscreen platform)

#include "benchapplication.h"
#include "main/frmstashbay.h"
#include "platform/platform.h"
#include "slots/slots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr qsizetype kSlotBytes = 10 * 1024 * 1024;

/// Ten megabytes of text in lines of 80 characters, with CR LF breaks, as a log or a
/// document copied from another program would be.
QString tenMegabytes()
{
    const QString line = QString(78, u'x') + u"\r\n"_qs;
    QString text;
    text.reserve(kSlotBytes);
    while (text.size() < kSlotBytes)
        text += line;
    text.truncate(kSlotBytes);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;

    Platform platform;
    Slots model;
    FrmStashbay window(model, platform);
    window.show();
    model.setText(1, tenMegabytes());
    QCoreApplication::processEvents();

    long whileOpen = 0; // resident memory with the viewer open and painted
    const auto cycle = [&] {
        QTimer::singleShot(0, &app, [&] {
            QCoreApplication::processEvents();
            if (QWidget *viewer = QApplication::activeModalWidget()) {
                whileOpen = residentKiB();
                viewer->close();
            }
        });
        window.viewSlot(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    const long beforeFirst = residentKiB();
    cycle(); // also fills Qt's once-only caches: fonts, styles, glyphs
    const long openCost = whileOpen - beforeFirst;
    const long settledStart = residentKiB();

    QElapsedTimer clock;
    clock.start();
    std::printf("cycle  resident KiB  growth KiB\n");
    std::printf("%5d  %12ld  %10ld\n", 1, settledStart, 0L);
    for (int i = 2; i <= cycles; ++i) {
        cycle();
        if (i % 100 == 0 || i == cycles)
            std::printf("%5d  %12ld  %10ld\n", i, residentKiB(), residentKiB() - settledStart);
        std::fflush(stdout);
    }
    const long growth = residentKiB() - settledStart;
#ifdef __GLIBC__
    // What the allocator keeps for reuse is not a leak: hand it back and measure again.
    malloc_trim(0);
#endif
    const long trimmedGrowth = residentKiB() - settledStart;

    std::printf("\nslot text: %lld characters (%lld KiB as UTF-16)\n",
                static_cast<long long>(model.text(1).size()),
                static_cast<long long>(model.text(1).size() * 2 / 1024));
    std::printf("reference, the first opening: %ld KiB while open\n", openCost);
    std::printf("growth over %d cycles: %ld KiB = %.3f of one opening (%.5f per cycle)\n",
                cycles - 1, growth, openCost > 0 ? double(growth) / openCost : 0.0,
                openCost > 0 ? double(growth) / openCost / std::max(1, cycles - 1) : 0.0);
    std::printf("after returning free memory to the system: %ld KiB = %.3f of one opening\n",
                trimmedGrowth, openCost > 0 ? double(trimmedGrowth) / openCost : 0.0);
    std::printf("time: %.1f ms per cycle\n", double(clock.elapsed()) / std::max(1, cycles - 1));
    return 0;
}
