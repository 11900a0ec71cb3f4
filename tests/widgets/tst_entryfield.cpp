// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/entryfield.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

// Checks the text that EntryField puts in its line and in its tooltip. entryPreview() makes one
// readable line of an entry's text, and setPreview() also cuts it short; a name is kept as typed
// and turned by nameToolTip() into HTML that must display as that same name. The helpers are
// tested on their own, with a QTextDocument to read the HTML back. The last test sends the field a
// help event and measures the tooltip that comes up.
class tst_EntryField : public QObject
{
    Q_OBJECT
private slots:
    void previewIsOneReadableLine_data();
    void previewIsOneReadableLine();
    void previewOfTextBeyondLineEditLimit();
    void nameIsTooltipAsTyped_data();
    void nameIsTooltipAsTyped();
    void nameToolTipShowsTheNameLiterally_data();
    void nameToolTipShowsTheNameLiterally();
    void longNameToolTipWrapsOnTheScreen();
};

void tst_EntryField::previewIsOneReadableLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preview");
    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("plain") << u"abc"_qs << u"abc"_qs;
    QTest::newRow("CR LF is one break") << u"a\r\nb"_qs << u"a\u21b5b"_qs;
    QTest::newRow("lone CR") << u"a\rb"_qs << u"a\u21b5b"_qs;
    QTest::newRow("lone LF") << u"a\nb"_qs << u"a\u21b5b"_qs;
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_qs << u"a\u21b5\u21b5b"_qs;
    // The literal keeps its length of 3, so the NUL is a character of the text here and not its
    // end.
    QTest::newRow("NUL") << QString(u"a\0b"_qs) << u"a\u2400b"_qs;
    QTest::newRow("tab stays") << u"a\tb"_qs << u"a\tb"_qs;
    QTest::newRow("spaces stay") << u"  a  "_qs << u"  a  "_qs;
    QTest::newRow("right to left")
        << u"\u05e9\u05dc\u05d5\u05dd"_qs << u"\u05e9\u05dc\u05d5\u05dd"_qs;
}

void tst_EntryField::previewIsOneReadableLine()
{
    QFETCH(QString, text);
    QFETCH(QString, preview);
    QCOMPARE(entryPreview(text), preview);
}

void tst_EntryField::previewOfTextBeyondLineEditLimit()
{
    EntryField field;
    QString text(100000, u'x');
    text[99999] = u'\n';
    // 80 pairs put 160 code units in front, 100 160 in all, far beyond QLineEdit's default limit
    // of 32767.
    text.prepend(u"\U0001F600"_qs.repeated(80)); // the preview cut falls inside a pair
    field.setPreview(text);
    QVERIFY(field.text().size() < 200);
    // A cut between the halves of a pair would leave the high one last.
    QVERIFY(!field.text().back().isHighSurrogate());
}

void tst_EntryField::nameIsTooltipAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"Passwords"_qs;
    QTest::newRow("markup-like") << u"<b>x</b>"_qs;
    QTest::newRow("ampersand") << u"a & b"_qs;
    QTest::newRow("spaces") << u"  "_qs;
}

void tst_EntryField::nameIsTooltipAsTyped()
{
    QFETCH(QString, name);
    EntryField field;
    field.setName(name);
    QCOMPARE(field.name(), name);
    QCOMPARE(field.toolTip(), name);
}

void tst_EntryField::nameToolTipShowsTheNameLiterally_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"Letter to Ms. Jones"_qs;
    QTest::newRow("markup is shown, not obeyed") << u"<b>Jones</b> & co <br>"_qs;
    QTest::newRow("entities are shown") << u"&amp; &lt;"_qs;
    QTest::newRow("spaces kept") << u"  two  spaces  "_qs;
    QTest::newRow("300 characters with spaces") << u"A long name "_qs.repeated(25);
    QTest::newRow("300 characters without a space") << u"x"_qs.repeated(300);
    QTest::newRow("surrogate pairs not split") << u"\U0001F600"_qs.repeated(60);
}

void tst_EntryField::nameToolTipShowsTheNameLiterally()
{
    QFETCH(QString, name);
    const QString html = nameToolTip(name);
    QTextDocument shown;
    shown.setHtml(html);
    // What the tooltip shows is the name, character for character; the breaks it may take
    // are invisible.
    QCOMPARE(shown.toPlainText().remove(QChar(0x200b)).replace(QChar::Nbsp, u' '), name);
    // No run of more than 40 characters without a place to break the line.
    int run = 0;
    for (const QChar c : shown.toPlainText()) {
        // A pair adds 1, at its high half, and a space or zero-width space starts the count again.
        // The 300 letters without a space thus need at least 7 breaks, since 7 runs of 40 hold
        // only 280.
        run = (c.isSpace() || c == QChar(0x200b)) ? 0 : run + (c.isLowSurrogate() ? 0 : 1);
        QVERIFY(run <= 40);
    }
}

void tst_EntryField::longNameToolTipWrapsOnTheScreen()
{
    EntryField field;
    field.setName(u"A long name "_qs.repeated(25));
    field.resize(100, 20);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Sent by hand, the event asks for the tooltip without waiting for a mouse to hover.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&field, &help);
    QWidget *tip = nullptr;
    // Evaluated again until it finds Qt's visible tooltip label among the top-level widgets; as
    // long as a popup is active it yields null and the wait goes on.
    QTRY_VERIFY((tip = QApplication::activePopupWidget() ? nullptr : [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"qtooltip_label"_qs && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    }()));
    const QRect screen = field.screen()->geometry();
    QVERIFY2(tip->width() < screen.width() / 2, qPrintable(QString::number(tip->width())));
    QVERIFY(tip->height() > 3 * tip->fontMetrics().height()); // several lines
    // The tooltip belongs to the application, not to the field, and could otherwise stay up for
    // what runs next.
    QToolTip::hideText();
}

QTEST_MAIN(tst_EntryField)
#include "tst_entryfield.moc"
