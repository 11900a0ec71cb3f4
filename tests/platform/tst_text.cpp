// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform/text.h"

#include <QTest>

// Checks that trimSpaces removes U+0020 from both ends and nothing else, so tabs, line breaks, NUL
// and other Unicode spaces survive, unlike with QString::trimmed(). Each row gives a text and its
// expected result.
class tst_Text : public QObject
{
    Q_OBJECT
private slots:
    void trimRemovesOnlySpaces_data();
    void trimRemovesOnlySpaces();
};

void tst_Text::trimRemovesOnlySpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("spaces only") << u"    "_qs << u""_qs;
    QTest::newRow("spaces around") << u"  abc   "_qs << u"abc"_qs;
    QTest::newRow("inner spaces stay") << u" a  b "_qs << u"a  b"_qs;
    QTest::newRow("leading tab stays") << u"\tabc "_qs << u"\tabc"_qs;
    QTest::newRow("trailing LF stays") << u"abc\n"_qs << u"abc\n"_qs;
    QTest::newRow("trailing CR LF stays") << u" abc\r\n"_qs << u"abc\r\n"_qs;
    // Trimming stops at the first character that is not a space: the two spaces go, the LF before
    // them stays.
    QTest::newRow("space behind line break") << u"abc\n  "_qs << u"abc\n"_qs;
    QTest::newRow("no-break space stays") << u"\u00a0abc\u00a0"_qs << u"\u00a0abc\u00a0"_qs;
    QTest::newRow("ideographic space stays") << u"\u3000x"_qs << u"\u3000x"_qs;
    // The literal's length is known to `_qs`, so the text keeps its leading NUL and has three
    // characters before trimming, two after.
    QTest::newRow("NUL stays") << QString(u"\0x "_qs) << QString(u"\0x"_qs);
    QTest::newRow("emoji") << u" \U0001F600 "_qs << u"\U0001F600"_qs;
}

void tst_Text::trimRemovesOnlySpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSpaces(text), trimmed);
}

QTEST_APPLESS_MAIN(tst_Text)
#include "tst_text.moc"
