// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "help/frmabout.h"
#include "platform/twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// Checks the About window against its design and closes it in each way a user can. Geometry is
// written in twips and converted by Twips before it is compared with pixels. Each test builds its
// own frmAbout on the fake platform held by the base class, which is told to open no window
// itself. Closing is tested through a real exec(), with a callback registered beforehand that acts
// while the dialog blocks.
class tst_FrmAbout : public WindowTest
{
    Q_OBJECT
public:
    tst_FrmAbout()
        : WindowTest(Open::Nothing)
    {
    }

private slots:
    void cleanup();

    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void closesEachWay_data();
    void closesEachWay();
};

// Runs after each test function and each data row. QTest calls one cleanup() for the object, so
// the base class's has to be called from here; afterwards a message recorded by the fake platform
// fails the test.
void tst_FrmAbout::cleanup()
{
    WindowTest::cleanup();
    QCOMPARE(m_platform->messages.size(), 0);
}

void tst_FrmAbout::windowAsDesigned()
{
    frmAbout about(*m_platform);
    QCOMPARE(about.windowTitle(), u"About Stashbay"_qs);
    QCOMPARE(about.windowType(), Qt::Dialog); // not in the task bar
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // A twip is 1/1440 inch, so at 96 DPI 4545 by 3720 twips are 303 by 248 pixels.
    QCOMPARE(about.size(), Twips::size(4545, 3720));
    // Equal limits are what keep the window from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    auto *frame = about.findChild<QGroupBox *>(u"FramAboutInfo"_qs);
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), Twips::rect(43, 0, 4455, 3645));
    QCOMPARE(frame->title(), u""_qs);
    auto *icon = about.findChild<QLabel *>(u"picIcon"_qs);
    QVERIFY(icon && !icon->pixmap().isNull());
    // The device-independent size is compared, so a pixmap with more pixels for a high-DPI screen
    // still counts as 32 by 32.
    QCOMPARE(icon->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    auto *ok = about.findChild<QPushButton *>(u"cmdOK"_qs);
    QVERIFY(ok && ok->isDefault());
}

// Each row is named after the control's object name, which the test uses to find it; renaming a
// row breaks the lookup.
void tst_FrmAbout::controlsAsDesigned_data()
{
    QTest::addColumn<QRect>("design"); // twips, in the frame; width 0 where sized to its text
    QTest::addColumn<QString>("text");
    QTest::newRow("lblTitle") << QRect(960, 240, 1125, 195) << u"Stashbay"_qs;
    QTest::newRow("lblVersion") << QRect(960, 480, 1245, 195) << u"Version 1.03"_qs;
    QTest::newRow("LblCopyright") << QRect(960, 720, 0, 195)
                                  << u"Copyright (c) 2026 The Stashbay developers"_qs;
    QTest::newRow("LblRights") << QRect(960, 960, 0, 195)
                               << u"Licensed under the GNU GPL 3 or later."_qs;
    QTest::newRow("LblWebSite") << QRect(960, 1200, 0, 195) << u"https://stashbay.example.org"_qs;
    // The text is compared character for character, so the two spaces after "working" have to
    // match the window's.
    QTest::newRow("lblDescription")
        << QRect(240, 1820, 3975, 1035)
        << u"Stashbay is an easy to use clipboard storage system which enables the user to "
           "store up to fifteen separate clipboard entries at a time. The compact tabbed "
           "interface allows you to leave Stashbay visible on the desktop while working  within "
           "other applications."_qs;
    QTest::newRow("cmdOK") << QRect(2880, 3120, 1260, 345) << u"OK"_qs;
}

void tst_FrmAbout::controlsAsDesigned()
{
    QFETCH(QRect, design);
    QFETCH(QString, text);
    frmAbout about(*m_platform);
    // Looked up as a plain QWidget because the rows mix labels with a button; the casts below tell
    // them apart.
    auto *control = about.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), u"FramAboutInfo"_qs);
    const QRect place = Twips::rect(design);
    // Positions count from the frame, not the window, since the frame is the parent. The corner is
    // compared for all rows, the size just where the design fixes one.
    QCOMPARE(control->pos(), place.topLeft());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        if (design.width() == 0)
            QCOMPARE(label->width(), label->sizeHint().width());
        else
            QCOMPARE(label->size(), place.size());
        // Whatever the window's font, a one-line label ends inside the frame.
        QVERIFY(control->geometry().right() < control->parentWidget()->width());
    } else {
        QCOMPARE(qobject_cast<QPushButton *>(control)->text(), text);
        QCOMPARE(control->size(), place.size());
    }
}

void tst_FrmAbout::closesEachWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK") << u"OK"_qs;
    QTest::newRow("Enter") << u"Enter"_qs;
    QTest::newRow("Escape") << u"Escape"_qs;
    QTest::newRow("close box") << u"close box"_qs;
}

void tst_FrmAbout::closesEachWay()
{
    QFETCH(QString, way);
    frmAbout about(*m_platform);
    bool answered = false;
    // exec() blocks until the dialog closes, so the steps that close it have to be registered
    // before it is called.
    onNextModal([&](QWidget *modal) {
        // A failed check returns from this lambda alone; answered then stays false and the test
        // sees that below.
        QCOMPARE(modal, static_cast<QWidget *>(&about));
        QCOMPARE(modal->findChild<QLabel *>(u"lblTitle"_qs)->text(), u"Stashbay"_qs);
        auto *ok = modal->findChild<QPushButton *>(u"cmdOK"_qs);
        // The row's name picks the way. The keys go to the dialog itself, not to the button:
        // Return must find the default button, and Escape must reject the dialog.
        if (way == u"OK"_qs)
            QTest::mouseClick(ok, Qt::LeftButton);
        else if (way == u"Enter"_qs)
            QTest::keyClick(modal, Qt::Key_Return);
        else if (way == u"Escape"_qs)
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            modal->close();
        answered = true;
    });
    about.exec();
    // Without this, a dialog that returned from exec() before the callback ran would pass
    // unnoticed.
    QVERIFY(answered);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(tst_FrmAbout)
#include "tst_frmabout.moc"
