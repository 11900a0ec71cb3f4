// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "app/startupplatform.h"

#include <QTest>

#include <vector>

// Checks how the program picks its Qt platform at startup. One test feeds startupPlatform the
// environment values and the argument flag directly and expects a platform list or nothing; the
// other builds an argv and checks that startupEnvironment finds the platform option in it. Both
// take their rows from `_data` functions and run without an application object.
class tst_StartupPlatform : public QObject
{
    Q_OBJECT
private slots:
    void choosesXWaylandOnlyWhenBothAndUnchosen_data();
    void choosesXWaylandOnlyWhenBothAndUnchosen();
    void platformArgumentIsTheUsersChoice_data();
    void platformArgumentIsTheUsersChoice();
};

void tst_StartupPlatform::choosesXWaylandOnlyWhenBothAndUnchosen_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("argument");
    QTest::addColumn<QByteArray>("expected");

    // Stands for an unset variable in the inputs and for "leave the choice to Qt" in the expected
    // column.
    const QByteArray none;
    // Qt tries the platforms of such a list in order, so wayland remains the fallback when xcb
    // cannot start.
    QTest::newRow("Wayland with XWayland") << none << "wayland-0"_qba
                                           << ":0"_qba << false << "xcb;wayland"_qba;
    QTest::newRow("Wayland without XWayland") << none << "wayland-0"_qba << none << false << none;
    QTest::newRow("X11 alone") << none << none << ":0"_qba << false << none;
    QTest::newRow("no display at all") << none << none << none << false << none;
    QTest::newRow("user chose wayland") << "wayland"_qba
                                        << "wayland-0"_qba
                                        << ":0"_qba << false << none;
    QTest::newRow("user chose offscreen") << "offscreen"_qba
                                          << "wayland-0"_qba
                                          << ":0"_qba << false << none;
    // The flag alone must stop the choice, as the first column is empty here.
    QTest::newRow("user chose -platform") << none << "wayland-0"_qba
                                          << ":0"_qba << true << none;
}

void tst_StartupPlatform::choosesXWaylandOnlyWhenBothAndUnchosen()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(bool, argument);
    QFETCH(QByteArray, expected);
    // The braces fill the fields by position. Three of them are byte arrays, so a changed field
    // order would still compile and mix them up.
    QCOMPARE(startupPlatform({qpa, wayland, display, argument}), expected);
}

void tst_StartupPlatform::platformArgumentIsTheUsersChoice_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none") << QByteArrayList {"stashbay"} << false;
    QTest::newRow("-platform wayland")
        << QByteArrayList {"stashbay", "-platform", "wayland"} << true;
    QTest::newRow("--platform wayland")
        << QByteArrayList {"stashbay", "--platform", "wayland"} << true;
    // The first argument is the program's own name and must not count as an option.
    QTest::newRow("program named -platform") << QByteArrayList {"-platform"} << false;
    QTest::newRow("other Qt option") << QByteArrayList {"stashbay", "-style", "fusion"} << false;
}

void tst_StartupPlatform::platformArgumentIsTheUsersChoice()
{
    QFETCH(QByteArrayList, args);
    QFETCH(bool, expected);
    // The pointers lead into the buffers of `args`, which must stay alive and unchanged until the
    // call is done. No null pointer ends the list, so the count is the only bound.
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    QCOMPARE(startupEnvironment(int(argv.size()), argv.data()).platformArgument, expected);
}

QTEST_APPLESS_MAIN(tst_StartupPlatform)
#include "tst_startupplatform.moc"
