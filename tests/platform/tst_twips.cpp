#include "platform/twips.h"

#include <QGuiApplication>
#include <QTest>

class tst_Twips : public QObject
{
    Q_OBJECT
private slots:
    void fifteenTwipsPerLogicalPixel();
    void converts_data();
    void converts();
};

void tst_Twips::fifteenTwipsPerLogicalPixel()
{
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

QTEST_MAIN(tst_Twips)
#include "tst_twips.moc"
