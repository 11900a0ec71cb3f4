// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "app/startstyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

#include <memory>

/// The style the program starts with draws every standard icon as the desktop's style does,
/// the ones it reads late included.
class tst_StartStyle : public QObject
{
    Q_OBJECT
private slots:
    void iconsAsTheBaseStyleDraws_data();
    void iconsAsTheBaseStyleDraws();
};

void tst_StartStyle::iconsAsTheBaseStyleDraws_data()
{
    // Held as an int, which Qt Test knows already, and cast back in the test; the enum would need
    // a metatype of its own.
    QTest::addColumn<int>("icon");
    QTest::newRow("menu bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("tool bar extension") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("message box warning") << int(QStyle::SP_MessageBoxWarning);
}

void tst_StartStyle::iconsAsTheBaseStyleDraws()
{
    QFETCH(int, icon);
    const auto which = QStyle::StandardPixmap(icon);
    // Two separate instances of the same style: one draws the expected icon, the other serves
    // StartStyle, so neither can affect the other.
    std::unique_ptr<QStyle> base(QStyleFactory::create(QApplication::style()->name()));
    StartStyle start(QStyleFactory::create(QApplication::style()->name()));
    const QIcon expected = base->standardIcon(which);
    const QIcon shown = start.standardIcon(which, nullptr, nullptr);
    // Without these two checks, a style that gives no icon at all would pass, as two null images
    // compare equal.
    QVERIFY(!expected.isNull());
    QVERIFY(!shown.isNull());
    // An icon may hold a different picture for each size, so one size would not prove the icons
    // equal.
    for (const int side : {16, 32}) {
        QCOMPARE(shown.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
        QCOMPARE(shown.pixmap(side).toImage(), expected.pixmap(side).toImage());
    }
}

// Styles and pixmaps need a running QApplication, which this macro creates.
QTEST_MAIN(tst_StartStyle)
#include "tst_startstyle.moc"
