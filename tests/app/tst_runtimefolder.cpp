// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "app/runtimefolder.h"

#include <QTest>

#include <map>

using Folders = std::map<QByteArray, RuntimeFolder::Facts>;
// The alias is needed: the comma between the map's template arguments would split them into two
// macro arguments.
Q_DECLARE_METATYPE(Folders)

/// The runtime folder handed to Qt: one it takes as it is, so that it makes none.
class tst_RuntimeFolder : public QObject
{
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
};

void tst_RuntimeFolder::choose_data()
{
    QTest::addColumn<QByteArray>("current"); // XDG_RUNTIME_DIR
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<Folders>("folders"); // what lies where; nothing elsewhere
    QTest::addColumn<QByteArray>("expected"); // "": the environment stays

    // Must equal the user id that choose() is given in the test, and the number that ends `run`.
    constexpr unsigned me = 1000;
    // The folder that passes every check. `open` and `others` each change one value of it, so a
    // refusal can only come from that value.
    const RuntimeFolder::Facts mine {true, me, 0700};
    const RuntimeFolder::Facts open {true, me, 0755};
    const RuntimeFolder::Facts others {true, 0, 0700};
    const RuntimeFolder::Facts link {false, me, 0777};
    const RuntimeFolder::Facts sticky {true, me, 01700};
    const QByteArray run = "/run/user/1000";
    const QByteArray home = "/home/u";

    QTest::newRow("set and the user's: kept") << run << home << Folders {{run, mine}} << ""_qba;
    // Both folders would do, so the row proves that a fit folder already set goes before the
    // user's runtime folder.
    QTest::newRow("set elsewhere and private: kept")
        << "/tmp/mine"_qba << home << Folders {{"/tmp/mine", mine}, {run, mine}} << ""_qba;
    // Both are fit again: the runtime folder goes before the home.
    QTest::newRow("unset: the user's runtime folder")
        << ""_qba << home << Folders {{run, mine}, {home, mine}} << run;
    QTest::newRow("unset, no runtime folder: a private home")
        << ""_qba << home << Folders {{home, mine}} << home;
    // The path is not in the map, so looking it up finds nothing, and neither does `run`: only the
    // home is left.
    QTest::newRow("missing, which Qt would make: a private home")
        << "/run/user/1000/gone"_qba << home << Folders {{home, mine}} << home;
    QTest::newRow("another's: the user's runtime folder")
        << "/tmp/x"_qba << home << Folders {{"/tmp/x", others}, {run, mine}} << run;
    QTest::newRow("open to others: a private home")
        << "/tmp/x"_qba << home << Folders {{"/tmp/x", open}, {home, mine}} << home;
    QTest::newRow("a link: a private home")
        << "/tmp/x"_qba << home << Folders {{"/tmp/x", link}, {home, mine}} << home;
    // The facts given for "rel" are faultless, so it is the relative path alone that rules it out.
    QTest::newRow("relative: a private home")
        << "rel"_qba << home << Folders {{"rel", mine}, {home, mine}} << home;
    // Mode 01700 has to count as 0700: only the permissions of owner, group and others matter.
    QTest::newRow("the sticky bit does not count")
        << ""_qba << home << Folders {{run, sticky}} << run;
    QTest::newRow("home open to others: nothing better")
        << ""_qba << home << Folders {{home, open}} << ""_qba;
    QTest::newRow("home another's: nothing better")
        << ""_qba << home << Folders {{home, others}} << ""_qba;
    QTest::newRow("no home at all: nothing better") << ""_qba
                                                    << ""_qba << Folders {} << ""_qba;
    // The fallback is checked as strictly as the folder that was set: one owned by user 0 is
    // passed over.
    QTest::newRow("runtime folder another's: home")
        << ""_qba << home << Folders {{run, others}, {home, mine}} << home;
}

void tst_RuntimeFolder::choose()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, home);
    QFETCH(Folders, folders);
    QFETCH(QByteArray, expected);
    // Stands in for the file system, so the test needs neither real folders nor a user with the id
    // 1000. A path without an entry counts as missing.
    const auto look = [&](const QByteArray &path) -> std::optional<RuntimeFolder::Facts> {
        const auto found = folders.find(path);
        if (found == folders.end())
            return std::nullopt;
        return found->second;
    };
    QCOMPARE(RuntimeFolder::choose(current, home, 1000, look), expected);
}

QTEST_APPLESS_MAIN(tst_RuntimeFolder)
#include "tst_runtimefolder.moc"
