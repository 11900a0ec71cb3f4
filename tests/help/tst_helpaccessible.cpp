// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// What a screen reader is told about the controls of the help window, the about box and
// the naming dialog.

#include "fakeplatform.h"
#include "modal.h"

#include "help/frmabout.h"
#include "help/frmhelp.h"
#include "main/helpsnapshots.h"
#include "naming/frmnameentry.h"
#include "slots/slots.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

#include <memory>

// Opens the help window, the about box and the naming dialog on a fake platform and asks Qt's
// accessibility interface what it would tell a screen reader. The first test is driven by a table
// of factories, so a row holds only the recipe and the window is built when the row runs. The
// second test looks up the help window's links and buttons by object name and reads their
// descriptions. Declaring the factory type as a metatype is what lets it be a column of that
// table.
Q_DECLARE_METATYPE(std::function<QWidget *(Platform &, Slots &)>)

namespace {

using Factory = std::function<QWidget *(Platform &, Slots &)>;

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    // A widget without an accessible interface reads as empty text, so the checks below fail on it
    // instead of following a null pointer.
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
        [](Platform &p, Slots &) -> QWidget * { return new Frmhelp(p, takeHelpPictures()); });
    QTest::newRow("about box") << Factory(
        [](Platform &p, Slots &) -> QWidget * { return new frmAbout(p); });
    QTest::newRow("naming dialog") << Factory(
        [](Platform &p, Slots &model) -> QWidget * { return new FrmNameEntry(model, p, 5); });
}

void tst_HelpAccessible::everyControlIsNamed()
{
    QFETCH(Factory, make);
    FakePlatform platform;
    Slots model;
    // Declared after the platform and the model, so it is destroyed before the two objects it was
    // built on.
    std::unique_ptr<QWidget> window(make(platform, model));
    QStringList unnamed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Plain widgets are the etched rules; controls without a name are Qt's own parts.
        if (control->objectName().isEmpty() || control->metaObject() == &QWidget::staticMetaObject)
            continue;
        // A name of blanks counts as missing. The names are collected rather than checked one by
        // one, so a single failure lists every unnamed control.
        if (accessibleText(control, QAccessible::Name).trimmed().isEmpty())
            unnamed.append(control->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_qs)));
}

void tst_HelpAccessible::linksAndHotSpotsSayWhatTheyDo()
{
    FakePlatform platform;
    // The pointer turns null if the window is destroyed early, and the delete at the end then does
    // nothing.
    QPointer<Frmhelp> help = new Frmhelp(platform, takeHelpPictures());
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
