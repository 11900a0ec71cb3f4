/*
 * Checks that text with mixed line endings survives an editor that shows its line breaks as
 * U+2029. The largest table gives LineBreaks::restore the loaded text and the editor's raw text,
 * and expects the original characters back wherever nothing was edited. Two smaller tables cover
 * styleOf, which picks the break style of a text, and withBreaks, which puts real breaks into a
 * selection. Qt Test fills each table from a _data slot, then runs the slot of the same name once
 * per row.
 */
#include "viewer/linebreaks.h"

#include <QTest>

namespace {

// The editor's separator between lines.
const QString P = QString(QChar(0x2029));
const QString kNbsp = QString(QChar(0xa0));
const QString kLineSeparator = QString(QChar(0x2028));

} // namespace

class tst_LineBreaks : public QObject
{
    Q_OBJECT
private slots:
    void restoreKeepsWhatWasNotEdited_data();
    void restoreKeepsWhatWasNotEdited();
    void styleIsTheFirstLineBreak_data();
    void styleIsTheFirstLineBreak();
    void selectionsGetRealLineBreaks_data();
    void selectionsGetRealLineBreaks();
};

// arg() replaces every %1 in the string, so a single .arg(P) sets all the separators of a row. A
// digit placed right after %1 would be read as part of the marker's number.
void tst_LineBreaks::restoreKeepsWhatWasNotEdited_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("edited"); // the editor's raw text
    QTest::addColumn<QString>("expected");

    const QString nul(QChar(0));
    // Unedited: the loaded text comes back exactly.
    QTest::newRow("CR LF unedited")
        << u"a\r\nb\r\n"_qs << u"a"_qs + P + u"b"_qs + P << u"a\r\nb\r\n"_qs;
    QTest::newRow("lone CR unedited") << u"a\rb"_qs << u"a"_qs + P + u"b"_qs << u"a\rb"_qs;
    // CR LF, CR and LF all look the same in the edited text, so the kind of each break can only
    // come from the original.
    QTest::newRow("mixed unedited")
        << u"a\r\nb\rc\nd"_qs << u"a%1b%1c%1d"_qs.arg(P) << u"a\r\nb\rc\nd"_qs;
    // This is a lone CR followed by one CR LF, hence two separators for three characters. LF CR in
    // the next row is no pair and also counts as two breaks.
    QTest::newRow("CR CR LF unedited") << u"a\r\r\nb"_qs << u"a%1%1b"_qs.arg(P) << u"a\r\r\nb"_qs;
    QTest::newRow("LF CR unedited") << u"a\n\rb"_qs << u"a%1%1b"_qs.arg(P) << u"a\n\rb"_qs;
    // U+2029, U+FDD0 and U+FDD1 are not line endings, yet the editor text holds a separator for
    // each. Each must come back as itself.
    QTest::newRow("separators and frame marks unedited")
        << u"a\u2029b\ufdd0c\ufdd1"_qs << u"a%1b%1c%1"_qs.arg(P) << u"a\u2029b\ufdd0c\ufdd1"_qs;
    QTest::newRow("NUL, NBSP, U+2028 unedited")
        << u"a"_qs + nul + kNbsp + kLineSeparator << u"a"_qs + nul + kNbsp + kLineSeparator
        << u"a"_qs + nul + kNbsp + kLineSeparator;

    // Edited: untouched parts keep their characters, new line breaks take the style before.
    QTest::newRow("typed at the end of CR LF text")
        << u"a\r\nb"_qs << u"a%1bc"_qs.arg(P) << u"a\r\nbc"_qs;
    QTest::newRow("new line in CR LF text")
        << u"a\r\nb"_qs << u"a%1b%1c"_qs.arg(P) << u"a\r\nb\r\nc"_qs;
    QTest::newRow("new line in lone CR text") << u"a\rb"_qs << u"a%1%1b"_qs.arg(P) << u"a\r\rb"_qs;
    QTest::newRow("mixed, edit in one line keeps every break")
        << u"a\r\nb\rc\nd"_qs << u"a%1b%1cX%1d"_qs.arg(P) << u"a\r\nb\rcX\nd"_qs;
    QTest::newRow("mixed, new line after a lone CR takes CR")
        << u"a\r\nb\rc"_qs << u"a%1b%1c%1"_qs.arg(P) << u"a\r\nb\rc\r"_qs;
    QTest::newRow("mixed, new line at the start takes the first break")
        << u"a\rb\r\nc"_qs << P + u"a%1b%1c"_qs.arg(P) << u"\ra\rb\r\nc"_qs;
    QTest::newRow("no break yet: LF") << u"ab"_qs << u"a%1b"_qs.arg(P) << u"a\nb"_qs;
    QTest::newRow("typed into an empty slot") << u""_qs << u"x%1y"_qs.arg(P) << u"x\ny"_qs;
    // One deleted separator stands for two characters here. If either stayed behind, the lines
    // would still be split.
    QTest::newRow("joined lines drop the whole CR LF") << u"a\r\nb"_qs << u"ab"_qs << u"ab"_qs;
    QTest::newRow("repeated lines, one more")
        << u"a\r\na"_qs << u"a%1%1a"_qs.arg(P) << u"a\r\n\r\na"_qs;
    // The two characters left match both the start and the end of the original. Counting them from
    // both sides would claim four characters where the edit has two.
    QTest::newRow("repeated characters, one fewer") << u"aaa"_qs << u"aa"_qs << u"aa"_qs;
    QTest::newRow("everything deleted") << u"a\r\nb"_qs << u""_qs << u""_qs;
    QTest::newRow("NBSP and U+2028 survive an edit")
        << u"a"_qs + kNbsp + u"b\r\n"_qs + kLineSeparator
        << u"a"_qs + kNbsp + u"b"_qs + P + kLineSeparator + u"!"_qs
        << u"a"_qs + kNbsp + u"b\r\n"_qs + kLineSeparator + u"!"_qs;
    // A lone CR brought right before an LF would make one CR LF, a line fewer than shown.
    QTest::newRow("cut between a lone CR and an LF keeps both lines")
        << u"a\r\nb\rc\nd"_qs << u"a%1b%1%1d"_qs.arg(P) << u"a\r\nb\r\rd"_qs;
    // The paste replaces c, and its last break takes CR from the break before it. The old LF would
    // now pair with that CR, so it becomes CR too, and the five lines a, b, pasted, an empty one
    // and d remain.
    QTest::newRow("paste ending in a break before an LF keeps both lines")
        << u"a\r\nb\rc\nd"_qs << u"a%1b%1pasted%1%1d"_qs.arg(P) << u"a\r\nb\rpasted\r\rd"_qs;
    // Deleting b brings the CR and the LF together. The LF gives way to a CR although it was not
    // edited, because keeping three lines matters more than keeping the character.
    QTest::newRow("line joined after a lone CR keeps the LF line")
        << u"a\rb\nc"_qs << u"a%1%1c"_qs.arg(P) << u"a\r\rc"_qs;
    QTest::newRow("pasted lines take the text's style")
        << u"x\r\ny"_qs << u"x%1a%1b%1y"_qs.arg(P) << u"x\r\na\r\nb\r\ny"_qs;
}

void tst_LineBreaks::restoreKeepsWhatWasNotEdited()
{
    // QFETCH finds a column by this name and type, so both must match the addColumn calls.
    QFETCH(QString, original);
    QFETCH(QString, edited);
    QFETCH(QString, expected);
    QCOMPARE(LineBreaks::restore(original, edited), expected);
}

void tst_LineBreaks::styleIsTheFirstLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");

    // Text without any break falls back to LF, which restore also uses for the first break typed
    // into such a text.
    QTest::newRow("none") << u"abc"_qs << u"\n"_qs;
    QTest::newRow("empty") << u""_qs << u"\n"_qs;
    QTest::newRow("CR LF first") << u"a\r\nb\nc"_qs << u"\r\n"_qs;
    QTest::newRow("lone CR first") << u"a\rb\r\n"_qs << u"\r"_qs;
    QTest::newRow("LF first") << u"a\nb\r\n"_qs << u"\n"_qs;
    // Telling CR from CR LF needs a look at the next character, and here there is none.
    QTest::newRow("CR at the very end") << u"a\r"_qs << u"\r"_qs;
    QTest::newRow("a separator is no style") << u"a\u2029b\r\nc"_qs << u"\r\n"_qs;
}

void tst_LineBreaks::styleIsTheFirstLineBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QCOMPARE(LineBreaks::styleOf(text), style);
}

void tst_LineBreaks::selectionsGetRealLineBreaks_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << u"a%1b%1"_qs.arg(P) << u"\r\n"_qs << u"a\r\nb\r\n"_qs;
    QTest::newRow("lone CR") << u"a%1b"_qs.arg(P) << u"\r"_qs << u"a\rb"_qs;
    // Only the separator is replaced: spaces at the start and end of the selection are not
    // trimmed.
    QTest::newRow("spaces kept") << u"  a%1 "_qs.arg(P) << u"\n"_qs << u"  a\n "_qs;
    QTest::newRow("NBSP and U+2028 kept")
        << kNbsp + kLineSeparator << u"\n"_qs << kNbsp + kLineSeparator;
}

void tst_LineBreaks::selectionsGetRealLineBreaks()
{
    QFETCH(QString, selected);
    QFETCH(QString, lineBreak);
    QFETCH(QString, expected);
    QCOMPARE(LineBreaks::withBreaks(selected, lineBreak), expected);
}

// The tests work on plain strings, so no application object is created. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_LineBreaks)
#include "tst_linebreaks.moc"
