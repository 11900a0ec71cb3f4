// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmwarn1.h"
#include "platform/art.h"
#include "platform/twips.h"
#include "slots/slots.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

/// The overwrite confirmation as a window: its design, arming, keys and place.
class tst_FrmWarn1 : public WindowTest
{
    Q_OBJECT
public:
    // Each test builds its own dialog on the fixture's slots and platform, passing the slot number
    // that the dialog is to overwrite.
    tst_FrmWarn1()
        : WindowTest(Open::Nothing)
    {
    }

private slots:
    void dialogAsDesigned();
    void armedForItsSlotOnly_data();
    void armedForItsSlotOnly();
    void noDefaultOrCancelButton();
    void keys_data();
    void keys();
    void centredOnScreenAndNotMovable();
};

void tst_FrmWarn1::dialogAsDesigned()
{
    FrmWarn1 dialog(*m_slots, *m_platform, 7);
    QCOMPARE(dialog.objectName(), u"FrmWarn1"_qs);
    QCOMPARE(dialog.windowTitle(), u"Stashbay"_qs);
    // Icons have equal cache keys when they share the same data, so the dialog must use the
    // application icon itself and not one drawn anew.
    QCOMPARE(dialog.windowIcon().cacheKey(), Art::appIcon().cacheKey());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The type is compared whole because Qt::Dialog contains the bit of Qt::Window, so a test with
    // & would pass for an ordinary window too.
    QCOMPARE(dialog.windowType(), Qt::Dialog); // no button in the task bar
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.isModal());
    // Client area 2880 x 1170 twips, not resizable.
    QCOMPARE(dialog.minimumSize(), QSize(192, 78));
    // Equal limits fix the size. At 15 twips to the pixel, 2880 / 15 = 192 and 1170 / 15 = 78.
    QCOMPARE(dialog.maximumSize(), QSize(192, 78));

    auto *picture = child<QLabel>(&dialog, u"Picture1"_qs);
    // In pixels this is 8, 8, 33, 33, so the label is one pixel larger each way than the picture
    // in it.
    QCOMPARE(picture->geometry(), Twips::rect(120, 120, 495, 495));
    QCOMPARE(picture->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(picture->frameShape(), QFrame::NoFrame);
    // The picture is drawn: a yellow triangle with a black mark down its middle.
    const QImage image = picture->pixmap().toImage();
    // These are coordinates in the image's own pixels. They match the 32 x 32 design at a device
    // pixel ratio of 1.
    QVERIFY(QColor(image.pixel(16, 25)).lightness() < 60);
    QVERIFY(QColor(image.pixel(16, 15)).lightness() < 60);
    // Five pixels left of the middle, beside the mark. Bounds on the channels accept any strong
    // yellow instead of one exact shade.
    const QColor side = image.pixel(11, 24);
    QVERIFY2(side.red() > 200 && side.green() > 180 && side.blue() < 100, qPrintable(side.name()));

    auto *label = child<QLabel>(&dialog, u"Label1"_qs);
    QCOMPARE(label->text(), u"Replace Existing Text?"_qs);
    // Sized to its caption, which is never cut and stays inside the dialog.
    QCOMPARE(label->pos(), Twips::rect(720, 240, 2055, 240).topLeft());
    // The caption is measured in the font the label really has, so the check also holds where the
    // design font is replaced by another.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    // right() is x + width - 1. With x at 720 / 15 = 48, the label may be up to 144 wide, as 48 +
    // 144 - 1 = 191 is the last column.
    QVERIFY(label->geometry().right() < dialog.width());
    QCOMPARE(label->font(), Art::designFont(u"MS Sans Serif"_qs, 9.75));
    QVERIFY(!label->font().bold());

    auto *abort = child<QPushButton>(&dialog, u"CmdAbort"_qs);
    QCOMPARE(abort->text(), u"Abort"_qs);
    QCOMPARE(abort->geometry(), Twips::rect(120, 720, 1215, 375));
    // The caption does not say which entry is at stake, so the accessible name carries the number
    // given to the constructor.
    QCOMPARE(abort->accessibleName(), u"Abort, keep the text of entry 7"_qs);
    auto *yes = child<QPushButton>(&dialog, u"CmdYes7"_qs);
    QCOMPARE(yes->text(), u"Yes"_qs);
    QCOMPARE(yes->geometry(), Twips::rect(1560, 720, 1215, 375));
    QCOMPARE(yes->accessibleName(), u"Yes, replace the text of entry 7"_qs);
}

void tst_FrmWarn1::armedForItsSlotOnly_data()
{
    QTest::addColumn<int>("slot");
    for (int slot = 1; slot <= 15; ++slot)
        QTest::addRow("slot %d", slot) << slot;
}

// The dialog holds one Yes button per slot, all 15 in the same place, and shows the one for its
// own slot. For slot 4 the visible list must be just "CmdYes4"; two visible buttons would cover
// each other, and a click could reach the wrong slot.
void tst_FrmWarn1::armedForItsSlotOnly()
{
    QFETCH(int, slot);
    FrmWarn1 dialog(*m_slots, *m_platform, slot);
    dialog.show();
    // isVisible() is false for a child until its window is shown, so the buttons can be told apart
    // only from here on.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList visible;
    for (int n = 1; n <= 15; ++n) {
        const QString name = n == 1 ? u"CmdYes"_qs : u"CmdYes%1"_qs.arg(n);
        auto *yes = child<QPushButton>(&dialog, name);
        QCOMPARE(yes->geometry(), Twips::rect(1560, 720, 1215, 375));
        if (yes->isVisible())
            visible << name;
    }
    QCOMPARE(visible, QStringList {slot == 1 ? u"CmdYes"_qs : u"CmdYes%1"_qs.arg(slot)});
    QCOMPARE(dialog.findChildren<QPushButton *>(u"CmdYes"_qs).size(), 1); // no "CmdYes1"
    QVERIFY(!dialog.findChild<QPushButton *>(u"CmdYes1"_qs));
}

void tst_FrmWarn1::noDefaultOrCancelButton()
{
    FrmWarn1 dialog(*m_slots, *m_platform, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *abort = child<QPushButton>(&dialog, u"CmdAbort"_qs);
    auto *yes = child<QPushButton>(&dialog, u"CmdYes3"_qs);
    // The focus arrives with the window's activation, which may come after it is exposed, hence
    // the wait. Tab below relies on starting from Abort.
    QTRY_COMPARE(QApplication::focusWidget(), abort);
    // Neither is the default button, wherever the focus is: Enter presses the focused one
    // (see keys()).
    QVERIFY(!abort->isDefault());
    QVERIFY(!yes->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), yes);
    // Checked again because an auto-default button in a QDialog becomes the default when it takes
    // the focus.
    QVERIFY(!yes->isDefault());
    QVERIFY(!abort->isDefault());
}

void tst_FrmWarn1::keys_data()
{
    // The keys are typed in order; the text and name are what slot 4 must hold afterwards, and
    // "open" is whether the dialog is still showing.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("open");
    QTest::newRow("Enter at once presses Abort")
        << QList<int> {Qt::Key_Return} << u"old"_qs << u"Mine"_qs << false;
    QTest::newRow("keypad Enter presses Abort")
        << QList<int> {Qt::Key_Enter} << u"old"_qs << u"Mine"_qs << false;
    // Replacing the text also drops the old name: "Mine" becomes "Untitled".
    QTest::newRow("Tab then Enter presses Yes")
        << QList<int> {Qt::Key_Tab, Qt::Key_Return} << u"new"_qs << u"Untitled"_qs << false;
    QTest::newRow("Space on Abort")
        << QList<int> {Qt::Key_Space} << u"old"_qs << u"Mine"_qs << false;
    // A plain QDialog is rejected by Escape, so this row fails if the dialog leaves that key to
    // its base class.
    QTest::newRow("Escape does nothing")
        << QList<int> {Qt::Key_Escape} << u"old"_qs << u"Mine"_qs << true;
}

void tst_FrmWarn1::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, open);
    m_slots->setText(4, u"old"_qs);
    m_slots->setName(4, u"Mine"_qs);
    m_platform->scripted.contents = u"new"_qs;
    // The spy starts after the slot is set up, so those two writes are not in its count.
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    bool stillOpen = false;
    // Registered before exec(), which does not return until the dialog has closed.
    onNextModal([&](QWidget *modal) {
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QApplication::processEvents();
        // Noted before the click below, which ends exec() for keys that leave the dialog open,
        // such as Escape.
        stillOpen = modal->isVisible();
        if (stillOpen)
            child<QPushButton>(modal, u"CmdAbort"_qs)->click();
    });
    FrmWarn1 dialog(*m_slots, *m_platform, 4);
    dialog.exec();
    QCOMPARE(stillOpen, open);
    QCOMPARE(m_slots->text(4), text);
    QCOMPARE(m_slots->name(4), name);
    // Yes writes the target slot once; Abort and Escape write nothing.
    const bool replaced = text == u"new"_qs;
    QCOMPARE(changed.size(), replaced ? 1 : 0);
    if (replaced)
        QCOMPARE(changed.at(0).at(0).toInt(), 4);
    QCOMPARE(m_platform->messages.size(), 0);
}

void tst_FrmWarn1::centredOnScreenAndNotMovable()
{
    FrmWarn1 dialog(*m_slots, *m_platform, 9);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->geometry();
    // The frame counts, title bar included, against the whole screen and not the area free of task
    // bars. The limit of 2 is for both axes together: an offset of 1,1 passes and 2,1 fails.
    const QPoint offset = dialog.frameGeometry().center() - screen.center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(u"%1,%2"_qs.arg(offset.x()).arg(offset.y())));

    const QPoint place = dialog.pos();
    dialog.move(place + QPoint(40, 30));
    // Retried because the dialog may get back to its place only once events have been handled.
    QTRY_COMPARE(dialog.pos(), place);
}

QTEST_MAIN(tst_FrmWarn1)
#include "tst_frmwarn1.moc"
