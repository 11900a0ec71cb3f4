// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/art.h"
#include "svgimage.h"

#include <QTest>

/// The art drawn when the program is built is its SVG's, at every size it is drawn at, and
/// is shown at the sizes asked for.
class tst_Art : public QObject
{
    Q_OBJECT
private slots:
    void drawnArtIsItsSvg_data();
    void drawnArtIsItsSvg();
    void pictureAtEachRatio_data();
    void pictureAtEachRatio();
    void appIconHasEachSize();
    void colourReadsOnItsBackground_data();
    void colourReadsOnItsBackground();
};

using Drawn = std::span<const DrawnPicture> (*)();
// Lets a test column hold a pointer to the function that returns the pictures, so the rows name
// the art without fetching it.
Q_DECLARE_METATYPE(Drawn)

namespace {

// Wraps the pixels without copying them, so they must outlive the returned image. A line is width
// * 4 bytes with no padding: 68 bytes for a picture 17 wide.
QImage image(const DrawnPicture &picture)
{
    return QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.width, picture.height,
                  picture.width * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void tst_Art::drawnArtIsItsSvg_data()
{
    QTest::addColumn<Drawn>("drawn");
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QList<QSize>>("sizes");
    // Joins the resource folder and the file's relative path. The sizes must stand in the order of
    // the drawn pictures, as the test pairs the two by index.
    const auto row = [](const char *name, Drawn drawn, const char *svg, QList<QSize> sizes) {
        QTest::newRow(name) << drawn << QStringLiteral(STASHBAY_RESOURCES "/") + QLatin1String(svg)
                            << sizes;
    };
    row("appIcon", DrawnArt::appIcon, "stashbay.svg", {{16, 16}, {32, 32}, {64, 64}});
    row("hand", DrawnArt::hand, "hand.svg", {{32, 32}, {64, 64}});
    row("warning", DrawnArt::warning, "warning.svg", {{32, 32}, {64, 64}});
    row("helpBook", DrawnArt::helpBook, "help/helpbook.svg", {{16, 16}, {32, 32}, {64, 64}});
    row("viewerGrip", DrawnArt::viewerGrip, "viewer/grip.svg", {{17, 17}, {34, 34}});
    row("viewerClip", DrawnArt::viewerClip, "viewer/clip.svg", {{19, 19}, {38, 38}});
    // The one picture that is not square, so swapped width and height would show here.
    row("viewerClipExit", DrawnArt::viewerClipExit, "viewer/clipexit.svg", {{32, 19}, {64, 38}});
}

void tst_Art::drawnArtIsItsSvg()
{
    QFETCH(Drawn, drawn);
    QFETCH(QString, svg);
    QFETCH(QList<QSize>, sizes);
    const std::span<const DrawnPicture> pictures = drawn();
    // Comes first because the loop indexes the pictures by the number of sizes; a shorter span
    // would be read past its end.
    QCOMPARE(qsizetype(pictures.size()), sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QImage shown = image(pictures[i]);
        QCOMPARE(shown.size(), sizes[i]);
        QCOMPARE(shown, svgImage(svg, sizes[i]));
        // If both the drawn picture and the rendered SVG were empty, they would compare equal.
        // Comparing with a transparent image rules that out.
        QImage blank(sizes[i], QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QVERIFY(shown != blank);
    }
}

void tst_Art::pictureAtEachRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("drawnAs"); // the picture shown as it is drawn, or -1 for scaled
    QTest::newRow("1") << 1.0 << QSize(32, 32) << 0;
    QTest::newRow("2") << 2.0 << QSize(64, 64) << 1;
    // 32 * 1.5 is 48, which is neither of the drawn sizes, 32 and 64. For such scaled rows only
    // the size and ratio are checked, not the pixels.
    QTest::newRow("1.5 from 2") << 1.5 << QSize(48, 48) << -1;
    QTest::newRow("3 from 2") << 3.0 << QSize(96, 96) << -1;
    QTest::newRow("0.5 from 1") << 0.5 << QSize(16, 16) << -1;
}

void tst_Art::pictureAtEachRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QFETCH(int, drawnAs);
    const QPixmap pixmap = Art::picture(DrawnArt::warning(), QSize(32, 32), ratio);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    if (drawnAs >= 0) {
        // The pixmap's image may come in another format, so it is brought to the one image() uses
        // before the pixels are compared.
        QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The wrapped picture has a ratio of 1, so the copy is given the same.
        shown.setDevicePixelRatio(1.0);
        QCOMPARE(shown, image(DrawnArt::warning()[drawnAs]));
    }
}

void tst_Art::appIconHasEachSize()
{
    const QIcon icon = Art::appIcon();
    for (const int side : {16, 32, 64}) {
        QVERIFY(icon.availableSizes().contains(QSize(side, side)));
        // QIcon may return a smaller pixmap than asked for but does not scale up, so an exact size
        // shows that the icon holds a picture large enough.
        QCOMPARE(icon.pixmap(QSize(side, side), 1.0).size(), QSize(side, side));
    }
}

void tst_Art::colourReadsOnItsBackground_data()
{
    // The colour shown is the preferred one where it can be read on the background, and black or
    // white where it cannot.
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("shown");
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor dark(53, 53, 53); // a dark palette's window
    const QColor blue(0, 0, 255);
    QTest::newRow("black on white") << black << white << black;
    QTest::newRow("a dark palette's text on white") << white << white << black;
    QTest::newRow("light grey on white") << QColor(190, 190, 190) << white << black;
    QTest::newRow("white on dark") << white << dark << white;
    QTest::newRow("black on dark") << black << dark << white;
    // The same blue is replaced by white here and kept on the designed face in the next row, so
    // the outcome depends on the pair and not on the colour alone.
    QTest::newRow("blue on dark") << blue << dark << white;
    QTest::newRow("blue on the designed face") << blue << Art::designedFace() << blue;
    // The background is a middle blue, where neither black nor white is the obvious choice; black
    // is expected.
    QTest::newRow("white on a highlight") << white << QColor(42, 130, 218) << black;
    // Together with the light grey row this brackets the limit on white: grey 118 is kept, grey
    // 190 is replaced by black.
    QTest::newRow("just readable") << QColor(118, 118, 118) << white << QColor(118, 118, 118);
}

void tst_Art::colourReadsOnItsBackground()
{
    QFETCH(QColor, preferred);
    QFETCH(QColor, background);
    QFETCH(QColor, shown);
    QCOMPARE(Art::readableOn(preferred, background), shown);
}

QTEST_MAIN(tst_Art)
#include "tst_art.moc"
