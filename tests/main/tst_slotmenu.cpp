// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "main/slotmenu.h"
#include "slots/slots.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

#include <memory>

using Calls = QList<ScriptedClipboard::Call>;
using Typed = SlotMenuRules::Typed;

// Lets Typed travel through QVariant as a column of test data. It must stand before the first use
// of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(SlotMenuRules::Typed)

namespace {

// What every item's name and preview is set apart by.
QString isolated(const QString &text)
{
    // U+2068 opens a directional isolate and U+2069 closes it, so right-to-left text inside cannot
    // reorder the number and colon around it.
    return u"\u2068"_qs + text + u"\u2069"_qs;
}

/// Keys as the rows name them: "Down", "Up", "Return", "Escape", a digit, or "KP" and a digit
/// on the keypad.
void typeKeys(QWidget *menu, const QStringList &keys)
{
    // Words that match no branch are read as digits, and toInt() gives 0 for what is not a number,
    // so a misspelt key name types 0. "KP3" loses its first two letters and becomes Key_3 with the
    // keypad modifier.
    for (const QString &key : keys) {
        if (key == u"Down")
            QTest::keyClick(menu, Qt::Key_Down);
        else if (key == u"Up")
            QTest::keyClick(menu, Qt::Key_Up);
        else if (key == u"Return")
            QTest::keyClick(menu, Qt::Key_Return);
        else if (key == u"Escape")
            QTest::keyClick(menu, Qt::Key_Escape);
        else if (key.startsWith(u"KP"))
            QTest::keyClick(menu, Qt::Key(Qt::Key_0 + key.mid(2).toInt()), Qt::KeypadModifier);
        else
            QTest::keyClick(menu, Qt::Key(Qt::Key_0 + key.toInt()));
    }
}

} // namespace

/// The menu of slots at the pointer: what its items show, which slot its keys and clicks
/// choose, and that the slot chosen is copied as by its copy button.
class tst_SlotMenu : public WindowTest
{
    Q_OBJECT
public:
    // The fixture opens the main window because most tests run the menu through its
    // copyFromMenu(). The tests that only read the items build a SlotMenu directly.
    tst_SlotMenu()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void itemText_data();
    void itemText();
    void itemEnabled_data();
    void itemEnabled();
    void afterDigit_data();
    void afterDigit();

    void itemsShowEverySlot();
    void keysChooseAndCopy_data();
    void keysChooseAndCopy();
    void oneWaitsForASecondDigitEvenWhenSlotOneIsEmpty();
    void clicksChooseAndCopy();
    void opensAtThePointerAboveEveryWindow();
    void opensWhileTheWindowIsMinimised();
    void copyFailsAsTheCopyButtonDoes();
    void screenReadersSeeAMenuOfItems();

private:
    void fillSlots();
    /// Runs the main window's menu operation, typing `keys` into the menu once it is open;
    /// the slot it copied, and whether the menu had closed by the end of them.
    int chooseWith(const QStringList &keys, bool *closedByKeys = nullptr);
};

void tst_SlotMenu::itemText_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    // A figure space is as wide as a digit, so it stands in for the missing ten and keeps slots 1
    // to 9 in line with 10 to 15.
    const QString fig = u"\u2007"_qs;
    QTest::newRow("slot in use") << 3 << u"Untitled"_qs << u"abc"_qs
                                 << fig + u"3  "_qs + isolated(u"Untitled"_qs) + u": "_qs
            + isolated(u"abc"_qs);
    QTest::newRow("empty slot: no preview")
        << 12 << u"Untitled"_qs << u""_qs << u"12  "_qs + isolated(u"Untitled"_qs);
    QTest::newRow("blanks are content, shown untrimmed")
        << 15 << u"x"_qs << u"  "_qs
        << u"15  "_qs + isolated(u"x"_qs) + u": "_qs + isolated(u"  "_qs);
    // The pair \r\n gives one arrow, and a lone \n or \r gives one each. NUL and DEL become their
    // visible symbols. The literal keeps its full length, so the text does not end at the NUL.
    QTest::newRow("line breaks and controls as the entry field shows them")
        << 1 << u"a\nb"_qs << QString(u"a\r\nb\nc\0d\u007f\re"_qs)
        << fig + u"1  "_qs + isolated(u"a\u21b5b"_qs) + u": "_qs
            + isolated(u"a\u21b5b\u21b5c\u2400d\u2421\u21b5e"_qs);
    // QMenu puts what follows a tab in the shortcut column and takes a single ampersand as an
    // access key. So a tab turns into a blank and each ampersand is doubled: "&&" in the text must
    // be "&&&&" in the item to show as "&&".
    QTest::newRow("a tab is no column, an ampersand no access key")
        << 9 << u"Tom & Jerry\t2"_qs << u"a\tb&&c"_qs
        << fig + u"9  "_qs + isolated(u"Tom && Jerry 2"_qs) + u": "_qs + isolated(u"a b&&&&c"_qs);
    QTest::newRow("name and text at their longest stay whole")
        << 10 << QString(SlotMenuRules::kNameLength, u'n')
        << QString(SlotMenuRules::kPreviewLength, u't')
        << u"10  "_qs + isolated(QString(SlotMenuRules::kNameLength, u'n')) + u": "_qs
            + isolated(QString(SlotMenuRules::kPreviewLength, u't'));
    // The ellipsis counts towards the limit: one character less than the limit is kept, and the
    // result is exactly as long as the limit.
    QTest::newRow("longer ones end in an ellipsis")
        << 10 << QString(SlotMenuRules::kNameLength + 1, u'n') << QString(100000, u't')
        << u"10  "_qs + isolated(QString(SlotMenuRules::kNameLength - 1, u'n') + u'\u2026')
            + u": "_qs + isolated(QString(SlotMenuRules::kPreviewLength - 1, u't') + u'\u2026');
    // The cut would fall between the two halves of the emoji.
    const QString beforeEmoji(SlotMenuRules::kPreviewLength - 2, u't');
    // With a limit of n, n - 2 letters come before the emoji, whose two code units are at n - 2
    // and n - 1. Keeping n - 1 units would split it, so the whole emoji goes and the result is one
    // short of the limit.
    QTest::newRow("no half of a surrogate pair")
        << 11 << u"Untitled"_qs << beforeEmoji + u"\U0001F600 and more"_qs
        << u"11  "_qs + isolated(u"Untitled"_qs) + u": "_qs + isolated(beforeEmoji + u'\u2026');
    QTest::newRow("written from right to left, set apart")
        << 5 << u"\u05e9\u05dc\u05d5\u05dd"_qs << u"\u05d0\u05d1 12"_qs
        << fig + u"5  "_qs + isolated(u"\u05e9\u05dc\u05d5\u05dd"_qs) + u": "_qs
            + isolated(u"\u05d0\u05d1 12"_qs);
}

void tst_SlotMenu::itemText()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, item);
    QCOMPARE(SlotMenuRules::itemText(slot, name, text), item);
}

void tst_SlotMenu::itemEnabled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << u""_qs << false;
    QTest::newRow("a blank") << u" "_qs << true;
    // This string has length 1. Only a text of length 0 disables its item, whatever the characters
    // are.
    QTest::newRow("a NUL") << QString(QChar(0)) << true;
    QTest::newRow("a line break") << u"\r\n"_qs << true;
}

void tst_SlotMenu::itemEnabled()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(SlotMenuRules::itemEnabled(text), enabled);
}

void tst_SlotMenu::afterDigit_data()
{
    // "waiting" is the digit typed before and still open to a second one, or 0 for none; "digit"
    // is the key pressed now.
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("digit");
    QTest::addColumn<Typed>("typed");
    QTest::newRow("2 to 9 choose at once") << 0 << 2 << Typed {2, true};
    QTest::newRow("9") << 0 << 9 << Typed {9, true};
    // 1 may mean slot 1 or begin 10 to 15, so it names slot 1 without choosing it yet.
    QTest::newRow("1 waits") << 0 << 1 << Typed {1, false};
    QTest::newRow("0 alone is no slot") << 0 << 0 << Typed {};
    QTest::newRow("1 then 0 is 10") << 1 << 0 << Typed {10, true};
    QTest::newRow("1 then 1 is 11") << 1 << 1 << Typed {11, true};
    QTest::newRow("1 then 5 is 15") << 1 << 5 << Typed {15, true};
    // 16 is past the last slot, so the waiting 1 is dropped and the 6 is read as if typed alone.
    QTest::newRow("1 then 6 starts anew") << 1 << 6 << Typed {6, true};
    QTest::newRow("1 then 9 starts anew") << 1 << 9 << Typed {9, true};
}

void tst_SlotMenu::afterDigit()
{
    QFETCH(int, waiting);
    QFETCH(int, digit);
    QFETCH(Typed, typed);
    const Typed got = SlotMenuRules::afterDigit(waiting, digit);
    QCOMPARE(got.slot, typed.slot);
    QCOMPARE(got.chosen, typed.chosen);
}

void tst_SlotMenu::fillSlots()
{
    // Slots 2, 4 to 9, 11, 13 and 14 stay empty.
    m_slots->store(1, u" one "_qs);
    // Ends in a line break, a NUL and a blank, to show what a copy trims: the blank goes, the
    // other two stay.
    m_slots->store(3, QString(u"three\r\n\0 "_qs));
    m_slots->setName(3, u"Third"_qs);
    m_slots->store(10, u"ten"_qs);
    m_slots->store(12, u"twelve"_qs);
    m_slots->store(15, u"fifteen"_qs);
}

// copyFromMenu() does not return while the menu is open, so the typing is handed over beforehand
// as a popup handler. The result is the number of the slot copied, or 0 when nothing was.
int tst_SlotMenu::chooseWith(const QStringList &keys, bool *closedByKeys)
{
    onNextPopup([=](QWidget *menu) {
        typeKeys(menu, keys);
        // Read before the handler closes the menu itself, so it tells what the keys alone did.
        const bool closed = !menu->isVisible();
        if (closedByKeys)
            *closedByKeys = closed;
        // Without this, keys that choose nothing would leave copyFromMenu() waiting.
        if (!closed)
            menu->close();
    });
    return m_window->copyFromMenu();
}

void tst_SlotMenu::itemsShowEverySlot()
{
    fillSlots();
    SlotMenu menu(*m_slots, *m_platform);
    QCOMPARE(menu.objectName(), u"SlotMnu"_qs);
    const QList<QAction *> items = menu.actions();
    QCOMPARE(items.size(), 15);
    for (int slot = 1; slot <= 15; ++slot) {
        // Items are in slot order from index 0, so slot 3 is the item at 2.
        const QAction *item = items.at(slot - 1);
        QCOMPARE(item->objectName(), u"CopyMnu%1"_qs.arg(slot));
        QCOMPARE(item->text(),
                 SlotMenuRules::itemText(slot, m_slots->name(slot), m_slots->text(slot)));
        QCOMPARE(item->isEnabled(), !m_slots->isEmpty(slot));
    }
    // The loop compares the items with the same rule that makes them; this looks for a known name
    // on its own.
    QVERIFY(items.at(2)->text().contains(u"Third"_qs));
    QVERIFY(menu.windowFlags() & Qt::WindowStaysOnTopHint);
}

void tst_SlotMenu::keysChooseAndCopy_data()
{
    // Slot 0 means that nothing is copied, and "former" is what the clipboard held before the menu
    // opened.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("copied");
    QTest::newRow("Enter: the first slot in use, trimmed")
        << QStringList {u"Return"_qs} << 1 << u"one"_qs;
    // The highlight starts on slot 1 and skips disabled items, so one Down goes from 1 to 3.
    QTest::newRow("Down passes over the empty slot")
        << QStringList {u"Down"_qs, u"Return"_qs} << 3 << QString(u"three\r\n\0"_qs);
    // The highlight goes 1, 3, 10 and back to 3, as slots 4 to 9 are empty.
    QTest::newRow("Down, Down, Up") << QStringList {u"Down"_qs, u"Down"_qs, u"Up"_qs, u"Return"_qs}
                                    << 3 << QString(u"three\r\n\0"_qs);
    QTest::newRow("a digit copies at once")
        << QStringList {u"3"_qs} << 3 << QString(u"three\r\n\0"_qs);
    QTest::newRow("a keypad digit too")
        << QStringList {u"KP3"_qs} << 3 << QString(u"three\r\n\0"_qs);
    QTest::newRow("1 then 2: slot 12") << QStringList {u"1"_qs, u"2"_qs} << 12 << u"twelve"_qs;
    QTest::newRow("1 then 0: slot 10") << QStringList {u"1"_qs, u"0"_qs} << 10 << u"ten"_qs;
    QTest::newRow("1 then 5: slot 15") << QStringList {u"1"_qs, u"5"_qs} << 15 << u"fifteen"_qs;
    QTest::newRow("1 then Enter: slot 1") << QStringList {u"1"_qs, u"Return"_qs} << 1 << u"one"_qs;
    // Down highlights slot 3, but the 1 typed after it takes over, so Enter copies slot 1.
    QTest::newRow("after Down, 1 then Enter is still slot 1")
        << QStringList {u"Down"_qs, u"1"_qs, u"Return"_qs} << 1 << u"one"_qs;
    // Moving the highlight forgets the waiting 1. If it were kept, the 3 would make 13, which is
    // empty, and nothing would be copied.
    QTest::newRow("a digit after Down counts alone")
        << QStringList {u"1"_qs, u"Down"_qs, u"3"_qs} << 3 << QString(u"three\r\n\0"_qs);
    // Enter must not fall back on slot 1, which was highlighted when the menu opened.
    QTest::newRow("an empty slot's digit copies nothing, nor Enter after it")
        << QStringList {u"2"_qs, u"Return"_qs} << 0 << u"former"_qs;
    // 17 is no slot, so the 7 counts alone, and slot 7 is empty.
    QTest::newRow("1 then 7 is 7, empty")
        << QStringList {u"1"_qs, u"7"_qs, u"Return"_qs} << 0 << u"former"_qs;
    QTest::newRow("1 then 1 is 11, empty")
        << QStringList {u"1"_qs, u"1"_qs, u"Return"_qs} << 0 << u"former"_qs;
    // 0 leaves the highlight where it was, on slot 1, and Enter then copies that slot.
    QTest::newRow("0 alone changes nothing")
        << QStringList {u"0"_qs, u"Return"_qs} << 1 << u"one"_qs;
    QTest::newRow("Escape copies nothing") << QStringList {u"Escape"_qs} << 0 << u"former"_qs;
}

void tst_SlotMenu::keysChooseAndCopy()
{
    QFETCH(QStringList, keys);
    QFETCH(int, slot);
    QFETCH(QString, copied);
    fillSlots();
    m_platform->scripted.contents = u"former"_qs;
    bool closed = false;
    QCOMPARE(chooseWith(keys, &closed), slot);
    // What is chosen closes the menu; keys that choose nothing but Escape leave it open.
    QCOMPARE(closed, slot != 0 || keys.last() == u"Escape");
    // The lengths come first, so a lost NUL or line break at the end shows up as two differing
    // numbers.
    QCOMPARE(m_platform->scripted.contents.size(), copied.size());
    QVERIFY(m_platform->scripted.contents == copied);
    // A copy clears the clipboard once and then sets the text once. When nothing is chosen, the
    // clipboard gets no call at all.
    QCOMPARE(m_platform->scripted.log(),
             slot ? (Calls {ScriptedClipboard::Clear, ScriptedClipboard::SetText}) : Calls {});
    // Trimming applies to what is copied; the slot keeps its blanks.
    QCOMPARE(m_slots->text(1), u" one "_qs);
    QCOMPARE(m_slots->name(3), u"Third"_qs);
    QCOMPARE(m_platform->messages.size(), 0);
    QVERIFY(!QApplication::activePopupWidget());
}

void tst_SlotMenu::oneWaitsForASecondDigitEvenWhenSlotOneIsEmpty()
{
    m_slots->store(3, u"three"_qs);
    m_slots->store(13, u"thirteen"_qs);
    // Enter after the 1 chooses nothing, and not slot 3, which was highlighted before it.
    bool closed = true;
    // "closed" starts as true, so the check after this one fails if the handler does not run.
    QCOMPARE(chooseWith({u"1"_qs, u"Return"_qs}, &closed), 0);
    QVERIFY(!closed);
    // The second menu must start with no digit waiting. A 1 left over from the first would turn
    // this 1 into 11, and the 3 would then choose slot 3.
    QCOMPARE(chooseWith({u"1"_qs, u"3"_qs}), 13);
    QCOMPARE(m_platform->scripted.contents, u"thirteen"_qs);
}

void tst_SlotMenu::clicksChooseAndCopy()
{
    fillSlots();
    // A click on an empty slot's item leaves the menu open; one on a slot in use copies it.
    onNextPopup([](QWidget *popup) {
        auto *menu = static_cast<QMenu *>(popup);
        // Index 1 is slot 2, which fillSlots() leaves empty; index 11 below is slot 12.
        const QPoint empty = menu->actionGeometry(menu->actions().at(1)).center();
        QTest::mouseClick(menu, Qt::LeftButton, {}, empty);
        // On failure QVERIFY returns from this handler only; the test function itself goes on.
        QVERIFY(menu->isVisible());
        const QPoint twelve = menu->actionGeometry(menu->actions().at(11)).center();
        QTest::mouseMove(menu, twelve);
        QTest::mouseClick(menu, Qt::LeftButton, {}, twelve);
    });
    QCOMPARE(m_window->copyFromMenu(), 12);
    QCOMPARE(m_platform->scripted.contents, u"twelve"_qs);
}

void tst_SlotMenu::opensAtThePointerAboveEveryWindow()
{
    fillSlots();
    const QPoint pointer(300, 200);
    // Placed before the menu is run, since the menu takes its position from the pointer as it
    // opens.
    QCursor::setPos(pointer);
    QPoint shownAt;
    // Starts as the main window, so that finding nullptr later proves the handler ran and the menu
    // has no parent.
    QWidget *parent = this->m_window.get();
    bool open = false;
    onNextPopup([&](QWidget *menu) {
        open = m_window->menuIsOpen();
        // Position and parent are noted while the menu is open and compared after copyFromMenu()
        // returns.
        shownAt = menu->pos();
        parent = menu->parentWidget();
        QVERIFY(menu->windowFlags() & Qt::WindowStaysOnTopHint);
        menu->close();
    });
    QCOMPARE(m_window->copyFromMenu(), 0);
    QCOMPARE(shownAt, pointer);
    QCOMPARE(parent, nullptr);
    QVERIFY(open);
    QVERIFY(!m_window->menuIsOpen());
}

void tst_SlotMenu::opensWhileTheWindowIsMinimised()
{
    fillSlots();
    m_window->showMinimized();
    // The window system may minimise the window some time after the request, so the state is
    // awaited before the menu opens.
    QTRY_VERIFY(m_window->isMinimized());
    QCOMPARE(chooseWith({u"1"_qs, u"5"_qs}), 15);
    QCOMPARE(m_platform->scripted.contents, u"fifteen"_qs);
    // Choosing from the menu must not bring the window back.
    QVERIFY(m_window->isMinimized());
}

void tst_SlotMenu::copyFailsAsTheCopyButtonDoes()
{
    fillSlots();
    m_platform->scripted.contents = u"former"_qs;
    // Only the setting of the text is made to fail, so the key does choose slot 3 and the failure
    // comes in the copy itself.
    m_platform->scripted.failNext(ScriptedClipboard::SetText);
    QStringList heard;
    onNextPopup([](QWidget *menu) { QTest::keyClick(menu, Qt::Key_3); });
    // The result is 0 although a slot was chosen, because it reports a finished copy. The reason
    // goes to the callback and, in the same words, to the message box.
    QCOMPARE(m_window->copyFromMenu([&](const QString &why) { heard << why; }), 0);
    const QString why = u"Entry #3 could not be copied to the clipboard. Please try again."_qs;
    QCOMPARE(heard, QStringList {why});
    QCOMPARE(m_platform->messages, (QList<FakePlatform::Message> {{why, 48, u"Error!"_qs}}));
    // A failed copy leaves the slot as it was, down to the blank at the end.
    QCOMPARE(m_slots->text(3), QString(u"three\r\n\0 "_qs));
    QCOMPARE(m_slots->name(3), u"Third"_qs);
}

void tst_SlotMenu::screenReadersSeeAMenuOfItems()
{
    fillSlots();
    // The item's text holds this name with the ampersand doubled, while the accessible name must
    // contain it with a single one.
    m_slots->setName(12, u"Tom & Jerry"_qs);
    SlotMenu menu(*m_slots, *m_platform);
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::PopupMenu);
    QCOMPARE(face->text(QAccessible::Name), u"Copy an entry to the clipboard"_qs);
    QCOMPARE(face->childCount(), 15);
    // These cover a text with blanks around it, an empty slot, a text with line breaks and a name
    // with an ampersand.
    for (int slot : {1, 2, 3, 12}) {
        QAccessibleInterface *item = face->child(slot - 1);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        const QString name = item->text(QAccessible::Name);
        // Its number, its name and the start of its text, with nothing of an access key.
        QVERIFY2(name.contains(QString::number(slot)), qPrintable(name));
        QVERIFY2(name.contains(m_slots->name(slot)), qPrintable(name));
        // Three characters of the trimmed text, such as "thr" for slot 3, stop short of the line
        // breaks that the preview shows as symbols.
        QVERIFY2(name.contains(m_slots->text(slot).trimmed().left(3)), qPrintable(name));
        QCOMPARE(item->state().disabled, m_slots->isEmpty(slot));
    }
}

QTEST_MAIN(tst_SlotMenu)
#include "tst_slotmenu.moc"
