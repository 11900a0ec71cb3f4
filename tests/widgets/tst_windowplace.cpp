// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Where a window goes when it is centred with its frame.

#include "widgets/windowplace.h"

#include <QTest>

class tst_WindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void centresTheWholeWindowWithItsFrame_data();
    void centresTheWholeWindowWithItsFrame();
};

void tst_WindowPlace::centresTheWholeWindowWithItsFrame_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QPoint>("clientAt");

    const QRect screen(0, 0, 1280, 1024);
    // The naming dialog, 204 x 82: with no frame its client is centred.
    QTest::newRow("no frame") << screen << QSize(204, 82) << QMargins() << QPoint(538, 471);
    // A caption bar 20 px high and 1 px borders (openbox): the client sits lower by half
    // the caption, not by all of it.
    QTest::newRow("openbox frame")
        << screen << QSize(204, 82) << QMargins(1, 20, 1, 1) << QPoint(538, 480);
    // A caption bar only (mutter): the outer window is 119 high, (1024 - 119) / 2 = 452.
    QTest::newRow("caption bar only")
        << screen << QSize(204, 82) << QMargins(0, 37, 0, 0) << QPoint(538, 489);
    // Uneven borders move the client by their difference.
    QTest::newRow("uneven borders")
        << screen << QSize(200, 100) << QMargins(10, 30, 2, 4) << QPoint(544, 475);
    // Odd spare room is halved toward zero.
    QTest::newRow("odd spare room")
        << QRect(0, 0, 101, 51) << QSize(10, 10) << QMargins() << QPoint(45, 20);
    // The area need not start at the origin: a second screen, or a work area below a panel.
    QTest::newRow("area offset") << QRect(1280, 30, 1920, 1050) << QSize(289, 250)
                                 << QMargins(1, 20, 1, 5) << QPoint(1280 + 814 + 1, 30 + 387 + 20);
    // A window larger than the area overhangs both edges, by the same amount to within a
    // pixel, rather than being pushed to one side.
    QTest::newRow("larger than the area") << QRect(0, 0, 640, 480) << QSize(800, 600)
                                          << QMargins(1, 20, 1, 1) << QPoint(-81 + 1, -70 + 20);
}

void tst_WindowPlace::centresTheWholeWindowWithItsFrame()
{
    QFETCH(QRect, area);
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, clientAt);
    QCOMPARE(WindowPlace::centredClient(area, client, frame), clientAt);
}

QTEST_APPLESS_MAIN(tst_WindowPlace)
#include "tst_windowplace.moc"
