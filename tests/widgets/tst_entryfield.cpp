#include "widgets/entryfield.h"

#include <QTest>

class tst_EntryField : public QObject
{
    Q_OBJECT
private slots:
    void previewIsOneReadableLine_data();
    void previewIsOneReadableLine();
    void previewOfTextBeyondLineEditLimit();
    void nameIsTooltipAsTyped_data();
    void nameIsTooltipAsTyped();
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
    text.prepend(u"\U0001F600"_qs.repeated(80)); // the preview cut falls inside a pair
    field.setPreview(text);
    QVERIFY(field.text().size() < 200);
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

QTEST_MAIN(tst_EntryField)
#include "tst_entryfield.moc"
