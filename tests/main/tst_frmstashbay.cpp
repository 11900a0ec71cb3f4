// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "help/frmabout.h"
#include "main/frmstashbay.h"
#include "main/slotlayout.h"
#include "naming/frmnameentry.h"
#include "platform/art.h"
#include "platform/twips.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "widgets/entryfield.h"
#include "widgets/textbox/textbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

// Drives the program's main window through Qt Test and checks its geometry, looks, menus, slot
// fields, dialogs and late page making. Tests reach controls by object name and work in two
// directions: some write to m_slots and read the widgets, others click widgets and read m_slots. A
// dialog that would block the test is answered by a handler given to onNextModal before the click
// or trigger that opens it. Messages collect in m_platform, and a test that provokes one has to
// clear the list before it ends, because cleanup() expects it empty.
class tst_FrmStashbay : public WindowTest
{
    Q_OBJECT
public:
    tst_FrmStashbay()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void cleanup();

    void windowAsDesigned();
    void opensOnPageOneWithEmptyUntitledSlots();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row that one adds, so the two names must change together.
    void slotControlsAtTheirPlaces_data();
    void slotControlsAtTheirPlaces();
    void pageFramesAtTheirPlaces();
    void framesAndFieldsInTheButtonFace();
    void pageFrameCaptionOnTheFramesEdge();
    void slotFrameLineStopsBehindTheMarker();
    void menusAsDesigned_data();
    void menusAsDesigned();
    void pageSwitchesChangeNoSlot();
    void exitClosesWithoutQuestion();
    void fieldsShowTheirSlots_data();
    void fieldsShowTheirSlots();
    void namingAnEmptySlotIsRefusedWithoutDialog_data();
    void namingAnEmptySlotIsRefusedWithoutDialog();
    void markerOpensNamingForItsSlot();
    void clickOnEntryFieldOpensViewerModalForThatSlot();
    void aboutOpensModalAndLeavesNothingBehind();
    void pagesMadeLaterAsPagesMadeAtOnce_data();
    void pagesMadeLaterAsPagesMadeAtOnce();
};

namespace {

/// Each page of a window as Tab reaches it: every control in Tab order with its place in the
/// window, and each entry field's preview and name.
QStringList tabWalk(FrmStashbay &window)
{
    QStringList walk;
    auto *tabs = window.findChild<QTabWidget *>(u"SSTab1"_qs);
    // Controls on a page that is not current are hidden and would be skipped below, so every page
    // is brought to the front in turn.
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QWidget *control = &window;
        // The focus chain is a ring: starting from the window itself, the walk ends when it comes
        // round to the window again.
        while ((control = control->nextInFocusChain()) != &window) {
            if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus))
                continue;
            // Places are relative to the window, not the screen, so the walks of two windows
            // standing apart can be compared as plain strings.
            const QRect place(control->mapTo(&window, QPoint()), control->size());
            QString line = u"%1 %2,%3 %4x%5"_qs.arg(control->objectName())
                               .arg(place.x())
                               .arg(place.y())
                               .arg(place.width())
                               .arg(place.height());
            // With preview and name in the line, a field showing the wrong slot's content makes
            // two walks differ even if the geometry agrees.
            if (auto *field = qobject_cast<EntryField *>(control))
                line += u" [%1] [%2]"_qs.arg(field->text(), field->name());
            walk << line;
        }
    }
    // The walk ends on page one whatever page was current before; a caller that needs another page
    // must select it again.
    tabs->setCurrentIndex(0);
    return walk;
}

} // namespace

// Qt Test calls this after each test function and each data row. The message count is read after
// the base's cleanup, so that cleanup must leave m_platform and its messages in place. A message
// nobody expected thus fails the test that caused it.
void tst_FrmStashbay::cleanup()
{
    WindowTest::cleanup();
    QCOMPARE(m_platform->messages.size(), 0);
}

void tst_FrmStashbay::windowAsDesigned()
{
    QCOMPARE(m_window->windowTitle(), u"Stashbay"_qs);
    QVERIFY(!m_window->windowIcon().isNull());
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // windowType() strips the hint bits tested above and leaves the bare type, so it can be
    // compared for equality.
    QCOMPARE(m_window->windowType(), Qt::Window); // in the task bar

    // Client area (below the menu bar) 2280 x 2880 twips at 7305, 3285 screen twips.
    QWidget *client = m_window->centralWidget();
    // A pixel is 15 twips here: 2280 / 15 = 152 and 2880 / 15 = 192 for the size, 7305 / 15 = 487
    // and 3285 / 15 = 219 for the position.
    QCOMPARE(client->size(), QSize(152, 192));
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(487, 219));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
}

void tst_FrmStashbay::opensOnPageOneWithEmptyUntitledSlots()
{
    auto *tabs = child<QTabWidget>(u"SSTab1"_qs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 0);
    for (int page = 0; page < 3; ++page)
        QCOMPARE(tabs->tabText(page), u"Page %1"_qs.arg(page + 1));
    QCOMPARE(tabs->tabBar()->font(), Art::designFont(u"Small Fonts"_qs, 6.75));
    // The size is also compared with a plain number, so a wrong size from Art::designFont cannot
    // pass by being wrong on both sides.
    QCOMPARE(tabs->tabBar()->font().pointSizeF(), 6.75);
    // Page one is current throughout, so this also requires the fields of the two hidden pages to
    // exist already.
    for (int slot = 1; slot <= 15; ++slot) {
        QCOMPARE(m_slots->text(slot), u""_qs);
        QCOMPARE(m_slots->name(slot), u"Untitled"_qs);
        QCOMPARE(child<EntryField>(u"Text%1"_qs.arg(slot))->toolTip(), u"Untitled"_qs);
    }
}

void tst_FrmStashbay::slotControlsAtTheirPlaces_data()
{
    // The design's own numbers, in twips: each row's top of the store button and of the slot
    // frame within the page frame (the steps between rows are not all 400).
    const int storeTops[] = {290, 690, 1100, 1505, 1900};
    // Each slot frame starts 90 twips above its store button, for example 290 - 200 and 1505 -
    // 1415. A row that moves has to move in both arrays.
    const int frameTops[] = {200, 600, 1010, 1415, 1810};
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRect>("storeButton");
    QTest::addColumn<QRect>("slotFrame");
    for (int slot = 1; slot <= 15; ++slot) {
        // Five slots go on a page. Slot 8 gives row 7 % 5 = 2 and page 7 / 5 + 1 = 2, so its store
        // button is expected at 1100 and its frame at 1010.
        const int row = (slot - 1) % 5;
        QTest::addRow("slot %d", slot)
            << slot << (slot - 1) / 5 + 1 << QRect(60, storeTops[row], 340, 300)
            << QRect(420, frameTops[row], 1680, 400);
    }
}

void tst_FrmStashbay::slotControlsAtTheirPlaces()
{
    QFETCH(int, slot);
    QFETCH(int, page);
    QFETCH(QRect, storeButton);
    QFETCH(QRect, slotFrame);
    const QString n = QString::number(slot);
    // The page frames continue the numbering of the fifteen slot frames: page 1 is Frame16, page 3
    // is Frame18.
    auto *pageFrame = child<QGroupBox>(u"Frame%1"_qs.arg(15 + page));
    // The slot's page has to be current, or the isVisible() check on the store button would fail
    // for slots 6 to 15.
    child<QTabWidget>(u"SSTab1"_qs)->setCurrentIndex(page - 1);

    auto *store = child<QPushButton>(u"Cmd"_qs + n);
    // geometry() is relative to the parent, so the parent is checked first; the numbers mean
    // nothing against another one.
    QCOMPARE(store->parentWidget(), pageFrame);
    QCOMPARE(store->geometry(), Twips::rect(storeButton));
    QCOMPARE(store->text(), n);
    QCOMPARE(store->toolTip(), u"Paste from Clipboard"_qs);
    QVERIFY(store->isVisible());

    auto *frame = child<QGroupBox>(u"Frame"_qs + n);
    QCOMPARE(frame->parentWidget(), pageFrame);
    QCOMPARE(frame->geometry(), Twips::rect(slotFrame));
    QCOMPARE(frame->title(), u""_qs);

    auto *marker = child<QLabel>(u"LblName"_qs + n);
    QCOMPARE(marker->parentWidget(), frame);
    // The marker's top is 0 in its frame, so it covers the frame's upper edge;
    // slotFrameLineStopsBehindTheMarker() checks how the two are drawn together.
    QCOMPARE(marker->geometry(), Twips::rect(120, 0, 120, 135));
    QCOMPARE(marker->text(), u"^"_qs);
    QCOMPARE(marker->toolTip(), u"Click to Name Entry"_qs);
    QVERIFY(marker->font().bold());
    QCOMPARE(marker->font().pointSizeF(), 8.25);
    QCOMPARE(marker->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Qt reports 0,0 as the hot spot of a standard cursor shape, so 13,8 shows that a cursor made
    // from an image is set.
    QCOMPARE(marker->cursor().hotSpot(), QPoint(13, 8));

    auto *text = child<EntryField>(u"Text"_qs + n);
    QCOMPARE(text->parentWidget(), frame);
    QCOMPARE(text->geometry(), Twips::rect(60, 140, 1320, 230));
    // Read only, and drawn without a frame: the field is the button colour to its edges.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(text);
    // The interface pointer is tested first because the query can return null, which would crash
    // the state() calls.
    QVERIFY(face && face->state().readOnly && !face->state().editable);
    const QImage drawn = text->grab().toImage();
    const QRgb button = text->palette().color(QPalette::Button).rgb();
    // A border would run through the first and the last pixel, so these two opposite corners are
    // enough to reveal one.
    for (const QPoint corner : {QPoint(0, 0), QPoint(drawn.width() - 1, drawn.height() - 1)})
        QCOMPARE(QColor(drawn.pixel(corner)), QColor(button));
    QCOMPARE(text->cursor().hotSpot(), QPoint(13, 8));

    auto *copy = child<QPushButton>(u"CmdCopy"_qs + n);
    QCOMPARE(copy->parentWidget(), frame);
    QCOMPARE(copy->geometry(), Twips::rect(1440, 150, 180, 195));
    QCOMPARE(copy->text(), u""_qs);
    QCOMPARE(copy->toolTip(), u"Copy Entry to Clipboard"_qs);
    QCOMPARE(copy->cursor().hotSpot(), QPoint(13, 8));
    QCOMPARE(store->cursor().shape(), Qt::ArrowCursor);
}

void tst_FrmStashbay::pageFramesAtTheirPlaces()
{
    auto *tabs = child<QTabWidget>(u"SSTab1"_qs);
    // Top 60 plus height 2820 gives 2880 twips, the full height of the client area checked in
    // windowAsDesigned().
    QCOMPARE(tabs->geometry(), Twips::rect(0, 60, 2280, 2820));
    for (int page = 1; page <= 3; ++page) {
        tabs->setCurrentIndex(page - 1);
        auto *frame = child<QGroupBox>(u"Frame%1"_qs.arg(15 + page));
        QCOMPARE(frame->title(), u"Click Text to View"_qs);
        QTRY_VERIFY(frame->isVisible());
        // The frame is mapped to the tab widget because its own position counts from its direct
        // parent. Left 60, width 2160 and another 60 on the right make up the 2280 twips of the
        // tab widget.
        QCOMPARE(QRect(frame->mapTo(tabs, QPoint()), frame->size()),
                 Twips::rect(60, 380, 2160, 2370));
    }
}

void tst_FrmStashbay::menusAsDesigned_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items"); // objectName=caption, "-" for a separator
    QTest::newRow("File") << u"FileMnu"_qs << u"&File"_qs << QStringList {u"ExitMnu=&Exit"_qs};
    QTest::newRow("Help") << u"MainHelpMnu"_qs << u"&Help"_qs
                          << QStringList {u"HelpMnu=&Help"_qs, u"-"_qs,
                                          u"AboutMnu=&About Stashbay"_qs};
}

void tst_FrmStashbay::menusAsDesigned()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    auto *m = child<QMenu>(menu);
    QCOMPARE(m->title(), title);
    const QList<QAction *> actions = m->actions();
    // QCOMPARE returns from the test on failure, so the loop below cannot index past the end of
    // actions.
    QCOMPARE(actions.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] == u"-"_qs) {
            QVERIFY(actions[i]->isSeparator());
            continue;
        }
        // Object name and caption are joined in the form the rows use, such as "ExitMnu=&Exit", so
        // one comparison covers both.
        QCOMPARE(actions[i]->objectName() + u'=' + actions[i]->text(), items[i]);
        QVERIFY(actions[i]->shortcut().isEmpty());
        QVERIFY(actions[i]->isEnabled());
    }
    QCOMPARE(m_window->menuBar()->actions().size(), 2);
}

void tst_FrmStashbay::pageSwitchesChangeNoSlot()
{
    // Every slot gets a text and a name of its own, so that contents swapped between slots would
    // show as well as lost ones.
    for (int slot = 1; slot <= 15; ++slot) {
        m_slots->setText(slot, u"text %1"_qs.arg(slot));
        m_slots->setName(slot, u"name %1"_qs.arg(slot));
    }
    auto *tabs = child<QTabWidget>(u"SSTab1"_qs);
    // Starting from page one, this order steps to the neighbouring page twice and then jumps
    // across the middle page in both directions.
    for (int page : {1, 2, 0, 2, 0}) {
        // The click goes to the tab bar, as a user's would, instead of setting the index;
        // tabRect() is in the tab bar's own coordinates.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(page).center());
        QCOMPARE(tabs->currentIndex(), page);
    }
    for (int slot = 1; slot <= 15; ++slot) {
        QCOMPARE(m_slots->text(slot), u"text %1"_qs.arg(slot));
        QCOMPARE(m_slots->name(slot), u"name %1"_qs.arg(slot));
    }
}

void tst_FrmStashbay::exitClosesWithoutQuestion()
{
    // All slots hold text, so there is something to lose when the window closes. A message
    // recorded on the way out would be caught by cleanup().
    for (int slot = 1; slot <= 15; ++slot)
        m_slots->setText(slot, u"x"_qs);
    child<QAction>(u"ExitMnu"_qs)->trigger();
    QVERIFY(!m_window->isVisible());
}

void tst_FrmStashbay::fieldsShowTheirSlots_data()
{
    QTest::addColumn<QString>("write"); // what is written to slot 11
    QTest::newRow("store") << u"store"_qs;
    QTest::newRow("text") << u"text"_qs;
    QTest::newRow("name") << u"name"_qs;
}

void tst_FrmStashbay::fieldsShowTheirSlots()
{
    QFETCH(QString, write);
    m_slots->setText(11, u"before"_qs);
    m_slots->setName(11, u"Old"_qs);
    auto *field = child<EntryField>(u"Text11"_qs);
    QCOMPARE(field->text(), u"before"_qs);
    QCOMPARE(field->toolTip(), u"Old"_qs);

    // The spy starts after the two preparing writes, so the count below covers only the write
    // under test.
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    if (write == u"store"_qs)
        m_slots->store(11, u"a\r\nb"_qs);
    else if (write == u"text"_qs)
        m_slots->setText(11, u"a\r\nb"_qs);
    else
        m_slots->setName(11, u"<i>New</i>"_qs);
    // One write must give exactly one signal, even for store, which changes both text and name.
    // Its first argument is the slot number.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 11);
    // The preview shows the line break as a single sign: the four characters of "a\r\nb" become
    // three. A new name leaves the preview alone.
    QCOMPARE(field->text(), write == u"name"_qs ? u"before"_qs : u"a\u21b5b"_qs);
    // Storing resets the name to "Untitled", while setting only the text keeps "Old". The name
    // with tags must arrive in the tool tip property character for character.
    QCOMPARE(field->toolTip(),
             write == u"store"_qs      ? u"Untitled"_qs
                 : write == u"text"_qs ? u"Old"_qs
                                       : u"<i>New</i>"_qs);
    // The other fields show their own slots still.
    QCOMPARE(child<EntryField>(u"Text10"_qs)->text(), u""_qs);
    QCOMPARE(child<EntryField>(u"Text10"_qs)->toolTip(), u"Untitled"_qs);
}

void tst_FrmStashbay::namingAnEmptySlotIsRefusedWithoutDialog_data()
{
    QTest::addColumn<int>("slot");
    QTest::addRow("slot 1") << 1;
    QTest::addRow("slot 15") << 15;
}

void tst_FrmStashbay::namingAnEmptySlotIsRefusedWithoutDialog()
{
    QFETCH(int, slot);
    // Only a name is set and no text: a slot counts as empty by its text, even if it has a name.
    m_slots->setName(slot, u"kept"_qs);
    // Should a dialog open after all, close it so that the test fails instead of hanging.
    bool opened = false;
    // A modal dialog would hold the click below in its own event loop, where this timer still
    // fires. It is declared after opened and so destroyed before it, which keeps the captured
    // reference valid.
    QTimer guard;
    connect(&guard, &QTimer::timeout, this, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(10);
    child<QTabWidget>(u"SSTab1"_qs)->setCurrentIndex(SlotLayout::pageOf(slot) - 1);
    QTest::mouseClick(child<QLabel>(u"LblName%1"_qs.arg(slot)), Qt::LeftButton);
    QVERIFY(!opened);
    // The refusal goes through the platform object, which records it here instead of putting up a
    // box.
    QCOMPARE(m_platform->messages,
             QList<FakePlatform::Message>(
                 {{u"The selected entry does not exist."_qs, 0, u"Error!"_qs}}));
    QCOMPARE(m_slots->name(slot), u"kept"_qs);
    // The message was expected; left in the list it would make cleanup() fail.
    m_platform->messages.clear();
}

void tst_FrmStashbay::markerOpensNamingForItsSlot()
{
    // The slot needs text, since naming an empty one is refused.
    m_slots->setText(7, u"text"_qs);
    child<QTabWidget>(u"SSTab1"_qs)->setCurrentIndex(1);
    // A failing QVERIFY inside the handler returns only from the handler. The flag then stays
    // false, so the check after the click fails too.
    bool checked = false;
    // The handler is set before the click because the click does not return until the dialog has
    // closed.
    onNextModal([&](QWidget *modal) {
        QVERIFY(qobject_cast<FrmNameEntry *>(modal));
        QCOMPARE(modal->parentWidget(), m_window.get());
        auto *ok = modal->findChild<QPushButton *>(u"CmdOKName7"_qs);
        QVERIFY(ok && ok->isVisible());
        modal->findChild<QLineEdit *>(u"TxtEntryName"_qs)->setText(u"Letters"_qs);
        QTest::mouseClick(ok, Qt::LeftButton);
        checked = true;
    });
    QTest::mouseClick(child<QLabel>(u"LblName7"_qs), Qt::LeftButton);
    QVERIFY(checked);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_window->findChildren<FrmNameEntry *>().isEmpty()); // destroyed on closing
    QCOMPARE(m_slots->name(7), u"Letters"_qs);
    QCOMPARE(child<EntryField>(u"Text7"_qs)->toolTip(), u"Letters"_qs);
    QVERIFY(m_platform->messages.isEmpty());
}

void tst_FrmStashbay::clickOnEntryFieldOpensViewerModalForThatSlot()
{
    m_slots->setText(2, u"line one\r\nline two"_qs);
    // The handler only collects values, which are compared once the viewer is closed. A failed
    // comparison inside it would return before close() and leave the dialog open.
    QString shown;
    bool modal = false;
    QStringList visibleButtons;
    onNextModal([&](QWidget *window) {
        auto *viewer = qobject_cast<FrmText *>(window);
        QVERIFY(viewer);
        modal = viewer->isModal();
        shown = viewer->findChild<TextBox *>(u"TxtComplete"_qs)->text();
        // Buttons that are hidden or have no caption are left out, so the list holds just the
        // captioned ones the user can see.
        for (auto *button : viewer->findChildren<QPushButton *>()) {
            if (button->isVisible() && !button->text().isEmpty())
                visibleButtons << button->objectName();
        }
        viewer->close();
    });
    auto *field = m_window->findChild<QWidget *>(u"Text2"_qs);
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(modal);
    QCOMPARE(shown, u"line one\r\nline two"_qs); // whole and unchanged
    // Sorting makes the comparison independent of the order in which the buttons are found.
    visibleButtons.sort();
    QCOMPARE(visibleButtons, QStringList({u"CmdAdd2"_qs, u"CmdUpdate2"_qs}));
    QCOMPARE(m_slots->text(2), u"line one\r\nline two"_qs);
}

void tst_FrmStashbay::aboutOpensModalAndLeavesNothingBehind()
{
    m_slots->setText(3, u"kept"_qs);
    bool answered = false;
    onNextModal([&](QWidget *modal) {
        QVERIFY(qobject_cast<frmAbout *>(modal));
        QCOMPARE(modal->parentWidget(), m_window.get());
        QTest::mouseClick(modal->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        answered = true;
    });
    // trigger() returns only after the dialog is answered, so the checks below see the state after
    // closing.
    m_window->findChild<QAction *>(u"AboutMnu"_qs)->trigger();
    QVERIFY(answered);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(m_window->findChildren<frmAbout *>().isEmpty()); // destroyed on closing
    QCOMPARE(m_slots->text(3), u"kept"_qs);
}

void tst_FrmStashbay::pagesMadeLaterAsPagesMadeAtOnce_data()
{
    QTest::addColumn<bool>("switchFirst");
    QTest::newRow("after the first paint") << false;
    QTest::newRow("on a switch of page before it") << true;
}

// The program makes the pages it does not open on after its first paint: the window ends as
// one made at once, with the slots as they are by then.
void tst_FrmStashbay::pagesMadeLaterAsPagesMadeAtOnce()
{
    QFETCH(bool, switchFirst);
    m_slots->setText(7, u"seven"_qs);
    m_slots->setName(7, u"named"_qs);
    // The second window uses the same slots and platform as m_window, so both must end up showing
    // the same contents.
    FrmStashbay later(*m_slots, *m_platform, nullptr, FrmStashbay::Pages::AfterFirstPaint);
    // Buttons 5 and 6 stand on either side of the first page break: page one is there at once,
    // page two not yet.
    QVERIFY(later.findChild<QWidget *>(u"Cmd5"_qs));
    QVERIFY(!later.findChild<QWidget *>(u"Cmd6"_qs));
    m_slots->setText(12, u"twelve"_qs); // before its page is made
    if (switchFirst) {
        // Switching to a page that does not exist yet must make it at once, without waiting for a
        // paint: the window has not been shown.
        later.findChild<QTabWidget *>(u"SSTab1"_qs)->setCurrentIndex(2);
        QVERIFY(later.findChild<QWidget *>(u"Cmd15"_qs));
        later.findChild<QTabWidget *>(u"SSTab1"_qs)->setCurrentIndex(0);
    }
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    // The remaining pages come from the event loop after the paint, so the check is repeated until
    // they appear or it times out.
    QTRY_VERIFY(later.findChild<QWidget *>(u"Cmd15"_qs));
    // Making pages afterwards must not take the focus from the first store button, where a window
    // made at once has it.
    QCOMPARE(later.focusWidget()->objectName(), u"Cmd1"_qs);
    QCOMPARE(m_window->focusWidget()->objectName(), u"Cmd1"_qs);
    QCOMPARE(tabWalk(later), tabWalk(*m_window));
    // Guards against two walks that agree only because both miss the late pages. The space after
    // the name ends it, as the walk writes the position there.
    QVERIFY(tabWalk(later).join(u'\n').contains(u"Text12 "_qs));
    later.close();
}

void tst_FrmStashbay::framesAndFieldsInTheButtonFace()
{
    // An empty entry field is not a darker box in a lighter frame: field, slot frame and
    // page all show the button face.
    const QImage window = m_window->grab().toImage();
    const QColor face = m_window->palette().color(QPalette::Button);
    auto *field = child<QWidget>(u"Text1"_qs);
    auto *slotFrame = child<QWidget>(u"Frame1"_qs);
    auto *page = child<QWidget>(u"Frame16"_qs);
    // Widget coordinates are used directly as pixels of the grabbed image, which holds as long as
    // the device pixel ratio is 1.
    const auto at = [&](QWidget *widget, QPoint p) {
        return window.pixelColor(widget->mapTo(m_window.get(), p));
    };
    QCOMPARE(at(field, field->rect().center()), face);
    // The field begins 60 twips, or 4 pixels, inside the slot frame, so 2 pixels from the left
    // lies between the frame's line and the field.
    QCOMPARE(at(slotFrame, QPoint(2, slotFrame->height() / 2)), face);
    // This point is below the last row, which ends at 1810 + 400 = 2210 of the page frame's 2370
    // twips, so no control covers it.
    QCOMPARE(at(page, QPoint(4, page->height() - 5)), face);
}

void tst_FrmStashbay::pageFrameCaptionOnTheFramesEdge()
{
    // The frame's top line runs through the middle of its caption, as a group box's does,
    // so the caption does not stand above the frame and over the first slot's marker.
    auto *page = child<QGroupBox>(u"Frame16"_qs);
    // The option is filled by hand because the group box's own method for it is protected. The
    // style needs the caption text to work out the label's rectangle.
    QStyleOptionGroupBox option;
    option.initFrom(page);
    option.text = page->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption = page->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, page);
    const QRect frame = page->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxFrame, page);
    // center() rounds to whole pixels: a caption from 0 to 10 asks for the line at 5.
    QCOMPARE(frame.top(), caption.center().y());
    QVERIFY(caption.top() >= 0);
    // The caption ends above the first slot's frame, where its marker stands.
    QVERIFY(caption.bottom() < child<QWidget>(u"Frame1"_qs)->y());
    QVERIFY(frame.top() < child<QWidget>(u"Cmd1"_qs)->y() - 2);
}

void tst_FrmStashbay::slotFrameLineStopsBehindTheMarker()
{
    // The marker stands on the slot frame's top edge as a caption does: the frame's line
    // stops behind it, on the designed face, instead of running through the "^".
    const QImage window = m_window->grab().toImage();
    const QColor face = Art::designedFace();
    auto *slotFrame = child<QWidget>(u"Frame1"_qs);
    auto *marker = child<QWidget>(u"LblName1"_qs);
    // Reads the colour on the topmost pixel row of the slot frame, where its line runs.
    const auto top
        = [&](int x) { return window.pixelColor(slotFrame->mapTo(m_window.get(), QPoint(x, 0))); };
    // The marker begins at 120 twips, or pixel 8, and is 8 pixels wide, so the samples lie at 6, 8
    // and 17. The two outer ones prove that a line is drawn at all; without them a frame with no
    // line would pass.
    QVERIFY(top(marker->x() - 2) != face);
    QCOMPARE(top(marker->x()), face);
    QVERIFY(top(marker->geometry().right() + 2) != face);
}

// Makes the main() that creates the application and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_FrmStashbay)
#include "tst_frmstashbay.moc"
