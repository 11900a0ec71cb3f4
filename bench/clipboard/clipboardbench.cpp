// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// One measurement of the program's clipboard work on the current X display, printed as
// "<milliseconds> <peak RSS KiB> <RSS KiB>". The driver (bench/clipboard/run) starts the other
// application's xclip, runs each mode many times, and prints the ratios.
//
//   clipboard-bench store <file>   xclip already owns the clipboard with the file's bytes:
//                                  from the click on store button 1 to slot 1 filled
//   clipboard-bench copy <file> [raw]  slot 1 holds the file's text: from the click on its
//                                  copy button to "xclip -o" (or the raw reader beside this
//                                  program, clipboard-rawreader) having read all of it
//   clipboard-bench bare <file>    the same read after a bare QClipboard::setText, no window
//   clipboard-bench fill <file>    fifteen slots stored from xclip, one after the other;
//                                  prints the peak RSS
//   clipboard-bench idle           the main window shown, nothing stored; its peak RSS

#include "main/frmstashbay.h"
#include "platform/platform.h"
#include "slots/slots.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

/// A figure of /proc/self/status in KiB: "VmHWM" (the peak resident) or "VmRSS".
long statusKiB(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return QString::fromUtf8(file.readAll());
}

/// Another application reads the whole clipboard, xclip or the raw reader; returns when it has.
void otherProgramReads(bool raw)
{
    QProcess reader;
    reader.setStandardOutputFile(QProcess::nullDevice());
    if (raw)
        reader.start(QCoreApplication::applicationDirPath() + u"/clipboard-rawreader"_qs);
    else
        reader.start(u"xclip"_qs,
                     {u"-o"_qs, u"-selection"_qs, u"clipboard"_qs, u"-t"_qs, u"UTF8_STRING"_qs});
    // The program serves the request from its event loop while the reader runs.
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    if (reader.state() != QProcess::NotRunning)
        loop.exec();
    if (reader.exitCode() != 0) {
        std::fprintf(stderr, "the reader failed\n");
        std::exit(3);
    }
}

/// Waits until another program has taken the clipboard from us, or took it at all.
void waitForOtherOwner(QProcess &owner)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QProcess probe;
        probe.start(u"xclip"_qs,
                    {u"-o"_qs, u"-selection"_qs, u"clipboard"_qs, u"-t"_qs, u"TARGETS"_qs});
        QEventLoop loop;
        QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (probe.readAllStandardOutput().contains("UTF8_STRING") && !clipboard->ownsClipboard()
            && owner.state() == QProcess::Running)
            return;
        QTest::qWait(10);
    }
    std::fprintf(stderr, "xclip did not take the clipboard\n");
    std::exit(4);
}

void show(FrmStashbay &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not show\n");
        std::exit(5);
    }
    QTest::qWait(50);
}

void clickStore(FrmStashbay &window, int slot)
{
    window.findChild<QTabWidget *>(u"SSTab1"_qs)->setCurrentIndex((slot - 1) / 5);
    QTest::mouseClick(window.findChild<QPushButton *>(u"Cmd%1"_qs.arg(slot)), Qt::LeftButton);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Stashbay"_qs);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const QString path = args.value(2);
    const auto platform = Platform::create();
    Slots model;
    QElapsedTimer clock;
    double ms = 0;

    if (mode == u"store"_qs) {
        const qint64 bytes = QFile(path).size();
        FrmStashbay window(model, *platform);
        show(window);
        clock.start();
        clickStore(window, 1);
        ms = clock.nsecsElapsed() / 1e6;
        if (model.kept(1).utf8Size() != bytes) {
            std::fprintf(stderr, "slot 1 holds %lld characters\n", qlonglong(model.text(1).size()));
            return 6;
        }
    } else if (mode == u"copy"_qs || mode == u"bare"_qs) {
        const QString text = readText(path);
        std::unique_ptr<FrmStashbay> window;
        if (mode == u"copy"_qs) {
            window = std::make_unique<FrmStashbay>(model, *platform);
            model.setText(1, text);
            show(*window);
        }
        clock.start();
        if (window)
            QTest::mouseClick(window->findChild<QPushButton *>(u"CmdCopy1"_qs), Qt::LeftButton);
        else
            QGuiApplication::clipboard()->setText(text);
        otherProgramReads(args.value(3) == u"raw"_qs);
        ms = clock.nsecsElapsed() / 1e6;
    } else if (mode == u"fill"_qs) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        FrmStashbay window(model, *platform);
        show(window);
        clock.start();
        for (int slot = 1; slot <= 15; ++slot) {
            QProcess owner;
            owner.start(u"xclip"_qs,
                        {u"-quiet"_qs, u"-selection"_qs, u"clipboard"_qs, u"-t"_qs,
                         u"UTF8_STRING"_qs, u"-i"_qs});
            owner.write(bytes);
            owner.closeWriteChannel();
            waitForOtherOwner(owner);
            clickStore(window, slot);
            if (model.kept(slot).size() < bytes.size() / 4) {
                std::fprintf(stderr, "slot %d was not filled\n", slot);
                return 6;
            }
            owner.kill();
            owner.waitForFinished();
        }
        ms = clock.nsecsElapsed() / 1e6;
        QTest::qWait(100); // the fields paint their previews
    } else if (mode == u"idle"_qs) {
        FrmStashbay window(model, *platform);
        show(window);
        QTest::qWait(100);
    } else {
        std::fprintf(stderr, "usage: clipboard-bench store|copy|bare|fill <file> | idle\n");
        return 1;
    }
    std::printf("%.3f %ld %ld\n", ms, statusKiB("VmHWM"), statusKiB("VmRSS"));
    return 0;
}
