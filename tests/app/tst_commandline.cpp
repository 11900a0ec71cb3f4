// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "app/commandline.h"

#include <QTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void usageErrorsAreOneLine();
    void leftOverAfterQt_data();
    void leftOverAfterQt();
    void utf8AsStashbayTakesIt_data();
    void utf8AsStashbayTakesIt();
};

Q_DECLARE_METATYPE(CommandLine::Action)

void tst_CommandLine::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("textHas"); ///< a part of the help, version or error text

    using C = CommandLine;
    QTest::newRow("no arguments start the window") << QStringList() << C::Start << 0 << "";
    QTest::newRow("Qt's own option starts the window")
        << QStringList {"-platform", "wayland"} << C::Start << 0 << "";
    QTest::newRow("Qt's style option starts the window")
        << QStringList {"-style", "fusion"} << C::Start << 0 << "";
    QTest::newRow("hold-clipboard is left to its own path")
        << QStringList {"--hold-clipboard=3"} << C::Start << 0 << "";
    QTest::newRow("hold-clipboard beside a command")
        << QStringList {"--hold-clipboard", "print", "2"} << C::Print << 2 << "";

    QTest::newRow("store") << QStringList {"store", "4"} << C::Store << 4 << "";
    QTest::newRow("copy") << QStringList {"copy", "1"} << C::Copy << 1 << "";
    QTest::newRow("print") << QStringList {"print", "15"} << C::Print << 15 << "";
    QTest::newRow("show") << QStringList {"show"} << C::Show << 0 << "";
    QTest::newRow("menu") << QStringList {"menu"} << C::Menu << 0 << "";
    QTest::newRow("leading zero") << QStringList {"copy", "07"} << C::Copy << 7 << "";

    QTest::newRow("--help") << QStringList {"--help"} << C::Help << 0 << "store N";
    QTest::newRow("-h") << QStringList {"-h"} << C::Help << 0 << "print N";
    QTest::newRow("help before a command")
        << QStringList {"--help", "store", "4"} << C::Help << 0 << "Usage: stashbay";
    QTest::newRow("--version") << QStringList {"--version"} << C::Version << 0 << "Stashbay 1.03\n";
    QTest::newRow("-v") << QStringList {"-v"} << C::Version << 0 << "1.03";

    QTest::newRow("slot 0") << QStringList {"store", "0"} << C::Usage << 0 << "\"0\" is not";
    QTest::newRow("slot 16") << QStringList {"copy", "16"} << C::Usage << 0 << "\"16\" is not";
    QTest::newRow("negative slot")
        << QStringList {"print", "-1"} << C::Usage << 0 << "\"-1\" is not";
    QTest::newRow("plus sign") << QStringList {"store", "+4"} << C::Usage << 0 << "\"+4\"";
    QTest::newRow("spaces") << QStringList {"store", " 4"} << C::Usage << 0 << "\" 4\"";
    QTest::newRow("fraction") << QStringList {"store", "4.0"} << C::Usage << 0 << "\"4.0\"";
    QTest::newRow("hex") << QStringList {"store", "0x4"} << C::Usage << 0 << "\"0x4\"";
    QTest::newRow("word") << QStringList {"copy", "four"} << C::Usage << 0 << "\"four\"";
    QTest::newRow("beyond int") << QStringList {"copy", "99999999999999999999"} << C::Usage << 0
                                << "not a slot";
    QTest::newRow("Arabic-Indic digit")
        << QStringList {"copy", u"\u0664"_qs} << C::Usage << 0 << "not a slot";
    QTest::newRow("missing slot") << QStringList {"store"} << C::Usage << 0
                                  << "store needs a slot number";
    QTest::newRow("extra argument")
        << QStringList {"store", "4", "5"} << C::Usage << 0 << "too many arguments";
    QTest::newRow("option after the slot")
        << QStringList {"print", "4", "--help"} << C::Usage << 0 << "too many arguments";
    QTest::newRow("show with a slot")
        << QStringList {"show", "3"} << C::Usage << 0 << "show takes no slot";
    QTest::newRow("menu with a slot")
        << QStringList {"menu", "3"} << C::Usage << 0 << "menu takes no slot";
    QTest::newRow("unknown command")
        << QStringList {"paste", "3"} << C::Usage << 0 << "unknown command \"paste\"";
    QTest::newRow("command in capitals")
        << QStringList {"STORE", "3"} << C::Usage << 0 << "unknown command";
    QTest::newRow("empty command") << QStringList {""} << C::Usage << 0 << "unknown command";
    QTest::newRow("unknown option beside ours")
        << QStringList {"--version", "--frob"} << C::Usage << 0 << "frob";
}

void tst_CommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(int, slot);
    QFETCH(QString, textHas);

    const CommandLine command = parseCommandLine(QStringList {"stashbay"} + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.slot, slot);
    QVERIFY2(command.text.contains(textHas), qPrintable(command.text));
    if (action == CommandLine::Usage)
        QVERIFY2(command.text.contains("stashbay --help"), qPrintable(command.text));
}

void tst_CommandLine::usageErrorsAreOneLine()
{
    // What the user typed is quoted in the message; a line break or an escape sequence in it
    // must not break the line or reach the terminal, and a long one is cut.
    for (const QString &typed : {u"4\n5"_qs, u"\x1b[31m4"_qs, u"4\u202e"_qs, QString(500, u'9')}) {
        const CommandLine command = parseCommandLine({"stashbay", "store", typed});
        QCOMPARE(command.action, CommandLine::Usage);
        QVERIFY(!command.text.contains(u'\n'));
        QVERIFY(!command.text.contains(u'\x1b'));
        QVERIFY(!command.text.contains(u'\u202e'));
        QVERIFY2(command.text.size() < 120, qPrintable(command.text));
    }
}

void tst_CommandLine::leftOverAfterQt_data()
{
    QTest::addColumn<QStringList>("left"); ///< what Qt left of the arguments
    QTest::addColumn<QString>("textHas"); ///< empty: the window starts

    QTest::newRow("nothing left") << QStringList() << "";
    QTest::newRow("mistyped option") << QStringList {"--verison"} << "unknown option \"--verison\"";
    QTest::newRow("option of no one") << QStringList {"-x", "1"} << "unknown option \"-x\"";
    QTest::newRow("command after Qt's options")
        << QStringList {"store", "4"} << "unexpected argument \"store\"";
}

void tst_CommandLine::leftOverAfterQt()
{
    QFETCH(QStringList, left);
    QFETCH(QString, textHas);

    const CommandLine command = checkLeftOver(QStringList {"stashbay"} + left);
    QCOMPARE(command.action, textHas.isEmpty() ? CommandLine::Start : CommandLine::Usage);
    QVERIFY2(command.text.contains(textHas), qPrintable(command.text));
}

void tst_CommandLine::utf8AsStashbayTakesIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII with CR LF") << QByteArray("a\r\nb") << true;
    QTest::newRow("NUL is a character") << QByteArray("a\0b", 3) << true;
    QTest::newRow("two, three and four bytes")
        << QByteArray("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80") << true;
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("cut short") << QByteArray("ab\xe4\xb8") << false;
    QTest::newRow("a lone continuation byte") << QByteArray("a\x80") << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9") << false;
}

void tst_CommandLine::utf8AsStashbayTakesIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(isUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))), utf8);
}

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
