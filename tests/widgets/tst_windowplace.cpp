// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Where a window goes when it is centred with its frame, and when its designed place would
// put it off a small screen.

#include "widgets/windowplace.h"

#include <QTest>

class tst_WindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void centresTheWholeWindowWithItsFrame_data();
    void centresTheWholeWindowWithItsFrame();
    void keepsTheDesignedPlaceWhereTheWindowFits_data();
    void keepsTheDesignedPlaceWhereTheWindowFits();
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

void tst_WindowPlace::keepsTheDesignedPlaceWhereTheWindowFits_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("designed");
    QTest::addColumn<QSize>("client"); // the whole client area, the menu bar included
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QPoint>("clientAt");

    // The main window at its designed place: client 487, 199 and 152 x 212 with its menu bar.
    const QPoint main(487, 199);
    const QSize mainSize(152, 212);
    const QMargins openbox(1, 20, 1, 1);
    QTest::newRow("a large screen: as designed")
        << QRect(0, 0, 1280, 1024) << main << mainSize << openbox << main;
    // With its frame the window spans 486 to 639 across and 179 to 411 down.
    QTest::newRow("640 x 412, just room for it and its frame: as designed")
        << QRect(0, 0, 640, 412) << main << mainSize << openbox << main;
    QTest::newRow("639 x 480: one pixel to the left")
        << QRect(0, 0, 639, 480) << main << mainSize << openbox << QPoint(486, 199);
    QTest::newRow("639 x 480 without a frame: as designed")
        << QRect(0, 0, 639, 480) << main << mainSize << QMargins() << main;
    QTest::newRow("640 x 400: up as far as the bottom edge needs")
        << QRect(0, 0, 640, 400) << main << mainSize << openbox << QPoint(487, 187);
    QTest::newRow("320 x 240: inside on both axes")
        << QRect(0, 0, 320, 240) << main << mainSize << openbox << QPoint(167, 27);
    // A panel along the top or the left: the work area starts further in.
    QTest::newRow("a work area below a panel, the window fits under it: as designed")
        << QRect(0, 30, 1280, 994) << main << mainSize << openbox << main;
    QTest::newRow("a panel over the designed place: moved below it")
        << QRect(0, 200, 1280, 824) << main << mainSize << openbox << QPoint(487, 220);
    QTest::newRow("a panel on the left, over it: moved right of it")
        << QRect(500, 0, 780, 1024) << main << mainSize << openbox << QPoint(501, 199);
    // A second screen: the area need not start at the origin, nor lie right of it.
    QTest::newRow("a small screen left of the first")
        << QRect(-640, 0, 640, 480) << main << mainSize << openbox << QPoint(-153, 199);
    // Too large for the area: the caption and the menu stay on it, the rest overhangs.
    QTest::newRow("larger than the area: at its top left corner")
        << QRect(0, 0, 100, 100) << main << mainSize << openbox << QPoint(1, 20);
    QTest::newRow("no screen known: as designed") << QRect() << main << mainSize << openbox << main;
}

void tst_WindowPlace::keepsTheDesignedPlaceWhereTheWindowFits()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, designed);
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, clientAt);
    QCOMPARE(WindowPlace::keptInside(area, designed, client, frame), clientAt);
}

QTEST_APPLESS_MAIN(tst_WindowPlace)
#include "tst_windowplace.moc"
