// What a screen reader is told about the controls of the help window, the about box and
// the naming dialog.

#include "fakeplatform.h"
#include "modal.h"

#include "help/frmabout.h"
#include "help/frmhelp.h"
#include "main/frmstashbay.h"
#include "naming/frmnameentry.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(std::function<QWidget *(Platform &, FrmStashbay &)>)

namespace {

using Factory = std::function<QWidget *(Platform &, FrmStashbay &)>;

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

} // namespace

class tst_HelpAccessible : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void linksAndHotSpotsSayWhatTheyDo();
};

void tst_HelpAccessible::everyControlIsNamed_data()
{
    QTest::addColumn<Factory>("make");
    QTest::newRow("help window") << Factory(
        [](Platform &p, FrmStashbay &) -> QWidget * { return new Frmhelp(p); });
    QTest::newRow("about box") << Factory(
        [](Platform &p, FrmStashbay &main) -> QWidget * { return new frmAbout(p, &main); });
    QTest::newRow("naming dialog") << Factory([](Platform &p, FrmStashbay &main) -> QWidget * {
        return new FrmNameEntry(p, main, 5, &main);
    });
}

void tst_HelpAccessible::everyControlIsNamed()
{
    QFETCH(Factory, make);
    FakePlatform platform;
    FrmStashbay main(platform);
    std::unique_ptr<QWidget> window(make(platform, main));
    QStringList unnamed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Plain widgets are the etched rules; controls without a name are Qt's own parts.
        if (control->objectName().isEmpty() || control->metaObject() == &QWidget::staticMetaObject)
            continue;
        if (accessibleText(control, QAccessible::Name).trimmed().isEmpty())
            unnamed.append(control->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_qs)));
}

void tst_HelpAccessible::linksAndHotSpotsSayWhatTheyDo()
{
    FakePlatform platform;
    QPointer<Frmhelp> help = new Frmhelp(platform);
    for (const QString &name : {u"Lbl1Using"_qs, u"Lbl2Line3Link"_qs, u"Lbl2Line6Link"_qs,
                                u"CmdUsingBack"_qs, u"CmdViewingBack"_qs, u"PicCopyExitButton"_qs,
                                u"PicCopyButton"_qs, u"PicUpdateButton"_qs, u"PicAddButton"_qs}) {
        auto *control = help->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(!accessibleText(control, QAccessible::Description).isEmpty(), qPrintable(name));
    }
    QCOMPARE(
        accessibleText(help->findChild<QWidget *>(u"Lbl2Line3Link"_qs), QAccessible::Description),
        u"Opens the page \"Protecting Entries\"."_qs);
    delete help;
}

QTEST_MAIN(tst_HelpAccessible)
#include "tst_helpaccessible.moc"
