// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "naming/frmnameentry.h"
#include "platform/twips.h"
#include "slots/slots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks the dialog that names a slot, by opening it directly on the fixture's slots. A helper
// runs an action inside the dialog's modal loop, and the tests compare the slots once the dialog
// has closed. The rows vary what is typed and which keys or buttons end the dialog, and check that
// only the target slot's name can change. Two more tests cover the fixed look of the dialog, read
// without showing it, and the way the keyboard focus moves through it.
class tst_FrmNameEntry : public WindowTest
{
    Q_OBJECT
public:
    tst_FrmNameEntry()
        : WindowTest(Open::Nothing)
    {
    }

private slots:
    void namingSetsTheTargetSlotOnly_data();
    void namingSetsTheTargetSlotOnly();
    void dialogAsDesigned();
    void tabGoesCancelThenOkThenTextBox();

private:
    /// Opens the naming dialog for `slot` as the main window does, with `action` run on it
    /// while it is open; true when the action ran.
    bool exec(int slot, std::function<void(QWidget *)> action);
};

// The handler is armed before dialog.exec(), which blocks until the dialog closes, so the action
// has to end by closing it. The action and the result are captured by reference, which holds
// because both outlive the modal loop.
bool tst_FrmNameEntry::exec(int slot, std::function<void(QWidget *)> action)
{
    bool ran = false;
    onNextModal([&](QWidget *modal) {
        action(modal);
        // Tells only that the action returned. A check that fails inside it leaves the action
        // alone, not this function, and is recorded by QTest itself.
        ran = true;
    });
    FrmNameEntry dialog(*m_slots, *m_platform, slot);
    dialog.exec();
    return ran;
}

void tst_FrmNameEntry::namingSetsTheTargetSlotOnly_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text"); // the slot's text
    QTest::addColumn<QString>("typed"); // typed into the text box
    QTest::addColumn<QString>("closeBy"); // "ok", "cancel", or "enter then cancel"
    QTest::addColumn<QString>("name"); // the slot's name afterwards

    // Must equal the name the test gives the target slot before opening the dialog, as the rows
    // that cancel expect it back.
    const QString before = u"Old name"_qs;
    QTest::newRow("name typed") << 7 << u"text"_qs << u"Letters"_qs << u"ok"_qs << u"Letters"_qs;
    QTest::newRow("blank-only slot holds text")
        << 1 << u"   "_qs << u"Blanks"_qs << u"ok"_qs << u"Blanks"_qs;
    // An empty box with OK gives the default name; it neither keeps the old name nor leaves an
    // empty one.
    QTest::newRow("nothing typed gives Untitled")
        << 12 << u"text"_qs << u""_qs << u"ok"_qs << u"Untitled"_qs;
    QTest::newRow("spaces only kept") << 15 << u"text"_qs << u"   "_qs << u"ok"_qs << u"   "_qs;
    QTest::newRow("outer spaces kept") << 2 << u"text"_qs << u" a b "_qs << u"ok"_qs << u" a b "_qs;
    QTest::newRow("markup-like kept")
        << 3 << u"text"_qs << u"<b>x</b>"_qs << u"ok"_qs << u"<b>x</b>"_qs;
    QTest::newRow("ampersand kept") << 4 << u"text"_qs << u"a & b"_qs << u"ok"_qs << u"a & b"_qs;
    // QLineEdit takes 32767 characters unless told otherwise, so 40000 would come back cut if the
    // box kept that limit.
    QTest::newRow("longer than a line edit's limit")
        << 5 << u"text"_qs << QString(40000, u'n') << u"ok"_qs << QString(40000, u'n');
    QTest::newRow("cancel keeps the name")
        << 12 << u"text"_qs << u"New"_qs << u"cancel"_qs << before;
    QTest::newRow("enter in the text box is no OK")
        << 6 << u"text"_qs << u"New"_qs << u"enter then cancel"_qs << before;
    // Escape has to leave the dialog open with the typed text still in the box, so that the OK
    // after it applies "New".
    QTest::newRow("escape is no cancel, OK still applies")
        << 9 << u"text"_qs << u"New"_qs << u"escape then ok"_qs << u"New"_qs;
}

void tst_FrmNameEntry::namingSetsTheTargetSlotOnly()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, closeBy);
    QFETCH(QString, name);
    // The other slots get texts and names of their own, so a write to a wrong slot is seen in the
    // loop at the end.
    for (int n = 1; n <= 15; ++n) {
        m_slots->setText(n, n == slot ? text : u"other %1"_qs.arg(n));
        m_slots->setName(n, n == slot ? u"Old name"_qs : u"name %1"_qs.arg(n));
    }

    // Created after the setup, so that the changes made above are not counted.
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    const bool checked = exec(slot, [&](QWidget *modal) {
        auto *box = modal->findChild<QLineEdit *>(u"TxtEntryName"_qs);
        auto *cancel = modal->findChild<QPushButton *>(u"CmdCancel"_qs);
        QVERIFY(box && cancel);
        // Each opening starts empty, whatever the slot is named, with the focus on Cancel.
        QCOMPARE(box->text(), u""_qs);
        QCOMPARE(modal->focusWidget(), cancel);
        QPushButton *ok = nullptr;
        // The dialog has an OK button for each of the 15 slots, and just the target's may be
        // visible. For slot 7 that is CmdOKName7, which is kept for the click below.
        for (int n = 1; n <= 15; ++n) {
            auto *button = modal->findChild<QPushButton *>(u"CmdOKName%1"_qs.arg(n));
            QVERIFY(button);
            QCOMPARE(button->isVisible(), n == slot);
            if (n == slot)
                ok = button;
        }
        // Sets the text in one step rather than by key presses; the box's length limit still
        // applies to it.
        box->setText(typed);
        if (closeBy == u"enter then cancel"_qs) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            // The main Enter key and the one on the keypad are different key codes, so both are
            // tried.
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(modal->isVisible());
            // Reduced to the button that ends the dialog. The click below and the check after
            // closing both read this changed value: "enter then cancel" becomes "cancel", which
            // expects no change signal.
            closeBy = u"cancel"_qs;
        } else if (closeBy == u"escape then ok"_qs) {
            QTest::keyClick(modal, Qt::Key_Escape);
            QVERIFY(modal->isVisible());
            closeBy = u"ok"_qs;
        }
        QTest::mouseClick(closeBy == u"ok"_qs ? ok : cancel, Qt::LeftButton);
    });
    QVERIFY(checked);
    QVERIFY(!QApplication::activeModalWidget());

    QCOMPARE(m_slots->name(slot), name);
    // OK writes the target slot's name once; Cancel writes nothing.
    const bool named = closeBy.endsWith(u"ok"_qs);
    QCOMPARE(changed.size(), named ? 1 : 0);
    if (named)
        QCOMPARE(changed.at(0).at(0).toInt(), slot);
    for (int n = 1; n <= 15; ++n) {
        QCOMPARE(m_slots->text(n), n == slot ? text : u"other %1"_qs.arg(n));
        if (n != slot)
            QCOMPARE(m_slots->name(n), u"name %1"_qs.arg(n));
    }
    QCOMPARE(m_platform->messages.size(), 0);
}

void tst_FrmNameEntry::dialogAsDesigned()
{
    m_slots->setText(4, u"x"_qs);
    FrmNameEntry dialog(*m_slots, *m_platform, 4);
    QCOMPARE(dialog.windowTitle(), u"Select Entry Caption"_qs);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    for (const Qt::WindowType button :
         {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!(flags & button));
    QCOMPARE(dialog.windowType(), Qt::Dialog); // not in the task bar
    QCOMPARE(dialog.size(), Twips::size(3060, 1230));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    struct Control
    {
        QString name;
        QRect twips;
        QString text;
    };
    // Positions are in twips and converted when compared. The OK buttons of slots 1 and 15 share
    // one rectangle although the dialog is for slot 4: the buttons lie on top of each other and
    // differ in visibility.
    const QList<Control> controls = {
        {u"TxtEntryName"_qs, {240, 400, 2550, 285}, u""_qs},
        {u"CmdCancel"_qs, {260, 720, 1200, 375}, u"Cancel"_qs},
        {u"CmdOKName1"_qs, {1560, 720, 1215, 375}, u"OK"_qs},
        {u"CmdOKName15"_qs, {1560, 720, 1215, 375}, u"OK"_qs},
    };
    for (const Control &c : controls) {
        auto *widget = dialog.findChild<QWidget *>(c.name);
        QVERIFY2(widget, qPrintable(c.name));
        QCOMPARE(widget->geometry(),
                 Twips::rect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
        // Caption and default state are checked for buttons only; the text box's empty text in the
        // table is not compared.
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(button->text(), c.text);
            // QDialog presses its default button when Enter is typed in a line edit, so a default
            // button here would make Enter in the text box act as a click.
            QVERIFY(!button->isDefault());
        }
    }
    auto *label = dialog.findChild<QLabel *>(u"LblEnterIdentifier"_qs);
    QVERIFY(label);
    QCOMPARE(label->text(), u"Enter a name to identify your entry."_qs);
    // Only the corner is compared, so the width and height of 0 do not matter.
    QCOMPARE(label->pos(), Twips::rect(240, 120, 0, 0).topLeft());
    auto *box = dialog.findChild<QLineEdit *>(u"TxtEntryName"_qs);
    // Compares two roles of the box's own palette instead of a fixed colour, so the check does not
    // depend on the desktop's colours.
    QCOMPARE(box->palette().color(QPalette::Base), box->palette().color(QPalette::Highlight));
}

void tst_FrmNameEntry::tabGoesCancelThenOkThenTextBox()
{
    m_slots->setText(8, u"x"_qs);
    // Tab goes round three widgets: Cancel, CmdOKName8, the text box, and Cancel again. The other
    // OK buttons are hidden and so take no focus.
    const bool checked = exec(8, [&](QWidget *modal) {
        auto *cancel = modal->findChild<QPushButton *>(u"CmdCancel"_qs);
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"CmdOKName8"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"TxtEntryName"_qs);
        QTest::keyClicks(QApplication::focusWidget(), u"typed"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        // Enter presses the button that has the focus.
        QTest::keyClick(cancel, Qt::Key_Tab);
        // The focus is on OK by now, so Return applies the name and closes the dialog; in the text
        // box the same key does neither.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(checked);
    QCOMPARE(m_slots->name(8), u"typed"_qs);
}

QTEST_MAIN(tst_FrmNameEntry)
#include "tst_frmnameentry.moc"
