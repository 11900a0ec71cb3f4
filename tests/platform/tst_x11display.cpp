// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/x11/x11display.h"

#include <QTest>

/// The environment the holder starts with: the windows' display, whatever DISPLAY said.
class tst_X11Display : public QObject
{
    Q_OBJECT
private slots:
    void withDisplay_data();
    void withDisplay();
};

void tst_X11Display::withDisplay_data()
{
    QTest::addColumn<QByteArrayList>("environment");
    QTest::addColumn<QByteArray>("display"); // "": none known, $DISPLAY stands
    QTest::addColumn<QByteArrayList>("expected");
    // The last two entries only resemble the variable: one has a longer name, the other ends in
    // it. Both must come through unchanged and in order, so a match has to cover the whole name up
    // to the "=".
    const QByteArrayList others {"HOME=/root", "DISPLAYS=x", "XDISPLAY=:9"};
    QTest::newRow("another DISPLAY replaced") << others + QByteArrayList {"DISPLAY=:2"} << ":1"_qba
                                              << others + QByteArrayList {"DISPLAY=:1"};
    QTest::newRow("DISPLAY unset gets one")
        << others << ":1.0"_qba << others + QByteArrayList {"DISPLAY=:1.0"};
    // Two entries go and one comes, added at the end, so A=b moves to the front.
    QTest::newRow("every DISPLAY entry goes") << QByteArrayList {"DISPLAY=:2", "A=b", "DISPLAY=:3"}
                                              << ":1"_qba << QByteArrayList {"A=b", "DISPLAY=:1"};
    QTest::newRow("none known: unchanged") << others + QByteArrayList {"DISPLAY=:2"} << QByteArray()
                                           << others + QByteArrayList {"DISPLAY=:2"};
}

void tst_X11Display::withDisplay()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QByteArray, display);
    QFETCH(QByteArrayList, expected);
    // constData() is not null even for an empty QByteArray, so the empty column has to be turned
    // into a null pointer here to mean that no display is known.
    QCOMPARE(X11::withDisplay(environment, display.isEmpty() ? nullptr : display.constData()),
             expected);
}

QTEST_APPLESS_MAIN(tst_X11Display)
#include "tst_x11display.moc"
