// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "app/commandline.h"

#include <QTest>

// Tests the command line at three entry points: parseCommandLine() on decoded arguments,
// checkLeftOver() on what Qt leaves of them, and parseCommand() on raw bytes. The tables pair
// typed arguments with the expected outcome and a fragment of the message, so wording outside the
// fragments stays free. The tests put the program name in front, call one entry point and compare
// the fields of the result. They share no state, so a row or a test can be added or run alone.
class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test ties a _data slot to its test by name alone, and runs it first to fill the rows;
    // rename one and the other must follow.
    void parses_data();
    void parses();
    void usageErrorsAreOneLine();
    void leftOverAfterQt_data();
    void leftOverAfterQt();
    void putAndItsOption_data();
    void putAndItsOption();
    void argumentsThatAreNotUtf8_data();
    void argumentsThatAreNotUtf8();
};

// addColumn() and QFETCH need the enum as a metatype. The macro has to stand at global scope,
// before the first use as a column.
Q_DECLARE_METATYPE(CommandLine::Action)

void tst_CommandLine::parses_data()
{
    // The values streamed into a row must follow the order and the types of these columns; Qt Test
    // checks both only at run time.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("textHas"); ///< a part of the help, version or error text

    using C = CommandLine;
    // Where no slot is given or accepted, slot is 0, which is no valid slot number itself.
    QTest::newRow("no arguments start the window") << QStringList() << C::Start << 0 << "";
    // "wayland" is no command, yet this is not an error: the parser answers Start as soon as Qt's
    // option leads.
    QTest::newRow("Qt's own option starts the window")
        << QStringList {"-platform", "wayland"} << C::Start << 0 << "";
    QTest::newRow("Qt's style option starts the window")
        << QStringList {"-style", "fusion"} << C::Start << 0 << "";
    QTest::newRow("hold-clipboard is left to its own path")
        << QStringList {"--hold-clipboard=3"} << C::Start << 0 << "";
    // Without "=3" the option must not swallow the next argument: print is still found as the
    // command and 2 as its slot.
    QTest::newRow("hold-clipboard beside a command")
        << QStringList {"--hold-clipboard", "print", "2"} << C::Print << 2 << "";

    // The rows for copy and print use 1 and 15, the two ends of the slot range; 0 and 16 are
    // refused further down.
    QTest::newRow("store") << QStringList {"store", "4"} << C::Store << 4 << "";
    QTest::newRow("copy") << QStringList {"copy", "1"} << C::Copy << 1 << "";
    QTest::newRow("print") << QStringList {"print", "15"} << C::Print << 15 << "";
    QTest::newRow("show") << QStringList {"show"} << C::Show << 0 << "";
    QTest::newRow("menu") << QStringList {"menu"} << C::Menu << 0 << "";
    QTest::newRow("leading zero") << QStringList {"copy", "07"} << C::Copy << 7 << "";

    QTest::newRow("--help") << QStringList {"--help"} << C::Help << 0 << "store N";
    QTest::newRow("-h") << QStringList {"-h"} << C::Help << 0 << "print N";
    // A leading --help wins over the command after it, and the 4 is not read as a slot. After a
    // command and its slot, --help is one argument too many instead.
    QTest::newRow("help before a command")
        << QStringList {"--help", "store", "4"} << C::Help << 0 << "Usage: stashbay";
    // The version number is spelled out here and in the next row, so both must change along with
    // the program's.
    QTest::newRow("--version") << QStringList {"--version"} << C::Version << 0 << "Stashbay 1.03\n";
    QTest::newRow("-v") << QStringList {"-v"} << C::Version << 0 << "1.03";

    QTest::newRow("slot 0") << QStringList {"store", "0"} << C::Usage << 0 << "\"0\" is not";
    QTest::newRow("slot 16") << QStringList {"copy", "16"} << C::Usage << 0 << "\"16\" is not";
    QTest::newRow("negative slot")
        << QStringList {"print", "-1"} << C::Usage << 0 << "\"-1\" is not";
    // QString::toInt() would accept this sign, and the leading space of the next row, so the
    // parser cannot rest on it alone.
    QTest::newRow("plus sign") << QStringList {"store", "+4"} << C::Usage << 0 << "\"+4\"";
    QTest::newRow("spaces") << QStringList {"store", " 4"} << C::Usage << 0 << "\" 4\"";
    QTest::newRow("fraction") << QStringList {"store", "4.0"} << C::Usage << 0 << "\"4.0\"";
    QTest::newRow("hex") << QStringList {"store", "0x4"} << C::Usage << 0 << "\"0x4\"";
    QTest::newRow("word") << QStringList {"copy", "four"} << C::Usage << 0 << "\"four\"";
    // Twenty digits do not fit even 64 bits: the number must be refused, not wrapped round into
    // some slot.
    QTest::newRow("beyond int") << QStringList {"copy", "99999999999999999999"} << C::Usage << 0
                                << "not a slot";
    // U+0664 is a decimal digit with the value 4 to QChar::isDigit(); only the ASCII digits may
    // make a slot number.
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
    // QFETCH finds a column by the variable's name, so each name and type here must match
    // addColumn().
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(int, slot);
    QFETCH(QString, textHas);

    const CommandLine command = parseCommandLine(QStringList {"stashbay"} + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.slot, slot);
    // An empty textHas checks nothing here, since every string contains the empty one.
    QVERIFY2(command.text.contains(textHas), qPrintable(command.text));
    // Whatever the mistake, the message must also tell the user where to find help.
    if (action == CommandLine::Usage)
        QVERIFY2(command.text.contains("stashbay --help"), qPrintable(command.text));
}

void tst_CommandLine::usageErrorsAreOneLine()
{
    // What the user typed is quoted in the message; a line break or an escape sequence in it
    // must not break the line or reach the terminal, and a long one is cut.
    for (const QString &typed : {u"4\n5"_qs, u"\x1b[31m4"_qs, u"4\u202e"_qs, QString(500, u'9')}) {
        // The slot is the part that varies, so all four inputs end up quoted in the same kind of
        // message.
        const CommandLine command = parseCommandLine({"stashbay", "store", typed});
        QCOMPARE(command.action, CommandLine::Usage);
        QVERIFY(!command.text.contains(u'\n'));
        QVERIFY(!command.text.contains(u'\x1b'));
        // The right-to-left override is a format character, not a control character: filtering out
        // control characters alone would let it through to reorder the line on the terminal.
        QVERIFY(!command.text.contains(u'\u202e'));
        // The limit holds for the whole message, so the 500 nines have to be cut well before their
        // end.
        QVERIFY2(command.text.size() < 120, qPrintable(command.text));
    }
}

void tst_CommandLine::leftOverAfterQt_data()
{
    QTest::addColumn<QStringList>("left"); ///< what Qt left of the arguments
    QTest::addColumn<QString>("textHas"); ///< empty: the window starts

    QTest::newRow("nothing left") << QStringList() << "";
    QTest::newRow("mistyped option") << QStringList {"--verison"} << "unknown option \"--verison\"";
    // The first argument left is the one reported: "-x" here, not the "1" after it.
    QTest::newRow("option of no one") << QStringList {"-x", "1"} << "unknown option \"-x\"";
    // The same two arguments are a valid command for parseCommandLine(), but by this stage a
    // command comes too late and is an error.
    QTest::newRow("command after Qt's options")
        << QStringList {"store", "4"} << "unexpected argument \"store\"";
}

void tst_CommandLine::leftOverAfterQt()
{
    QFETCH(QStringList, left);
    QFETCH(QString, textHas);

    const CommandLine command = checkLeftOver(QStringList {"stashbay"} + left);
    // The expected action follows from textHas, so the table needs no column for it.
    QCOMPARE(command.action, textHas.isEmpty() ? CommandLine::Start : CommandLine::Usage);
    QVERIFY2(command.text.contains(textHas), qPrintable(command.text));
}

void tst_CommandLine::putAndItsOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("textHas");

    using C = CommandLine;
    QTest::newRow("put") << QStringList {"put", "3"} << C::Put << 3 << false << "";
    QTest::newRow("--replace after the slot")
        << QStringList {"put", "3", "--replace"} << C::Put << 3 << true << "";
    // The option may stand on either side of the slot, but only once, as the row with two of them
    // shows.
    QTest::newRow("--replace before the slot")
        << QStringList {"put", "--replace", "15"} << C::Put << 15 << true << "";
    // The option does not count as the slot. Here and in the other refused rows replace stays
    // false, even where the user typed it.
    QTest::newRow("--replace alone")
        << QStringList {"put", "--replace"} << C::Usage << 0 << false << "put needs a slot number";
    QTest::newRow("--replace twice") << QStringList {"put", "--replace", "3", "--replace"}
                                     << C::Usage << 0 << false << "too many arguments";
    QTest::newRow("another option")
        << QStringList {"put", "3", "--force"} << C::Usage << 0 << false << "too many arguments";
    QTest::newRow("--replace is put's alone") << QStringList {"store", "3", "--replace"} << C::Usage
                                              << 0 << false << "too many arguments";
    // An unknown option in first place gives Start, not Usage; checkLeftOver() is what refuses an
    // option that Qt has not taken.
    QTest::newRow("--replace before the command")
        << QStringList {"--replace", "put", "3"} << C::Start << 0 << false << "";
    QTest::newRow("put with a bad slot")
        << QStringList {"put", "--replace", "0"} << C::Usage << 0 << false << "\"0\" is not";
}

void tst_CommandLine::putAndItsOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(int, slot);
    QFETCH(bool, replace);
    QFETCH(QString, textHas);

    const CommandLine command = parseCommandLine(QStringList {"stashbay"} + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.slot, slot);
    QCOMPARE(command.replace, replace);
    QVERIFY2(command.text.contains(textHas), qPrintable(command.text));
}

void tst_CommandLine::argumentsThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("typed"); ///< the bytes of a slot number given to copy
    QTest::addColumn<QByteArray>("shown"); ///< as the message quotes them

    // Bytes that form no valid sequence become one question mark each, so 4 FF FE is quoted as 4
    // and two marks.
    QTest::newRow("bytes of no sequence") << QByteArray("4\xff\xfe") << QByteArray("\"4??\"");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\"??\"");
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 forbids: three bytes,
    // three marks.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\"???\"");
    QTest::newRow("sequence cut short") << QByteArray("7\xe4\xb8") << QByteArray("\"7??\"");
    QTest::newRow("valid UTF-8 stays") << QByteArray("\xc3\xa9") << QByteArray("\"\xc3\xa9\"");
    // C2 9B is valid UTF-8 for U+009B, which a terminal may take as the start of an escape
    // sequence; one character gives one mark. The literal is split because \x would otherwise
    // swallow the digits 31.
    QTest::newRow("C1 control") << QByteArray("\xc2\x9b"
                                              "31m")
                                << QByteArray("\"?31m\"");
    // Valid but invisible: the three bytes are one character, so a single mark replaces them,
    // unlike the encoded surrogate above.
    QTest::newRow("zero width space") << QByteArray("4\xe2\x80\x8b") << QByteArray("\"4?\"");
}

void tst_CommandLine::argumentsThatAreNotUtf8()
{
    // The command program reads its arguments as bytes: what it quotes of them is always
    // one line of UTF-8.
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, shown);
    // toStdString() copies the bytes without decoding them, so the invalid ones reach the parser
    // as typed.
    const Command command = parseCommand({"stashbay", "copy", typed.toStdString()});
    QCOMPARE(command.action, Command::Usage);
    QVERIFY2(QByteArray::fromStdString(command.text).startsWith(shown + " is not a slot number"),
             command.text.c_str());
    // The check above covers only the start of the message; this one covers all of it.
    QVERIFY(QByteArrayView(command.text).isValidUtf8());
}

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
