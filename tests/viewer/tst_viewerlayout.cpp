// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "viewer/viewerlayout.h"

#include <QTest>

using namespace ViewerLayout;

// Checks the viewer's geometry arithmetic, mostly in twips, through plain function calls with no
// window. A slot ending in _data fills a table, and Qt Test runs the slot of the same base name
// once per row, where QFETCH looks columns up by name and type, so a renamed column must change in
// both. Outer sizes turn into control positions, a centred corner or the state of two menu items.
// Tests that start from a client size pass it through designOuter first, since the layout takes
// its margins off the designed outer size. The class holds no state, so the tests do not depend on
// their order.
class tst_ViewerLayout : public QObject
{
    Q_OBJECT
private slots:
    void layoutFromOuterSize_data();
    void layoutFromOuterSize();
    void centringInWorkArea_data();
    void centringInWorkArea();
    void windowMenuFromOuterSize_data();
    void windowMenuFromOuterSize();
    void windowMenuUnderAnotherFrame_data();
    void windowMenuUnderAnotherFrame();
    void designedMarginsWhateverTheClient_data();
    void designedMarginsWhateverTheClient();
    void sizesSetInTwipsNeverReadBackSmaller_data();
    void sizesSetInTwipsNeverReadBackSmaller();
};

void tst_ViewerLayout::layoutFromOuterSize_data()
{
    // Expected values are the outer size less fixed amounts: width less 125 for the text, 1080 for
    // addLeft, 1980 for updateLeft and 320 for gripLeft, and height less 1300 for the text. So
    // 8000 x 5600 gives 7875, 6920, 6020, 7680 and 4300.
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("addLeft");
    QTest::addColumn<int>("updateLeft");
    QTest::addColumn<int>("gripLeft");

    // At the Default size: 5 twips narrower and 10 higher than designed, buttons 5 further
    // right, the grip 10 further left.
    QTest::newRow("default size") << QSize(4455, 4110) << 5 << 4330 << 2810 << 3375 << 2475 << 4135;
    QTest::newRow("enlarged") << QSize(8000, 5600) << 5 << 7875 << 4300 << 6920 << 6020 << 7680;
    QTest::newRow("height exactly 1300")
        << QSize(4455, 1300) << 5 << 4330 << 0 << 3375 << 2475 << 4135;
    // The height is the second step, so a refusal there leaves the width already worked out (4455
    // - 125 = 4330). The zeros after it are fillers that the test does not compare.
    QTest::newRow("height 1299 keeps the width only")
        << QSize(4455, 1299) << 1 << 4330 << 0 << 0 << 0 << 0;
    // Only the text box sizes can refuse. A position may go below zero, here 1500 - 1980 = -480,
    // and all the steps still count as done.
    QTest::newRow("narrower than 1980: Update left negative")
        << QSize(1500, 2000) << 5 << 1375 << 700 << 420 << -480 << 1180;
    QTest::newRow("narrower than 1080: Add New left negative too")
        << QSize(1000, 2000) << 5 << 875 << 700 << -80 << -980 << 680;
    // Both limits are inclusive: 125 and 1300 leave a text box of 0 x 0, which is still accepted.
    QTest::newRow("width exactly 125") << QSize(125, 1300) << 5 << 0 << 0 << -955 << -1855 << -195;
    // The width comes first, so 124 stops at step 0 although a height of 4000 would be ample.
    QTest::newRow("width 124 refuses at once") << QSize(124, 4000) << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("both too small refuses at once") << QSize(0, 0) << 0 << 0 << 0 << 0 << 0 << 0;
}

void tst_ViewerLayout::layoutFromOuterSize()
{
    QFETCH(QSize, outer);
    QFETCH(int, steps);
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, addLeft);
    QFETCH(int, updateLeft);
    QFETCH(int, gripLeft);

    const Layout layout = layoutFor(outer);
    QCOMPARE(layout.steps, steps);
    QCOMPARE(layout.refused(), steps < Layout::kAllSteps);
    // A value is compared only once its step was reached; what the fields hold after a refusal is
    // left open.
    if (steps >= 1)
        QCOMPARE(layout.textWidth, textWidth);
    if (steps >= 2)
        QCOMPARE(layout.textHeight, textHeight);
    if (steps == Layout::kAllSteps) {
        QCOMPARE(layout.addLeft, addLeft);
        QCOMPARE(layout.updateLeft, updateLeft);
        QCOMPARE(layout.gripLeft, gripLeft);
    }
}

void tst_ViewerLayout::centringInWorkArea_data()
{
    // The area is in pixels, the window size and the result in twips; tx and ty are the twips per
    // pixel across and down.
    QTest::addColumn<QRect>("area"); // pixels
    QTest::addColumn<double>("tx");
    QTest::addColumn<double>("ty");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");

    // 1280 x 1024 px = 19200 x 15360 twips.
    QTest::newRow("default in a whole screen")
        << QRect(0, 0, 1280, 1024) << 15.0 << 15.0 << QSize(4455, 4110)
        << QPoint((19200 - 4455) / 2, (15360 - 4110) / 2);
    // 19200 - 8001 = 11199 halves to 5599, and 15360 - 5601 = 9759 halves to 4879.
    QTest::newRow("odd offsets truncate")
        << QRect(0, 0, 1280, 1024) << 15.0 << 15.0 << QSize(8001, 5601) << QPoint(5599, 4879);
    // 373 px are 5595 twips, 15 fewer than the window: (5595 - 5610) / 2 is -7, not -8.
    QTest::newRow("15 twips lower than the window: 7 above, not 8")
        << QRect(0, 0, 1280, 373) << 15.0 << 15.0 << QSize(8010, 5610) << QPoint(5595, -7);
    // The difference is halved before the area's origin is added: 20 px are 300 twips, and 300 - 7
    // is 293. Halving the whole sum (585 / 2) would give 292.
    QTest::newRow("15 twips lower below a top bar")
        << QRect(0, 20, 1280, 373) << 15.0 << 15.0 << QSize(8010, 5610) << QPoint(5595, 293);
    QTest::newRow("narrower than the window: negative toward zero")
        << QRect(0, 0, 533, 1024) << 15.0 << 15.0 << QSize(8000, 5600)
        << QPoint(-2, (15360 - 5600) / 2);
    QTest::newRow("task bar at the top")
        << QRect(0, 40, 1280, 984) << 15.0 << 15.0 << QSize(4455, 4110)
        << QPoint(7372, 600 + (14760 - 4110) / 2);
    QTest::newRow("task bar at the left")
        << QRect(64, 0, 1216, 1024) << 15.0 << 15.0 << QSize(4455, 4110)
        << QPoint(960 + (18240 - 4455) / 2, 5625);
    // 12.5 twips per pixel: 3 px is 37.5, rounded to 38 (even); 1 px 12.5 to 12 (even).
    QTest::newRow("halves round to even")
        << QRect(1, 3, 400, 400) << 12.5 << 12.5 << QSize(4000, 4000)
        << QPoint(12 + (5000 - 4000) / 2, 38 + (5000 - 4000) / 2);
    // The origin is negative but the free space is not, so the halving still rounds down: 14745 /
    // 2 is 7372, and the left edge lands at -11828.
    QTest::newRow("work area left of the primary screen")
        << QRect(-1280, 0, 1280, 1024) << 15.0 << 15.0 << QSize(4455, 4110)
        << QPoint(-19200 + (19200 - 4455) / 2, 5625);
}

void tst_ViewerLayout::centringInWorkArea()
{
    QFETCH(QRect, area);
    QFETCH(double, tx);
    QFETCH(double, ty);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(centredIn(area, tx, ty, outer), topLeft);
}

void tst_ViewerLayout::windowMenuFromOuterSize_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<bool>("defaultSize");

    // Default is withheld only when both dimensions match 4455 x 4110. Enlarge is withheld only
    // when the width reaches 8000 and the height 5600, so one long side is not enough.
    QTest::newRow("exactly default") << QSize(4455, 4110) << true << false;
    QTest::newRow("default width, other height") << QSize(4455, 4111) << true << true;
    QTest::newRow("other width, default height") << QSize(4440, 4110) << true << true;
    QTest::newRow("exactly enlarged") << QSize(8000, 5600) << false << true;
    QTest::newRow("larger than enlarged") << QSize(9000, 7000) << false << true;
    // 7995 is 533 px at 15 twips each, one pixel short of covering 8000. A size rounded down like
    // this would leave Enlarge on offer right after enlarging, which is why pixelsForSize rounds
    // up.
    QTest::newRow("enlarged rounded below in width") << QSize(7995, 5600) << true << true;
    QTest::newRow("enlarged rounded below in height") << QSize(8000, 5595) << true << true;
    QTest::newRow("wide but low") << QSize(12000, 3000) << true << true;
}

void tst_ViewerLayout::windowMenuFromOuterSize()
{
    QFETCH(QSize, outer);
    QFETCH(bool, enlarge);
    QFETCH(bool, defaultSize);
    // Under the frame the viewer was designed in, both sizes are the same.
    const WindowMenu menu = windowMenuFor(outer, outer);
    QCOMPARE(menu.enlarge, enlarge);
    QCOMPARE(menu.defaultSize, defaultSize);
}

void tst_ViewerLayout::windowMenuUnderAnotherFrame_data()
{
    QTest::addColumn<QSize>("client"); // below the menu bar
    QTest::addColumn<QSize>("frame"); // what the window manager and the menu bar add
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<bool>("defaultSize");

    // At its opening size the viewer offers no Default, whatever the frame.
    QTest::newRow("opening, thin frame") << QSize(4335, 3465) << QSize(30, 660) << true << false;
    QTest::newRow("opening, no frame") << QSize(4335, 3465) << QSize(0, 330) << true << false;
    QTest::newRow("opening, thick frame") << QSize(4335, 3465) << QSize(0, 885) << true << false;
    QTest::newRow("dragged one pixel") << QSize(4350, 3465) << QSize(30, 660) << true << true;
    // Enlarge goes by the window on the screen: 8000 x 5600 with its frame is enough,
    // though the client is smaller than under the designed frame.
    QTest::newRow("enlarged, thick frame") << QSize(8000, 4715) << QSize(0, 885) << false << true;
    // The reverse case: by the designed frame this is exactly 8000 x 5600, but on the screen it is
    // 7910 x 5555, so Enlarge stays on offer.
    QTest::newRow("client enlarged, frame short")
        << QSize(7880, 4955) << QSize(30, 600) << true << true;
}

void tst_ViewerLayout::windowMenuUnderAnotherFrame()
{
    QFETCH(QSize, client);
    QFETCH(QSize, frame);
    QFETCH(bool, enlarge);
    QFETCH(bool, defaultSize);
    // The first argument decides Default and the second Enlarge. Swapping them would break the
    // rows where the real frame differs from the designed one.
    const WindowMenu menu = windowMenuFor(designOuter(client), client + frame);
    QCOMPARE(menu.enlarge, enlarge);
    QCOMPARE(menu.defaultSize, defaultSize);
}

void tst_ViewerLayout::designedMarginsWhateverTheClient_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("opening") << kOpeningClient;
    QTest::newRow("enlarged under the designed frame") << clientFor(kEnlargedOuter);
    QTest::newRow("dragged") << QSize(5000, 2000);
}

void tst_ViewerLayout::designedMarginsWhateverTheClient()
{
    // The layout works on the designed outer size, so the text box ends 5 twips short of
    // the client's right edge and 35 twips above the status strip (top 420, strip 200
    // high) on every desktop, and the buttons end 180 and 1080 twips short of the outer
    // right edge, that is 60 and 960 short of the client's.
    QFETCH(QSize, client);
    // For a 5000 x 2000 client the designed outer size is 5120 x 2645. The text is then 4995 wide
    // and 1345 high, and 420 + 1345 = 1765 is also 2000 - 200 - 35.
    const Layout layout = layoutFor(designOuter(client));
    QCOMPARE(layout.steps, Layout::kAllSteps);
    QCOMPARE(layout.textWidth, client.width() - 5);
    QCOMPARE(420 + layout.textHeight, client.height() - 200 - 35);
    QCOMPARE(layout.addLeft + 900, client.width() - 60);
    QCOMPARE(layout.updateLeft + 900, layout.addLeft);
    // The grip is 260 wide and ends 60 twips beyond the client's right edge, unlike the buttons,
    // which end inside it.
    QCOMPARE(layout.gripLeft + 260, client.width() + 60);
}

void tst_ViewerLayout::sizesSetInTwipsNeverReadBackSmaller_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("perPixel");
    QTest::addColumn<int>("pixels");

    // 8000 / 15 is 533.3, so it takes 534 px, which read back as 8010. Rows marked exact must not
    // gain a pixel.
    QTest::newRow("8000 at 15") << 8000 << 15.0 << 534;
    QTest::newRow("5600 at 15") << 5600 << 15.0 << 374;
    QTest::newRow("4455 at 15 exact") << 4455 << 15.0 << 297;
    QTest::newRow("4110 at 15 exact") << 4110 << 15.0 << 274;
    QTest::newRow("8000 at 12") << 8000 << 12.0 << 667;
    QTest::newRow("4455 at 7.5 exact") << 4455 << 7.5 << 594;
}

void tst_ViewerLayout::sizesSetInTwipsNeverReadBackSmaller()
{
    QFETCH(int, twips);
    QFETCH(double, perPixel);
    QFETCH(int, pixels);
    QCOMPARE(pixelsForSize(twips, perPixel), pixels);
    // Guards the rule itself, apart from the table: converting the pixels back must never give
    // less than was asked for.
    QVERIFY(pixels * perPixel >= twips);
}

QTEST_APPLESS_MAIN(tst_ViewerLayout)
#include "tst_viewerlayout.moc"
