// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "addressspace.h"
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "platform/clipboard.h"
#include "platform/drawnart.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "viewer/viewerlayout.h"
#include "widgets/textbox/textbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// QTextDocument's plain text turns these two into a space and a line feed. The tests put them into
// texts to show that the viewer hands them back as they were.
const QString kNbsp = QString(QChar(0xa0));
const QString kLineSeparator = QString(QChar(0x2028));

} // namespace

// Drives a real FrmText over the fixture's slots and fake platform. A test usually prepares a
// slot, calls open(), acts through keys, clicks or menu actions, and then compares four places
// where an effect can show: the slot, the box's working text, the recorded messages and the
// scripted clipboard. Tests of refusals and failures check that the other places stayed as they
// were. The _data functions hold the rows of the test of the same name.
class tst_FrmText : public WindowTest
{
    Q_OBJECT
public:
    // The fixture is told to open nothing, because the tests call open() themselves, several of
    // them only after setting a slot's name or the work area.
    tst_FrmText()
        : WindowTest(Open::Nothing)
    {
    }

private slots:
    void cleanup();

    void windowAsDesigned();
    void menusAsDesigned();
    void controlsAsDesigned();
    void everyControlHasAnAccessibleName();
    void writeBackMessagesPerSlot_data();
    void writeBackMessagesPerSlot();
    void emptyTextEmptiesTheSlot_data();
    void emptyTextEmptiesTheSlot();
    void closingWithoutWriteBackLeavesTheSlot_data();
    void closingWithoutWriteBackLeavesTheSlot();
    void enterMakesNewLineAndEscapeDoesNotClose();
    void onlyTargetButtonsVisibleAndReachedByTab_data();
    void onlyTargetButtonsVisibleAndReachedByTab();
    void textComesBackExactly_data();
    void textComesBackExactly();
    void cutThenPasteRestoresTheText();
    void editMenuAsItOpens_data();
    void editMenuAsItOpens();
    void clipboardCommands_data();
    void clipboardCommands();
    void textBoxOwnCopyHasRealLineBreaks();
    void everyPathKeepsTheCodeUnits_data();
    void everyPathKeepsTheCodeUnits();
    void editMenuAsksForTextWithoutReadingIt();
    void hugeSingleLineOpensShowingIt();
    void selectAllFromToolBarFocusesTheText();
    void clipboardFailureChangesNothing_data();
    void clipboardFailureChangesNothing();
    void noMemoryForTheWholeTextChangesNothing_data();
    void noMemoryForTheWholeTextChangesNothing();
    void selectionIsOfferedAsItChanges();
    void middleClickPastesTheSelectionAtThePointer_data();
    void middleClickPastesTheSelectionAtThePointer();
    void dropFromAnotherProgramIsReadExactly_data();
    void dropFromAnotherProgramIsReadExactly();
    void layoutOnResize_data();
    void layoutOnResize();
    void refusedResizeKeepsFormerGeometry();
    void enlargeAndDefaultCentreInWorkArea_data();
    void enlargeAndDefaultCentreInWorkArea();

private:
    FrmText *open(int slot, const QString &text = {});
    // Looks a control up by its object name at any depth below the viewer. A name that is not
    // found ends the run, so callers use the result without a null check. open() must have been
    // called before.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        auto *widget = m_viewer->findChild<T *>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }
    // The box is looked up anew at each call, so no pointer outlives the viewer that cleanup() or
    // a second open() destroys.
    TextBox *textBox() const { return child<TextBox>(u"TxtComplete"_qs); }
    void select(int start, int end);
    void resizeOuter(QSize twips);

    // Owns the viewer. A viewer closed by a test is merely hidden and still lives here, which lets
    // tests read its text after it has closed.
    std::unique_ptr<FrmText> m_viewer;
};

void tst_FrmText::cleanup()
{
    // The viewer was built on references to the slots and the platform, so it is destroyed before
    // the fixture does its own cleaning up.
    m_viewer.reset();
    WindowTest::cleanup();
}

// Opens the viewer on a slot and returns once it is on the screen. The returned pointer stays
// owned by m_viewer.
FrmText *tst_FrmText::open(int slot, const QString &text)
{
    // The text goes into the slot before the viewer is built, as the constructor is given the
    // slot's number and no text. With the default null argument the slot keeps what the test has
    // put there.
    if (!text.isNull())
        m_slots->setText(slot, text);
    m_viewer = std::make_unique<FrmText>(*m_slots, *m_platform, slot);
    m_viewer->show();
    // Tests measure geometry, focus and painted pixels right after open(), and these can be relied
    // on only once the window is exposed.
    if (!QTest::qWaitForWindowExposed(m_viewer.get()))
        qFatal("viewer not exposed");
    return m_viewer.get();
}

// Positions count UTF-16 code units, so a CR LF takes two. The start may lie after the end, as in
// 3, 0 for a text selected backwards.
void tst_FrmText::select(int start, int end)
{
    textBox()->setSelection(start, end);
}

// Takes the outer size in twips, 15 to a pixel. For 4455 x 4110 the client area is 4335 x 3465
// twips, or 289 x 231 pixels, and the menu bar's height comes on top because the widget's own size
// includes it.
void tst_FrmText::resizeOuter(QSize twips)
{
    // The outer size the layout works on is the client area below the menu bar inside the
    // frame the viewer was designed in, whatever frame the window manager draws.
    const int menu = m_viewer->findChild<QMenuBar *>()->sizeHint().height();
    const QSize client = ViewerLayout::clientFor(twips) / 15;
    m_viewer->resize(client.width(), client.height() + menu);
}

void tst_FrmText::windowAsDesigned()
{
    open(3, u"abc"_qs);
    QCOMPARE(m_viewer->windowTitle(), u"Stashbay"_qs);
    const Qt::WindowFlags flags = m_viewer->windowFlags();
    QCOMPARE(m_viewer->windowType(), Qt::Tool); // a tool window: not in the task bar
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes would mean a window that cannot be resized.
    QVERIFY(m_viewer->minimumSize() != m_viewer->maximumSize());

    // Client area below the menu bar: 4335 x 3465 twips.
    const int menuHeight = m_viewer->findChild<QMenuBar *>()->height();
    // 4335 / 15 = 289 and 3465 / 15 = 231.
    QCOMPARE(m_viewer->width(), 289);
    QCOMPARE(m_viewer->height() - menuHeight, 231);
    // Centred on the screen, not over the main window.
    const QRect screen = m_viewer->screen()->geometry();
    // One pixel of tolerance, since centring an odd difference has to round to one side.
    QVERIFY(qAbs(m_viewer->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(m_viewer->frameGeometry().center().y() - screen.center().y()) <= 1);
    // The text has the focus as the viewer opens, so typing works without a click.
    QCOMPARE(QApplication::focusWidget(), textBox());
    QVERIFY(m_viewer->isVisible());
}

void tst_FrmText::menusAsDesigned()
{
    open(1);
    const QList<QAction *> top = m_viewer->findChild<QMenuBar *>()->actions();
    QCOMPARE(top.size(), 3);
    const QStringList menus {u"FileMnu"_qs, u"EditMnu"_qs, u"WindowMnu"_qs};
    const QStringList captions {u"&File"_qs, u"&Edit"_qs, u"&Window"_qs};
    // One list for each menu in the order of the bar, each entry an object name and its caption.
    // The other tests find the actions by these names, so a renamed action breaks them too.
    const QList<QStringList> items {
        {u"CloseMnu=&Close"_qs},
        {u"CopyMnu=&Copy"_qs, u"CutMnu=Cu&t"_qs, u"PasteMnu=&Paste"_qs, u"DeleteMnu=&Delete"_qs,
         u"Spacer1=-"_qs, u"SelectMnu=&Select All"_qs, u"Spacer2=-"_qs,
         u"ClipMnu=C&opy to Clipboard"_qs},
        {u"EnlargeMnu=&Enlarge"_qs, u"DefaultMnu=&Default"_qs},
    };
    for (int m = 0; m < 3; ++m) {
        QCOMPARE(top.at(m)->text(), captions.at(m));
        QMenu *menu = top.at(m)->menu();
        QCOMPARE(menu->objectName(), menus.at(m));
        QStringList got;
        for (QAction *action : menu->actions()) {
            // Each action becomes one string, a separator's caption being written as a dash, so a
            // single list comparison covers names, captions and order.
            got << action->objectName() + u"="_qs
                    + (action->isSeparator() ? u"-"_qs : action->text());
            // Keys such as Ctrl+C are left to the text box, where textBoxOwnCopyHasRealLineBreaks
            // presses them. A shortcut on the action would compete with it for the same key.
            QVERIFY(action->shortcut().isEmpty());
            // Every item is enabled in a fresh viewer but Default.
            QCOMPARE(action->isEnabled(), action->objectName() != u"DefaultMnu"_qs);
        }
        QCOMPARE(got, items.at(m));
    }
}

void tst_FrmText::controlsAsDesigned()
{
    open(15, u"text"_qs);
    auto *clipExit = child<QPushButton>(u"CmdClipExit"_qs);
    auto *clip = child<QPushButton>(u"CmdClip"_qs);
    auto *toolBar = child(u"PicToolBar"_qs);
    QCOMPARE(clipExit->parentWidget(), toolBar);
    QCOMPARE(clipExit->geometry(), Twips::rect({20, 0, 600, 375}));
    // The second button starts where the first ends: 20 + 600 = 620 twips.
    QCOMPARE(clip->geometry(), Twips::rect({620, 0, 420, 375}));
    for (QPushButton *button : {clipExit, clip}) {
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->icon().pixmap(QSize(20, 20)).isNull());
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        QVERIFY(!button->autoDefault() && !button->isDefault());
    }
    // Each button's art is drawn at the size the button shows it, for screens of one and two
    // device pixels a pixel: as large as fits, at its proportions, and never scaled.
    const std::pair<QPushButton *, std::span<const DrawnPicture>> art[] {
        {clipExit, DrawnArt::viewerClipExit()}, {clip, DrawnArt::viewerClip()}};
    for (const auto &[button, pictures] : art) {
        // Only the ratio of width to height is taken from the last picture, so any of the drawn
        // sizes would serve if they share their proportions.
        const QSize proportions(pictures.back().width, pictures.back().height);
        for (const qreal ratio : {1.0, 2.0}) {
            // The largest size that fits the icon box at this ratio. A picture twice as wide as
            // high would fit a 20 x 20 box as 20 x 10, and as 40 x 20 on a screen of two device
            // pixels a pixel.
            const QSize fits = proportions.scaled(button->iconSize() * ratio, Qt::KeepAspectRatio);
            QCOMPARE(button->icon().pixmap(button->iconSize(), ratio).size(), fits);
            // A right size alone could come from scaling, so a picture drawn at exactly that size
            // must exist as well.
            QVERIFY2(std::any_of(pictures.begin(), pictures.end(),
                                 [&](const DrawnPicture &drawn) {
                                     return QSize(drawn.width, drawn.height) == fits;
                                 }),
                     qPrintable(button->objectName()));
        }
    }
    QCOMPARE(clipExit->toolTip(), u"Copy Text to Clipboard / Close Window"_qs);
    QCOMPARE(clip->toolTip(), u"Copy Text to Clipboard"_qs);

    // All fifteen pairs of buttons exist whichever slot was opened. Which of them show is checked
    // in onlyTargetButtonsVisibleAndReachedByTab.
    for (int slot = 1; slot <= 15; ++slot) {
        auto *update = child<QPushButton>(u"CmdUpdate%1"_qs.arg(slot));
        auto *add = child<QPushButton>(u"CmdAdd%1"_qs.arg(slot));
        QCOMPARE(update->text(), u"&Update"_qs);
        QCOMPARE(update->toolTip(), u"Update Existing Entry"_qs);
        QCOMPARE(add->text(), u"&Add New"_qs);
        QCOMPARE(add->toolTip(), u"Add New or Replace Entire Entry"_qs);
        QCOMPARE(update->parentWidget(), toolBar);
        QCOMPARE(add->size(), Twips::rect({0, 0, 900, 375}).size());
        QVERIFY(!update->autoDefault() && !add->autoDefault());
    }

    auto *text = textBox();
    QCOMPARE(text->geometry().topLeft(), Twips::rect({0, 420, 0, 0}).topLeft());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Assistive programs read this state to tell a text that can be changed from one that can only
    // be read.
    QVERIFY(QAccessible::queryAccessibleInterface(text)->state().editable);
    const QPalette palette = text->palette();
    // The selection keeps its colour when the window is not the active one, so it stays as easy to
    // see from another window.
    QCOMPARE(palette.brush(QPalette::Inactive, QPalette::Highlight),
             palette.brush(QPalette::Active, QPalette::Highlight));

    // Docked: the tool bar across the top, the status strip across the bottom.
    QWidget *client = toolBar->parentWidget();
    QCOMPARE(toolBar->geometry(),
             QRect(0, 0, client->width(), Twips::rect({0, 0, 0, 460}).height()));
    auto *status = child(u"PicStatus1"_qs);
    // QRect's bottom() is the last row inside the rectangle, so a strip that touches the lower
    // edge ends at the height minus one.
    QCOMPARE(status->geometry().bottom(), client->height() - 1);
    QCOMPARE(status->width(), client->width());
    auto *grip = child(u"PicStatus2"_qs);
    QCOMPARE(grip->parentWidget(), status);
    QCOMPARE(grip->size(), Twips::rect({0, 0, 260, 260}).size());
}

void tst_FrmText::everyControlHasAnAccessibleName()
{
    open(4);
    // Of the Update and Add New buttons only those of slot 4 are listed, the others being hidden
    // in this viewer.
    const QStringList names {u"CmdClipExit"_qs, u"CmdClip"_qs,     u"CmdUpdate4"_qs,
                             u"CmdAdd4"_qs,     u"TxtComplete"_qs, u"PicToolBar"_qs,
                             u"PicStatus1"_qs,  u"PicStatus2"_qs};
    // Two controls with the same name could not be told apart by ear, so a repeated name fails
    // just as an empty one does.
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString accessible = child(name)->accessibleName();
        QVERIFY2(!accessible.isEmpty(), qPrintable(name));
        QVERIFY2(!seen.contains(accessible), qPrintable(name));
        seen.insert(accessible);
    }
}

// The button column holds a prefix, to which the test adds the slot number. Add New gives the slot
// the name Untitled again, while Update keeps the name it had. The message for Update in slot 1
// ends without a period, unlike the rest.
void tst_FrmText::writeBackMessagesPerSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");

    QTest::newRow("Add New 1") << 1 << u"CmdAdd"_qs << u"Entry #1 Added."_qs << u"Untitled"_qs;
    QTest::newRow("Update 1 has no period")
        << 1 << u"CmdUpdate"_qs << u"Entry #1 Updated"_qs << u"Mine"_qs;
    QTest::newRow("Add New 2") << 2 << u"CmdAdd"_qs << u"Entry #2 Added."_qs << u"Untitled"_qs;
    QTest::newRow("Update 2") << 2 << u"CmdUpdate"_qs << u"Entry #2 Updated."_qs << u"Mine"_qs;
    QTest::newRow("Add New 15") << 15 << u"CmdAdd"_qs << u"Entry #15 Added."_qs << u"Untitled"_qs;
    QTest::newRow("Update 15") << 15 << u"CmdUpdate"_qs << u"Entry #15 Updated."_qs << u"Mine"_qs;
}

void tst_FrmText::writeBackMessagesPerSlot()
{
    QFETCH(int, slot);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, name);

    m_slots->setName(slot, u"Mine"_qs);
    // A second slot is filled to show that the write reaches its target alone: slot 2 when slot 1
    // is under test, otherwise slot 1.
    m_slots->setText(slot == 1 ? 2 : 1, u"other"_qs);
    open(slot, u"old"_qs);
    // The typed text goes in at the caret, so the caret is first moved to the end to make "old
    // new".
    QTest::keyClick(textBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(textBox(), u" new"_qs);
    // The message is shown while the slot already holds the new text.
    QString slotWhileShown;
    // The spy starts after the names and texts are in place, so it counts the write-back and none
    // of the preparation.
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    // The hook runs while the message is up and reads the slot at that moment, which proves that
    // the slot is written first and the message shown afterwards.
    m_platform->onMessage
        = [&](const FakePlatform::Message &) { slotWhileShown = m_slots->text(slot); };
    QTest::mouseClick(child<QPushButton>(button + QString::number(slot)), Qt::LeftButton);
    // Removed before the second click, whose message would otherwise overwrite the value recorded
    // from the first.
    m_platform->onMessage = nullptr;

    const FakePlatform::Message expected {message, 0, u"Stashbay"_qs};
    QCOMPARE(m_platform->messages, QList<FakePlatform::Message> {expected});
    QCOMPARE(slotWhileShown, u"old new"_qs);
    // Add New changes both the name and the text, yet listeners are told once, with the slot's
    // number.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), slot);
    QCOMPARE(m_slots->name(slot), name);
    QCOMPARE(m_slots->text(slot == 1 ? 2 : 1), u"other"_qs);
    // The viewer stays open and unchanged; a second write-back shows the message again.
    QVERIFY(m_viewer->isVisible());
    QCOMPARE(textBox()->text(), u"old new"_qs);
    QTest::mouseClick(child<QPushButton>(button + QString::number(slot)), Qt::LeftButton);
    QCOMPARE(m_platform->messages.size(), 2);
}

// Both buttons store an empty text and differ only in the name: Add New resets it, Update leaves
// it.
void tst_FrmText::emptyTextEmptiesTheSlot_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("Add New") << u"CmdAdd5"_qs << u"Untitled"_qs;
    QTest::newRow("Update") << u"CmdUpdate5"_qs << u"Kept"_qs;
}

void tst_FrmText::emptyTextEmptiesTheSlot()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    m_slots->setName(5, u"Kept"_qs);
    open(5, u"  something\r\n"_qs);
    // Select All also takes the leading spaces and the final CR LF, so nothing is left in the box
    // after Delete.
    textBox()->selectAll();
    QTest::keyClick(textBox(), Qt::Key_Delete);
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(m_slots->text(5), u""_qs);
    QCOMPARE(m_slots->name(5), name);
    // Emptying a slot is confirmed like any other write-back, with one message.
    QCOMPARE(m_platform->messages.size(), 1);
}

void tst_FrmText::closingWithoutWriteBackLeavesTheSlot_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File, Close") << u"CloseMnu"_qs;
    QTest::newRow("close box") << u"close box"_qs;
    QTest::newRow("copy and close") << u"CmdClipExit"_qs;
}

// Three ways out of the viewer, each tried with unsaved typing in the box. The typing is dropped
// without a question: no message appears, and the slot keeps its text and its name.
void tst_FrmText::closingWithoutWriteBackLeavesTheSlot()
{
    QFETCH(QString, how);
    m_slots->setName(6, u"Six"_qs);
    open(6, u"kept\r\n"_qs);
    QTest::keyClicks(textBox(), u"typed"_qs);
    // Both spies are set up before the closing action. finished must come exactly once, and
    // changed must not come at all.
    QSignalSpy finished(m_viewer.get(), &QDialog::finished);
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    if (how == u"CloseMnu"_qs)
        m_viewer->findChild<QAction *>(how)->trigger();
    else if (how == u"close box"_qs)
        m_viewer->close();
    else
        QTest::mouseClick(child<QPushButton>(how), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_viewer->isVisible());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_slots->text(6), u"kept\r\n"_qs);
    QCOMPARE(m_slots->name(6), u"Six"_qs);
    QVERIFY(m_platform->messages.isEmpty());
}

// A QDialog closes on Escape and may press a default button on Enter. In this viewer Enter belongs
// to the text and Escape does nothing.
void tst_FrmText::enterMakesNewLineAndEscapeDoesNotClose()
{
    open(1, u"ab"_qs);
    QTest::keyClick(textBox(), Qt::Key_End);
    QTest::keyClick(textBox(), Qt::Key_Return);
    QTest::keyClick(textBox(), Qt::Key_Escape);
    QTest::keyClick(textBox(), Qt::Key_Enter);
    QTest::keyClicks(textBox(), u"c"_qs);
    QVERIFY(m_viewer->isVisible());
    // Return and the keypad's Enter each add one line. "ab" has no line break whose style could be
    // copied, so the new ones are plain line feeds.
    QCOMPARE(m_viewer->workingText(), u"ab\n\nc"_qs);
    // Not from a button either: no default or cancel button.
    child<QPushButton>(u"CmdClip"_qs)->setFocus();
    // The box might have swallowed Escape itself, so the key is also sent with the focus on a
    // button.
    QTest::keyClick(child<QPushButton>(u"CmdClip"_qs), Qt::Key_Escape);
    QVERIFY(m_viewer->isVisible());
}

void tst_FrmText::onlyTargetButtonsVisibleAndReachedByTab_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("slot 1") << 1;
    QTest::newRow("slot 8") << 8;
    QTest::newRow("slot 15") << 15;
}

void tst_FrmText::onlyTargetButtonsVisibleAndReachedByTab()
{
    QFETCH(int, slot);
    open(slot, u"x"_qs);
    // Focus moves only within an active window, so the test activates the viewer and waits before
    // it looks at focusWidget().
    QApplication::setActiveWindow(m_viewer.get());
    QVERIFY(QTest::qWaitForWindowActive(m_viewer.get()));
    for (int n = 1; n <= 15; ++n) {
        // Compared with n == slot, so one loop checks that the two wanted buttons show and that
        // the other 28 are hidden.
        QCOMPARE(child(u"CmdAdd%1"_qs.arg(n))->isVisible(), n == slot);
        QCOMPARE(child(u"CmdUpdate%1"_qs.arg(n))->isVisible(), n == slot);
    }

    // Five stops, with the box last: starting from the box, five Tabs go once around and return to
    // it. A hidden button in the tab order would shift the list.
    const QStringList expected {u"CmdClipExit"_qs, u"CmdClip"_qs, u"CmdUpdate%1"_qs.arg(slot),
                                u"CmdAdd%1"_qs.arg(slot), u"TxtComplete"_qs};
    QCOMPARE(QApplication::focusWidget(), textBox());
    QStringList reached;
    for (int i = 0; i < expected.size(); ++i) {
        // Each Tab goes to the widget that has the focus at that moment, as it would from a real
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, expected);
    QCOMPARE(textBox()->text(), u"x"_qs); // Tab moved on, it typed nothing
}

// Texts that an editor could easily normalise on the way in or out. The list covers the kinds of
// line break, alone, mixed and in odd orders, then separators, NUL and half surrogate pairs.
void tst_FrmText::textComesBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("edit"); // keys typed at the end of the text
    QTest::addColumn<QString>("expected");

    const QString nul(QChar(0));
    const struct
    {
        // Used only to build the row names.
        const char *name;
        QString text;
    } texts[] = {
        {"CR LF", u"one\r\ntwo\r\n"_qs},
        {"lone CR", u"one\rtwo\r"_qs},
        {"LF", u"one\ntwo"_qs},
        {"mixed", u"a\r\nb\rc\nd\r\n"_qs},
        {"NBSP", u"a"_qs + kNbsp + u"b\r\n"_qs + kNbsp},
        {"U+2028", u"a"_qs + kLineSeparator + u"b"_qs},
        {"spaces, tabs, NUL", u"  \ta"_qs + nul + u"b \t "_qs},
        {"CR CR LF", u"a\r\r\nb"_qs},
        {"LF CR", u"a\n\rb"_qs},
        {"separators and frame marks", u"a\u2029b\ufdd0c\ufdd1"_qs},
        {"unpaired surrogates", QString(QChar(0xdc00)) + u"x"_qs + QChar(0xd800)},
    };
    // Each text runs three times: untouched, with an x typed and erased, and with an exclamation
    // mark added. The second run shows that an edit which cancels out leaves no trace in the
    // stored text.
    for (const auto &t : texts) {
        QTest::addRow("%s unedited", t.name) << t.text << u""_qs << t.text;
        QTest::addRow("%s typed and erased", t.name) << t.text << u"x\b"_qs << t.text;
        QTest::addRow("%s edited", t.name) << t.text << u"!"_qs << t.text + u"!"_qs;
    }
    // A new line copies the style of a break already in the text, so Return after CR LF text
    // writes CR LF.
    QTest::newRow("CR LF new line") << u"a\r\nb"_qs << u"\nc"_qs << u"a\r\nb\r\nc"_qs;
    QTest::newRow("lone CR new line") << u"a\rb"_qs << u"\nc"_qs << u"a\rb\rc"_qs;
    QTest::newRow("mixed new line takes the last break's style")
        << u"a\r\nb\rc"_qs << u"\nd"_qs << u"a\r\nb\rc\rd"_qs;
    QTest::newRow("NBSP typed stays") << u"a"_qs << kNbsp << u"a"_qs + kNbsp;
    // One Backspace removes both code units of a CR LF. Removing just the line feed would leave a
    // lone CR behind.
    QTest::newRow("Backspace takes a CR LF whole") << u"a\r\n"_qs << u"\b"_qs << u"a"_qs;
}

void tst_FrmText::textComesBackExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    open(9, text);
    QTest::keyClick(textBox(), Qt::Key_End, Qt::ControlModifier);
    // In the edit column a line feed and a backspace stand for the keys Return and Backspace.
    // Everything else is typed as it is.
    for (const QChar c : edit) {
        if (c == u'\n')
            QTest::keyClick(textBox(), Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(textBox(), Qt::Key_Backspace);
        else
            QTest::keyClicks(textBox(), QString(c));
    }
    QTest::mouseClick(child<QPushButton>(u"CmdUpdate9"_qs), Qt::LeftButton);
    QCOMPARE(m_slots->text(9), expected);
    // The whole-text copy carries the same line breaks.
    QTest::mouseClick(child<QPushButton>(u"CmdClip"_qs), Qt::LeftButton);
    // The slot gets the text exactly, but the copy of the whole text loses its outer spaces. In
    // the row with spaces and tabs, two spaces go at the front and one at the end, and the tabs
    // stay.
    QCOMPARE(m_platform->scripted.contents, trimSpaces(expected));
}

void tst_FrmText::cutThenPasteRestoresTheText()
{
    const QString text = u"first\r\nsecond\r\nthird"_qs;
    open(2, text);
    // "second" and both line breaks around it.
    select(5, 15);
    child<QMenu>(u"EditMnu"_qs)->popup(QPoint());
    m_viewer->findChild<QAction *>(u"CutMnu"_qs)->trigger();
    QCOMPARE(m_platform->scripted.contents, u"\r\nsecond\r\n"_qs);
    QCOMPARE(m_viewer->workingText(), u"firstthird"_qs);
    // Opened again because the items are worked out as the menu opens, and Paste has to notice
    // what Cut has just put on the clipboard. A disabled action ignores trigger().
    child<QMenu>(u"EditMnu"_qs)->popup(QPoint());
    QVERIFY(m_viewer->findChild<QAction *>(u"PasteMnu"_qs)->isEnabled());
    m_viewer->findChild<QAction *>(u"PasteMnu"_qs)->trigger();
    // Cut leaves the caret where the selection was, so the paste lands in the same place and
    // restores both line breaks.
    QCOMPARE(m_viewer->workingText(), text);
    QCOMPARE(m_platform->scripted.contents, u"\r\nsecond\r\n"_qs);
    QTest::mouseClick(child<QPushButton>(u"CmdAdd2"_qs), Qt::LeftButton);
    QCOMPARE(m_slots->text(2), text);
}

// Each row lists the items that must be enabled once the menu is open, in menu order, because the
// test collects them in that order.
void tst_FrmText::editMenuAsItOpens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start"); // -1: Select All from the menu
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("enabled");

    const QStringList all {u"CopyMnu"_qs,   u"CutMnu"_qs,    u"PasteMnu"_qs,
                           u"DeleteMnu"_qs, u"SelectMnu"_qs, u"ClipMnu"_qs};
    QTest::newRow("empty slot, empty clipboard") << u""_qs << 0 << 0 << u""_qs << QStringList();
    QTest::newRow("empty slot, clipboard text")
        << u""_qs << 0 << 0 << u"x"_qs << QStringList {u"PasteMnu"_qs};
    QTest::newRow("text, nothing selected")
        << u"abc"_qs << 1 << 1 << u""_qs << QStringList {u"SelectMnu"_qs, u"ClipMnu"_qs};
    QTest::newRow("whole text by Select All")
        << u"ab\r\ncd\r\n"_qs << -1 << -1 << u"x"_qs
        << QStringList {u"CopyMnu"_qs, u"CutMnu"_qs, u"PasteMnu"_qs, u"DeleteMnu"_qs,
                        u"ClipMnu"_qs};
    // Eight code units: CR LF counts two.
    QTest::newRow("whole CR LF text by hand")
        << u"ab\r\ncd\r\n"_qs << 0 << 8 << u""_qs
        << QStringList {u"CopyMnu"_qs, u"CutMnu"_qs, u"DeleteMnu"_qs, u"ClipMnu"_qs};
    QTest::newRow("whole text selected backwards")
        << u"abc"_qs << 3 << 0 << u""_qs
        << QStringList {u"CopyMnu"_qs, u"CutMnu"_qs, u"DeleteMnu"_qs, u"ClipMnu"_qs};
    // The selection holds "ab", CR LF and "cd", six of the eight code units. The final break is
    // still outside it, so Select All has something to do.
    QTest::newRow("all but the last line break")
        << u"ab\r\ncd\r\n"_qs << 0 << 6 << u""_qs
        << QStringList {u"CopyMnu"_qs, u"CutMnu"_qs, u"DeleteMnu"_qs, u"SelectMnu"_qs,
                        u"ClipMnu"_qs};
    QTest::newRow("from 1 to the end") << u"abc"_qs << 1 << 3 << u"y"_qs << all;
    // Spaces count as text here: Copy to Clipboard is offered although its trimmed result will be
    // empty.
    QTest::newRow("spaces only") << u"   "_qs << 3 << 3 << u""_qs
                                 << QStringList {u"SelectMnu"_qs, u"ClipMnu"_qs};
}

void tst_FrmText::editMenuAsItOpens()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, enabled);

    open(3, text);
    auto *menu = child<QMenu>(u"EditMnu"_qs);
    // Start from the opposite of what is expected, so that each item is really set.
    for (QAction *action : menu->actions())
        action->setEnabled(!enabled.contains(action->objectName()));
    // In the row that starts with Select All that item is expected to end up disabled, so the loop
    // above has enabled it and the trigger works.
    if (start < 0)
        m_viewer->findChild<QAction *>(u"SelectMnu"_qs)->trigger();
    else
        select(start, end);
    // Set just before the menu opens, since that is when the clipboard is asked.
    m_platform->scripted.contents = clipboard;
    menu->popup(QPoint());
    QStringList got;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            got << action->objectName();
    }
    menu->hide();
    QCOMPARE(got, enabled);
    QCOMPARE(m_platform->scripted.contents, clipboard); // only read
}

// The open column tells whether the viewer is still visible after the command, which is false only
// for CmdClipExit.
void tst_FrmText::clipboardCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("open");

    const QString words = u"  two  words  "_qs;
    // The double space between the words stays: just the two spaces at each end are removed.
    QTest::newRow("Copy to Clipboard trims spaces only")
        << words << 0 << 0 << u"ClipMnu"_qs << u"two  words"_qs << words << true;
    QTest::newRow("CmdClip the same")
        << words << 3 << 5 << u"CmdClip"_qs << u"two  words"_qs << words << true;
    QTest::newRow("CmdClipExit the same, then closes")
        << words << 0 << 0 << u"CmdClipExit"_qs << u"two  words"_qs << words << false;
    // The text ends in a line break and not in a space, so trimming stops there and keeps the two
    // spaces before it.
    QTest::newRow("trailing spaces before a line break stay")
        << u"  a  \r\n"_qs << 0 << 0 << u"ClipMnu"_qs << u"a  \r\n"_qs << u"  a  \r\n"_qs << true;
    QTest::newRow("tabs and NBSP are not trimmed")
        << u"\t"_qs + kNbsp + u"a "_qs << 0 << 0 << u"ClipMnu"_qs << u"\t"_qs + kNbsp + u"a"_qs
        << u"\t"_qs + kNbsp + u"a "_qs << true;
    QTest::newRow("spaces only give the empty text")
        << u"    "_qs << 0 << 0 << u"CmdClip"_qs << u""_qs << u"    "_qs << true;
    QTest::newRow("empty text, copy and close")
        << u""_qs << 0 << 0 << u"CmdClipExit"_qs << u""_qs << u""_qs << false;
    // Positions 0 to 5 are two spaces and "two". A selection is copied as it stands, without the
    // trimming done for the whole text.
    QTest::newRow("Copy keeps the selection's spaces")
        << words << 0 << 5 << u"CopyMnu"_qs << u"  two"_qs << words << true;
    QTest::newRow("Copy gives the text's own line breaks")
        << u"a\rb\rc"_qs << 0 << 3 << u"CopyMnu"_qs << u"a\rb"_qs << u"a\rb\rc"_qs << true;
    QTest::newRow("Copy keeps NBSP")
        << u"x"_qs + kNbsp + u"y"_qs << 0 << 3 << u"CopyMnu"_qs << u"x"_qs + kNbsp + u"y"_qs
        << u"x"_qs + kNbsp + u"y"_qs << true;
    // Positions 1 to 5 take the CR LF, "b" and the space, which leaves "a" and "c" side by side.
    QTest::newRow("Cut removes the selection")
        << u"a\r\nb c"_qs << 1 << 5 << u"CutMnu"_qs << u"\r\nb "_qs << u"ac"_qs << true;
}

void tst_FrmText::clipboardCommands()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, command);
    QFETCH(QString, clipboard);
    QFETCH(QString, textAfter);
    QFETCH(bool, open);

    // The column named open hides the member function here, hence the explicit this.
    this->open(10, text);
    select(start, end);
    // A known former content, so that a command which never reached the clipboard would show.
    m_platform->scripted.contents = u"before"_qs;
    // The log keeps growing, so its length is noted here and only the calls made by the command
    // are compared.
    const int clipboardCallsBefore = m_platform->scripted.log().size();
    if (command.startsWith(u"Cmd"_qs))
        QTest::mouseClick(child<QPushButton>(command), Qt::LeftButton);
    else
        m_viewer->findChild<QAction *>(command)->trigger();

    using Call = ScriptedClipboard::Call;
    // Exactly two calls in this order. A command that also read the clipboard, or set the text
    // twice, would fail here.
    QCOMPARE(m_platform->scripted.log().mid(clipboardCallsBefore),
             QList<Call>({Call::Clear, Call::SetText}));
    QCOMPARE(m_platform->scripted.contents, clipboard);
    QCOMPARE(m_viewer->isVisible(), open);
    QCOMPARE(m_viewer->workingText(), textAfter);
    // Cut removes its selection, so there is nothing to compare. The other commands must leave the
    // selection as it was.
    if (command != u"CutMnu"_qs) {
        QCOMPARE(textBox()->selectionStart(), qMin(start, end));
        QCOMPARE(textBox()->selectionEnd(), qMax(start, end));
    }
    // Even Cut changes only the box. The slot waits for Update or Add New.
    QCOMPARE(m_slots->text(10), text);
    QVERIFY(m_platform->messages.isEmpty());
}

void tst_FrmText::textBoxOwnCopyHasRealLineBreaks()
{
    open(1, u"a\r\n"_qs + kNbsp + u"b\r\nc"_qs);
    // Five code units: "a", CR, LF, the no-break space and "b".
    select(0, 5);
    QTest::keyClick(textBox(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_platform->scripted.contents, u"a\r\n"_qs + kNbsp + u"b"_qs);
    // Through the platform's clipboard only, cleared first like the Edit menu's Copy.
    using Call = ScriptedClipboard::Call;
    // Only the last two calls are compared, so whatever the box asked of the clipboard earlier
    // plays no part.
    QCOMPARE(m_platform->scripted.log().mid(m_platform->scripted.log().size() - 2),
             QList<Call>({Call::Clear, Call::SetText}));
}

// Runs the box's own keys and the Edit menu side by side, because both have to give the same code
// units. Small letters are keys pressed with Ctrl, capitals are menu items.
void tst_FrmText::everyPathKeepsTheCodeUnits_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("keys"); // a: Ctrl+A, c: Ctrl+C, x: Ctrl+X, v: Ctrl+V,
                                       // C: Edit Copy, X: Edit Cut, V: Edit Paste
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<QString>("stored"); // by Add New

    const QString mixed = u"A\nB\r\nC"_qs;
    // The literal's length counts the NUL in its middle, so the text goes on after it.
    const QString odd = u"a\0b"_qs + kLineSeparator + u"c"_qs + kNbsp;
    QTest::newRow("mixed breaks, Select All, Edit Copy")
        << mixed << u"aC"_qs << u""_qs << mixed << mixed;
    QTest::newRow("mixed breaks, Ctrl+A, Ctrl+C") << mixed << u"ac"_qs << u""_qs << mixed << mixed;
    // Everything was cut, so Add New stores an empty text while the clipboard holds the whole of
    // it.
    QTest::newRow("mixed breaks, Ctrl+A, Edit Cut")
        << mixed << u"aX"_qs << u""_qs << mixed << u""_qs;
    QTest::newRow("mixed breaks, Ctrl+A, Ctrl+X, Ctrl+V")
        << mixed << u"axv"_qs << u""_qs << mixed << mixed;
    QTest::newRow("empty slot, Ctrl+V")
        << u""_qs << u"v"_qs << u"p\r\nq\rr"_qs << u"p\r\nq\rr"_qs << u"p\r\nq\rr"_qs;
    QTest::newRow("empty slot, Edit Paste")
        << u""_qs << u"V"_qs << u"p\r\nq\rr"_qs << u"p\r\nq\rr"_qs << u"p\r\nq\rr"_qs;
    QTest::newRow("NUL, U+2028, NBSP copied") << odd << u"ac"_qs << u""_qs << odd << odd;
    QTest::newRow("NUL, U+2028, NBSP pasted") << u""_qs << u"v"_qs << odd << odd << odd;
}

void tst_FrmText::everyPathKeepsTheCodeUnits()
{
    QFETCH(QString, slot);
    QFETCH(QString, keys);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, clipboardAfter);
    QFETCH(QString, stored);
    open(4, slot);
    m_platform->scripted.contents = clipboardBefore;
    // Opens and hides the menu first, so that the item is enabled or disabled by the present
    // selection and clipboard before it is triggered.
    const auto item = [this](const char *name) {
        child<QMenu>(u"EditMnu"_qs)->popup(QPoint());
        child<QMenu>(u"EditMnu"_qs)->hide();
        m_viewer->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };
    for (const QChar key : keys) {
        const char16_t k = key.unicode();
        if (k == u'C')
            item("CopyMnu");
        else if (k == u'X')
            item("CutMnu");
        else if (k == u'V')
            item("PasteMnu");
        else
            QTest::keyClick(textBox(), char(k), Qt::ControlModifier);
    }
    QCOMPARE(m_platform->scripted.contents, clipboardAfter);
    QTest::mouseClick(child<QPushButton>(u"CmdAdd4"_qs), Qt::LeftButton);
    QCOMPARE(m_slots->text(4), stored);
}

// Opening the menu must ask only whether there is text. Fetching 1 Mi characters merely to enable
// Paste would delay each opening, so the calls of both kinds are counted.
void tst_FrmText::editMenuAsksForTextWithoutReadingIt()
{
    open(2, u"abc"_qs);
    m_platform->scripted.contents = QString(1 << 20, u'x');
    const int reads = m_platform->scripted.calls(ScriptedClipboard::Text);
    const int asks = m_platform->scripted.calls(ScriptedClipboard::HasText);
    child<QMenu>(u"EditMnu"_qs)->popup(QPoint());
    child<QMenu>(u"EditMnu"_qs)->hide();
    QVERIFY(m_viewer->findChild<QAction *>(u"PasteMnu"_qs)->isEnabled());
    QCOMPARE(m_platform->scripted.calls(ScriptedClipboard::Text), reads);
    QCOMPARE(m_platform->scripted.calls(ScriptedClipboard::HasText), asks + 1);
}

void tst_FrmText::hugeSingleLineOpensShowingIt()
{
    // 100 Mi characters in one line: the box shows its start at once and holds the slot's
    // whole text (the slot keeps it at a byte a character, the box as UTF-16).
    QString line(100 << 20, u'm');
    // A space at positions 7, 16, 25 and so on gives the wrapping places to break the line.
    for (qsizetype i = 7; i < line.size(); i += 9)
        line[i] = u' ';
    open(5, line);
    // Gives up the test's own hold on the string, which takes 200 MiB as UTF-16.
    line.clear();
    auto *box = textBox();
    const QImage shot = box->viewport()->grab().toImage();
    // The pixel in the lower right corner is taken as the background. Pixels in the upper half
    // that differ from it count as ink, and more than 200 of them show that text was painted.
    const QRgb background = shot.pixel(shot.width() - 1, shot.height() - 1);
    int ink = 0;
    for (int y = 0; y < shot.height() / 2; ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ink += shot.pixel(x, y) != background;
    }
    QVERIFY2(ink > 200, qPrintable(QString::number(ink)));
    QVERIFY(m_slots->kept(5).isLatin1());
    QVERIFY(m_viewer->workingText() == m_slots->text(5));
    // Select All and its paint find no more lines than are shown.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    box->viewport()->repaint();
    QCOMPARE(box->selectionEnd(), qsizetype(100 << 20));
    // Still false after Select All and a repaint: neither may force the whole line to be wrapped,
    // which would take far too long at this length.
    QVERIFY(!box->isWrapComplete());
    // Going to the end and typing there must work although the wrapping is unfinished.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), qsizetype(100 << 20));
    QTest::keyClicks(box, u"!"_qs);
    QCOMPARE(m_viewer->workingText().size(), qsizetype(100 << 20) + 1);
    // 104857600 leaves 4 when divided by 9, so the last two positions leave 2 and 3. Spaces stand
    // where the rest is 7, so the text ends in "mm" before the typed mark.
    QVERIFY(m_viewer->workingText().endsWith(u"mm!"_qs));
}

void tst_FrmText::selectAllFromToolBarFocusesTheText()
{
    open(1, u"x\r\ny"_qs);
    QApplication::setActiveWindow(m_viewer.get());
    QVERIFY(QTest::qWaitForWindowActive(m_viewer.get()));
    // The focus starts on a tool bar button, so the test can see Select All move it to the text.
    child(u"CmdClip"_qs)->setFocus();
    QCOMPARE(QApplication::focusWidget(), child(u"CmdClip"_qs));
    m_viewer->findChild<QAction *>(u"SelectMnu"_qs)->trigger();
    QCOMPARE(QApplication::focusWidget(), textBox());
    QCOMPARE(textBox()->selectionStart(), 0);
    // "x", CR, LF and "y" make four code units.
    QCOMPARE(textBox()->selectionEnd(), 4);
}

// The kind is a word that the message must contain: "read" where the clipboard is asked for
// something, "copied" where it is given something.
void tst_FrmText::clipboardFailureChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind"); // of the message
    QTest::newRow("opening the Edit menu") << u"EditMnu"_qs << u"read"_qs;
    QTest::newRow("Paste") << u"PasteMnu"_qs << u"read"_qs;
    QTest::newRow("Copy") << u"CopyMnu"_qs << u"copied"_qs;
    QTest::newRow("Cut") << u"CutMnu"_qs << u"copied"_qs;
    QTest::newRow("Copy to Clipboard") << u"ClipMnu"_qs << u"copied"_qs;
    QTest::newRow("CmdClip") << u"CmdClip"_qs << u"copied"_qs;
    QTest::newRow("CmdClipExit stays open") << u"CmdClipExit"_qs << u"copied"_qs;
}

void tst_FrmText::clipboardFailureChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    const QString text = u"one\r\ntwo"_qs;
    open(12, text);
    select(1, 6);
    // Broken only after the viewer is open and the text selected, so the one message counted below
    // comes from the command.
    m_platform->scripted.setBroken(true);
    if (command == u"EditMnu"_qs) {
        child<QMenu>(command)->popup(QPoint());
        // With the clipboard unreadable Paste goes off. Cut depends on the selection alone and
        // stays on.
        QVERIFY(!m_viewer->findChild<QAction *>(u"PasteMnu"_qs)->isEnabled());
        QVERIFY(m_viewer->findChild<QAction *>(u"CutMnu"_qs)->isEnabled());
        child<QMenu>(command)->hide();
    } else if (command.startsWith(u"Cmd"_qs)) {
        QTest::mouseClick(child<QPushButton>(command), Qt::LeftButton);
    } else {
        m_viewer->findChild<QAction *>(command)->trigger();
    }
    // Exactly one message for each failure.
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).style, 48);
    QCOMPARE(m_platform->messages.at(0).title, u"Error!"_qs);
    QVERIFY2(m_platform->messages.at(0).prompt.contains(kind),
             qPrintable(m_platform->messages.at(0).prompt));
    // CmdClipExit closes after a copy that succeeded. After a failed one the viewer stays open.
    QVERIFY(m_viewer->isVisible());
    // Cut must not remove the selection until the clipboard has taken it, or the text would be
    // lost.
    QCOMPARE(m_viewer->workingText(), text);
    QCOMPARE(textBox()->selectionStart(), 1);
    QCOMPARE(textBox()->selectionEnd(), 6);
    QCOMPARE(m_slots->text(12), text);
}

void tst_FrmText::noMemoryForTheWholeTextChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Update") << u"CmdUpdate3"_qs;
    QTest::newRow("Add New") << u"CmdAdd3"_qs;
    QTest::newRow("Copy to Clipboard") << u"ClipMnu"_qs;
    QTest::newRow("CmdClipExit stays open") << u"CmdClipExit"_qs;
}

// An edited text lies in pieces; every command that takes it whole makes it anew, at its
// whole size. Without the room, the command tells so and changes nothing: not the slot, not
// its name, not the box, not the clipboard.
void tst_FrmText::noMemoryForTheWholeTextChangesNothing()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps an address space of its own");
#endif
    if (!AddressSpaceLeft::kAvailable)
        QSKIP("no limit of the address space to run short of memory under here");
    QFETCH(QString, command);
    // 40 Mi characters of two bytes each. The character lies outside Latin-1, so the text cannot
    // be kept at a byte a character.
    const QString text = QString(u"\u4e2d"_qs).repeated(40 << 20); // 80 MiB
    m_slots->setName(3, u"Mine"_qs);
    open(3, text);
    QTest::keyClick(textBox(), Qt::Key_End, Qt::ControlModifier);
    // This edit is what puts the text into pieces and makes a new whole string necessary.
    QTest::keyClicks(textBox(), u"x"_qs);
    m_platform->scripted.contents = u"before"_qs;
    QSignalSpy changed(m_slots.get(), &Slots::changed);
    {
        // 16 MiB are left where the whole text needs 80. The block limits the shortage to the
        // command, so that the checks after it have memory to work with.
        AddressSpaceLeft left(rlim_t(16) << 20);
        QVERIFY(left.isSet());
        if (command.startsWith(u"Cmd"_qs))
            QTest::mouseClick(child<QPushButton>(command), Qt::LeftButton);
        else
            m_viewer->findChild<QAction *>(command)->trigger();
    }
    const FakePlatform::Message expected {notEnoughMemoryText(), 48, u"Error!"_qs};
    QCOMPARE(m_platform->messages, QList<FakePlatform::Message> {expected});
    QCOMPARE(expected.prompt, u"There is not enough memory for this text."_qs);
    QCOMPARE(changed.size(), 0);
    QVERIFY(m_slots->text(3).constData() == text.constData()); // the very same string
    QCOMPARE(m_slots->name(3), u"Mine"_qs);
    QVERIFY(m_viewer->isVisible());
    // The typed "x" is still in the box, so the user can try again after freeing memory.
    QCOMPARE(textBox()->length(), text.size() + 1);
    // The log is empty, without even a Clear: the text is made first, and the clipboard is not
    // touched until that has worked.
    QCOMPARE(m_platform->scripted.log(), QList<ScriptedClipboard::Call> {});
    QCOMPARE(m_platform->scripted.contents, u"before"_qs);
}

// What is selected is offered as it changes, as a way to make it, not as a copy; the offer
// ends when nothing is selected.
void tst_FrmText::selectionIsOfferedAsItChanges()
{
    ScriptedClipboard &clipboard = m_platform->scripted;
    open(4, u"one\0two\r\nthree"_qs);
    QCOMPARE(clipboard.selectionOwner, nullptr);
    // Positions 1 to 5 are "n", "e", the NUL and "t".
    select(1, 5);
    QCOMPARE(clipboard.selectionOwner, textBox());
    // The text is asked of the box at this point, so it always matches the present selection, NUL
    // included.
    QCOMPARE(clipboard.selected(), u"ne\0t"_qs);
    select(2, 10); // by keys or the mouse alike
    QCOMPARE(clipboard.selected(), u"e\0two\r\nt"_qs);
    // Placing the caret ends the selection, and the offer has to end with it.
    textBox()->setCursorPosition(3);
    QCOMPARE(clipboard.selectionOwner, nullptr);
    select(0, 3);
    QCOMPARE(clipboard.selectionOwner, textBox());
    // Typing replaces "one" by "x" and leaves a bare caret, a second way for the offer to end.
    QTest::keyClick(textBox(), Qt::Key_X); // typed over the selection
    QCOMPARE(clipboard.selectionOwner, nullptr);
    QCOMPARE(m_viewer->workingText(), u"x\0two\r\nthree"_qs);
    // Only the clipboard's own commands read or write it.
    QVERIFY(clipboard.log().isEmpty());
}

void tst_FrmText::middleClickPastesTheSelectionAtThePointer_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("read") << false;
    QTest::newRow("the read fails: a message, the text as it was") << true;
}

void tst_FrmText::middleClickPastesTheSelectionAtThePointer()
{
    QFETCH(bool, fails);
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.selection = u"[x\0y\r\n]"_qs;
    clipboard.contents = u"the clipboard"_qs;
    // A count of 0 lets the read succeed, 1 makes the next one fail.
    clipboard.failNext(ScriptedClipboard::SelectionText, fails ? 1 : 0);
    open(5, u"alpha beta"_qs);
    select(0, 2); // a selection of its own stays out of it
    // Character 6 is the "b" of "beta". Two pixels left of its middle lies in its left half, so
    // the nearest gap between characters is the one before it.
    const QPoint beta = textBox()->characterRect(6).center() - QPoint(2, 0);
    QTest::mouseClick(textBox()->viewport(), Qt::MiddleButton, {}, beta);
    QCOMPARE(clipboard.calls(ScriptedClipboard::SelectionText), 1);
    if (fails) {
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY2(m_platform->messages.at(0).prompt.contains(u"read"_qs),
                 qPrintable(m_platform->messages.at(0).prompt));
        QCOMPARE(m_viewer->workingText(), u"alpha beta"_qs);
        return;
    }
    QVERIFY(m_platform->messages.isEmpty());
    // The box's own selected "al" is still there: the paste goes to the pointer and does not
    // replace the selection.
    QCOMPARE(m_viewer->workingText(), u"alpha [x\0y\r\n]beta"_qs);
    // Seven code units were inserted at 6, so the caret ends at 13, behind them.
    QCOMPARE(textBox()->cursorPosition(), 6 + clipboard.selection.size());
}

// An empty inserted column marks the row that must fail. Where the platform reads nothing itself
// and no failure is set, the text comes from the bytes that Qt hands over.
void tst_FrmText::dropFromAnotherProgramIsReadExactly_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data"); // as Qt hands it over
    QTest::addColumn<std::optional<QString>>("read"); // by the platform itself
    QTest::addColumn<QString>("inserted"); // empty: a failure
    QTest::newRow("read by the platform: a final NUL that Qt would cut")
        << u"text/plain"_qs << QByteArray("ends in NUL") << std::optional(u"ends in NUL\0"_qs)
        << u"ends in NUL\0"_qs;
    // The length 6 is given because the constructor would otherwise stop at the NUL. The six bytes
    // decode to five code units, as the accented letter takes two bytes.
    QTest::newRow("Qt's own: UTF-8 named with its encoding alone")
        << u"text/plain;charset=utf-8"_qs << QByteArray("caf\xc3\xa9\0", 6)
        << std::optional<QString>() << u"caf\u00e9\0"_qs;
    QTest::newRow("the read fails: a message, the text as it was")
        << u"text/plain"_qs << QByteArray("x") << std::optional<QString>() << QString();
}

void tst_FrmText::dropFromAnotherProgramIsReadExactly()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(std::optional<QString>, read);
    QFETCH(QString, inserted);
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.dropped = read;
    clipboard.failNext(ScriptedClipboard::DroppedText, inserted.isEmpty() ? 1 : 0);
    open(6, u"ab"_qs);
    QMimeData mime;
    mime.setData(format, data);
    // The left edge of "b" is the gap between the two letters, and two pixels down keeps the point
    // inside the line.
    const QPoint at = textBox()->characterRect(1).topLeft() + QPoint(0, 2);
    // A drop is preceded by an enter event, and the box must accept that one before a real drag
    // could reach it.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(textBox()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(textBox()->viewport(), &drop);
    QCOMPARE(clipboard.calls(ScriptedClipboard::DroppedText), 1);
    QCOMPARE(m_platform->messages.size(), inserted.isEmpty() ? 1 : 0);
    // A drop that failed is left unaccepted, so the source learns that its text was not taken.
    QCOMPARE(drop.isAccepted(), !inserted.isEmpty());
    // In the failing row the inserted text is empty, so this same line checks for an unchanged
    // "ab".
    QCOMPARE(m_viewer->workingText(), u"a"_qs + inserted + u"b"_qs);
}

// All columns follow from the outer size: text width less 125, height less 1300, Add New at width
// less 1080, Update at width less 1980, grip at width less 320. For 4455 x 4110 that gives 4330,
// 2810, 3375, 2475 and 4135.
void tst_FrmText::layoutOnResize_data()
{
    QTest::addColumn<QSize>("outer"); // twips, multiples of 15
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("addLeft");
    QTest::addColumn<int>("updateLeft");
    QTest::addColumn<int>("gripLeft");

    QTest::newRow("default") << QSize(4455, 4110) << 4330 << 2810 << 3375 << 2475 << 4135;
    QTest::newRow("large") << QSize(9000, 6000) << 8875 << 4700 << 7920 << 7020 << 8680;
    // 1305 is the first multiple of 15 above 1300. It leaves 5 twips, which round to no pixel at
    // all, and the layout still accepts it.
    QTest::newRow("height exactly 1300: text box 0 high")
        << QSize(4455, 1305) << 4330 << 5 << 3375 << 2475 << 4135;
    // Below 1080 the buttons get negative positions and slide out at the left. That is laid out
    // without a message.
    QTest::newRow("narrower than 1080") << QSize(1050, 3000) << 925 << 1700 << -30 << -930 << 730;
}

void tst_FrmText::layoutOnResize()
{
    QFETCH(QSize, outer);
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, addLeft);
    QFETCH(int, updateLeft);
    QFETCH(int, gripLeft);

    open(7, u"abc"_qs);
    resizeOuter(outer);
    QCOMPARE(m_viewer->outerSize(), outer);
    QCOMPARE(textBox()->size(), QSize(textWidth, textHeight) / 15);
    QCOMPARE(textBox()->pos(), Twips::rect({0, 420, 0, 0}).topLeft());
    // The hidden buttons are moved along with the two visible ones, so all fifteen pairs are
    // checked.
    for (int n = 1; n <= 15; ++n) {
        QCOMPARE(child(u"CmdAdd%1"_qs.arg(n))->x(), Twips::toPixelsX(addLeft));
        QCOMPARE(child(u"CmdUpdate%1"_qs.arg(n))->x(), Twips::toPixelsX(updateLeft));
    }
    QCOMPARE(child(u"PicStatus2"_qs)->x(), Twips::toPixelsX(gripLeft));
    QVERIFY(m_platform->messages.isEmpty());
}

void tst_FrmText::refusedResizeKeepsFormerGeometry()
{
    open(7, u"abc"_qs);
    resizeOuter({6000, 4500});
    // Taken from an accepted layout, as the state that the refused resizes below have to keep.
    const QRect text = textBox()->geometry();
    const QPoint add = child(u"CmdAdd7"_qs)->pos();
    const QPoint update = child(u"CmdUpdate7"_qs)->pos();
    const QPoint grip = child(u"PicStatus2"_qs)->pos();

    // 1290 twips high: the width is taken, then the layout stops with the message.
    resizeOuter({5250, 1290});
    const FakePlatform::Message refused {u"Cannot minimize further."_qs, 0, u"Stashbay"_qs};
    QCOMPARE(m_platform->messages, QList<FakePlatform::Message> {refused});
    QCOMPARE(textBox()->width(), Twips::toPixelsX(5250 - 125));
    QCOMPARE(textBox()->height(), text.height());
    QCOMPARE(child(u"CmdAdd7"_qs)->pos(), add);
    QCOMPARE(child(u"CmdUpdate7"_qs)->pos(), update);
    QCOMPARE(child(u"PicStatus2"_qs)->pos(), grip);
    // Narrower than the text box's margin (no client width at all, 120 twips of designed
    // frame): refused at once, the width stays too.
    resizeOuter({120, 4500});
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(textBox()->width(), Twips::toPixelsX(5250 - 125));
    QCOMPARE(m_viewer->outerSize(), QSize(120, 4500)); // nothing is limited
    // Back above the limit, everything is laid out again.
    resizeOuter({6000, 4500});
    // The count stays at 2, so a size that fits brings no message.
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(textBox()->geometry(), text);
    QCOMPARE(child(u"CmdAdd7"_qs)->pos(), add);
}

// The position is half of the space left over: (1024 - 534) / 2 = 245 and (768 - 374) / 2 = 197. A
// bar shifts the start and shortens the space, as in 30 + (738 - 374) / 2 = 212.
void tst_FrmText::enlargeAndDefaultCentreInWorkArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("enlargedAt"); // pixels, frame top left

    // Enlarged: 534 x 374 px (8010 x 5610 twips) with its frame.
    QTest::newRow("whole screen") << QRect(0, 0, 1024, 768) << QPoint(245, 197);
    QTest::newRow("bar at the top") << QRect(0, 30, 1024, 738) << QPoint(245, 212);
    QTest::newRow("bar at the left") << QRect(50, 0, 974, 768) << QPoint(270, 197);
    // 373 px high: 15 twips lower than the window, whose top lands 7 twips above: 0 px.
    QTest::newRow("lower than the window") << QRect(0, 100, 1024, 373) << QPoint(245, 100);
}

void tst_FrmText::enlargeAndDefaultCentreInWorkArea()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, enlargedAt);
    // Set before the viewer opens, so the sizes chosen below are centred in this area.
    m_platform->area = area;
    open(1, u"abc"_qs);
    auto *window = child<QMenu>(u"WindowMnu"_qs);
    auto *enlarge = m_viewer->findChild<QAction *>(u"EnlargeMnu"_qs);
    auto *defaultSize = m_viewer->findChild<QAction *>(u"DefaultMnu"_qs);

    enlarge->trigger();
    // The window on the screen is enlarged, frame included; the layout keeps its margins
    // within the client area that leaves.
    QCOMPARE(m_viewer->windowSize(), QSize(8010, 5610));
    QCOMPARE(m_viewer->frameGeometry().topLeft(), enlargedAt);
    const QSize enlarged = m_viewer->outerSize();
    QCOMPARE(textBox()->size(),
             QSize(Twips::toPixelsX(enlarged.width() - 125),
                   Twips::toPixelsY(enlarged.height() - 1300)));
    // The two items change over at once, without waiting for the menu. Opening it then works them
    // out again and must agree.
    QVERIFY(!enlarge->isEnabled());
    QVERIFY(defaultSize->isEnabled());
    window->popup(QPoint());
    QVERIFY(!enlarge->isEnabled());
    QVERIFY(defaultSize->isEnabled());
    window->hide();

    defaultSize->trigger();
    QCOMPARE(m_viewer->outerSize(), QSize(4455, 4110));
    QCOMPARE(m_viewer->width(), 289); // the opening client area again
    QCOMPARE(m_viewer->height() - m_viewer->findChild<QMenuBar *>()->sizeHint().height(), 231);
    // Centred in the work area as it now stands, its size with the menu bar and the frame
    // depending on the style.
    const QPoint centred = ViewerLayout::centredIn(area, 15, 15, m_viewer->windowSize()) / 15;
    QCOMPARE(m_viewer->frameGeometry().topLeft(), centred);
    QCOMPARE(textBox()->size(), QSize(Twips::toPixelsX(4330), Twips::toPixelsY(2810)));
    // Default leaves itself enabled for now and only gives Enlarge back. The next opening of the
    // menu switches Default off.
    QVERIFY(enlarge->isEnabled());
    QVERIFY(defaultSize->isEnabled()); // until the menu opens again
    window->popup(QPoint());
    QVERIFY(enlarge->isEnabled());
    QVERIFY(!defaultSize->isEnabled());
    window->hide();
    QVERIFY(m_platform->messages.isEmpty());
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_FrmText)
#include "tst_frmtext.moc"
