// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/twips.h"

#include <QGuiApplication>
#include <QTest>

// Checks the conversion from twips to logical pixels, first the factor, then single values on both
// axes, then whole rectangles and sizes. The later expectations all rest on 15 twips a pixel.
class tst_Twips : public QObject
{
    Q_OBJECT
private slots:
    void fifteenTwipsPerLogicalPixel();
    void converts_data();
    void converts();
    void rectsAndSizesConvertEachMeasure();
};

void tst_Twips::fifteenTwipsPerLogicalPixel()
{
    // A twip is 1/1440 inch, so at 96 logical pixels an inch one pixel is 1440 / 96 = 15 twips.
    QCOMPARE(Twips::perPixelX(), 15.0);
    QCOMPARE(Twips::perPixelY(), 15.0);
}

void tst_Twips::converts_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("exact") << 2280 << 152;
    QTest::newRow("rounds down") << 60 << 4;
    // 380 / 15 is 25.33, which gives 25.
    QTest::newRow("rounds up") << 380 << 25;
    QTest::newRow("page frame height") << 2370 << 158;
    QTest::newRow("copy button height") << 195 << 13;
    QTest::newRow("negative") << -150 << -10;
}

void tst_Twips::converts()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixelsX(twips), pixels);
    QCOMPARE(Twips::toPixelsY(twips), pixels);
}

// Each of left, top, width and height is rounded alone, as the design gives them.
void tst_Twips::rectsAndSizesConvertEachMeasure()
{
    QCOMPARE(Twips::rect(QRect(60, 380, 2280, 195)), QRect(4, 25, 152, 13));
    // The overload that takes four numbers must agree with the one that takes a QRect.
    QCOMPARE(Twips::rect(QRect(60, 380, 2280, 195)), Twips::rect(60, 380, 2280, 195));
    QCOMPARE(Twips::size(QSize(2370, 60)), QSize(158, 4));
    QCOMPARE(Twips::size(QSize(2370, 60)), Twips::size(2370, 60));
}

// Creates an application object before the tests run, so a Qt platform plugin must be able to
// start.
QTEST_MAIN(tst_Twips)
#include "tst_twips.moc"
