#include "platform/art.h"

#include <QTest>

/// The art drawn when the program is built is its SVG's, at every size it is shown at.
class tst_Art : public QObject
{
    Q_OBJECT
private slots:
    void appIconIsItsSvgAtEachSize_data();
    void appIconIsItsSvgAtEachSize();
};

void tst_Art::appIconIsItsSvgAtEachSize_data()
{
    QTest::addColumn<int>("side");
    for (const int side : {16, 32, 64})
        QTest::addRow("%d px", side) << side;
}

void tst_Art::appIconIsItsSvgAtEachSize()
{
    QFETCH(int, side);
    const QIcon icon = Art::appIcon();
    QVERIFY(icon.availableSizes().contains(QSize(side, side)));
    const QImage shown = icon.pixmap(QSize(side, side), 1.0).toImage();
    const QImage drawn = Art::renderSvg(u":/stashbay.svg"_qs, QSize(side, side), 1.0).toImage();
    QCOMPARE(shown.size(), QSize(side, side));
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             drawn.convertToFormat(QImage::Format_ARGB32));
    // Not blank: the two clipboards are drawn.
    QVERIFY(QColor(shown.pixel(side / 2, side / 2)).alpha() > 0);
}

QTEST_MAIN(tst_Art)
#include "tst_art.moc"
