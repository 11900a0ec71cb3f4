// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "processmemory.h"

#include <QApplication>

/// The benchmarks' application: on the offscreen platform unless QT_QPA_PLATFORM names
/// another, named as the program, and quiet, so that the offscreen platform's notices ("does
/// not support raise()") do not drown the figures.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int &argc, char **argv)
        : QApplication(offscreenByDefault(argc), argv)
    {
        setApplicationName(u"Stashbay"_qs);
    }

private:
    // Runs before QApplication's constructor, which picks the platform.
    static int &offscreenByDefault(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return argc;
    }
};

/// Resident memory in KiB; -1 where it cannot be read.
inline long residentKiB()
{
    const qint64 bytes = processMemory().resident;
    return bytes < 0 ? -1 : long(bytes / 1024);
}
