// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "main/slotlayout.h"
#include "slots/slots.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using Calls = QList<ScriptedClipboard::Call>;

/// The copy operation: a click on a slot's copy button puts its text, trimmed of
/// spaces only, on the clipboard in place of everything it held.
class tst_Copy : public WindowTest
{
    Q_OBJECT
public:
    tst_Copy()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void copy_data();
    void copy();
    void everySlotCopiesItsOwnText_data();
    void everySlotCopiesItsOwnText();
    void copyingTwiceGivesTheSameText();
    void failureIsReportedAndChangesNoSlot_data();
    void failureIsReportedAndChangesNoSlot();

private:
    void fillSlots();
    void checkSlotsUnchanged(int slot, const QString &text);
    void clickCopy(int slot);
};

// Each slot gets a text and a name of its own, so a mix-up between slots shows. The space at both
// ends gives every copy something to trim: slot 6 holds " text 6 " and must copy as "text 6".
void tst_Copy::fillSlots()
{
    for (int slot = 1; slot <= 15; ++slot) {
        m_slots->setText(slot, u" text %1 "_qs.arg(slot));
        m_slots->setName(slot, u"name %1"_qs.arg(slot));
    }
}

// Expects what fillSlots wrote everywhere except in the given slot, which must hold the given
// text. Slot 0 matches none, so passing it checks all fifteen against the filling.
void tst_Copy::checkSlotsUnchanged(int slot, const QString &text)
{
    for (int n = 1; n <= 15; ++n) {
        QCOMPARE(m_slots->text(n), n == slot ? text : u" text %1 "_qs.arg(n));
        QCOMPARE(m_slots->name(n), u"name %1"_qs.arg(n));
    }
}

void tst_Copy::clickCopy(int slot)
{
    auto *tabs = m_window->findChild<QTabWidget *>(u"SSTab1"_qs);
    // The slot's page has to be in front first, because a button on a hidden page is not visible
    // and cannot be clicked as a user would. Slot 8 is on page 2, which is tab index 1.
    tabs->setCurrentIndex(SlotLayout::pageOf(slot) - 1);
    auto *button = m_window->findChild<QPushButton *>(u"CmdCopy%1"_qs.arg(slot));
    QVERIFY(button);
    // Waits with the event loop running, as the page change may take effect a little later.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // Copying must not turn the page.
    QCOMPARE(tabs->currentIndex(), SlotLayout::pageOf(slot) - 1);
}

void tst_Copy::copy_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("copied");
    QTest::newRow("spaces around go") << 5 << u"  abc   "_qs << u"abc"_qs;
    QTest::newRow("spaces inside stay") << 4 << u" a  b "_qs << u"a  b"_qs;
    QTest::newRow("trailing line break stays") << 2 << u"abc\r\n"_qs << u"abc\r\n"_qs;
    // Only the last space goes: the one before the line break is not at the end of the text.
    QTest::newRow("spaces before a line break stay") << 7 << u"abc \n "_qs << u"abc \n"_qs;
    QTest::newRow("leading tab stays") << 9 << u"\tabc"_qs << u"\tabc"_qs;
    QTest::newRow("no-break spaces stay") << 11 << u"\u00a0abc\u00a0 "_qs << u"\u00a0abc\u00a0"_qs;
    QTest::newRow("empty slot gives empty text") << 13 << u""_qs << u""_qs;
    QTest::newRow("all spaces give empty text") << 14 << u"     "_qs << u""_qs;
    // The literals keep their full length, so the NULs are part of the text and do not end it. The
    // outer spaces go, and the NULs next to them stop the trimming.
    QTest::newRow("NUL, CR, emoji, right to left kept")
        << 15 << QString(u" \0\r\U0001F600\u05e9\r\n\0 "_qs)
        << QString(u"\0\r\U0001F600\u05e9\r\n\0"_qs);
    // This is 104,857,600 characters, each two bytes in a QString. The lone carriage return near
    // the front would show a change of line endings.
    QString big(100 * 1024 * 1024, u'y');
    big[1] = u'\r';
    QTest::newRow("100 MB") << 1 << u"  "_qs + big + u" "_qs << big;
}

void tst_Copy::copy()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, copied);
    fillSlots();
    // Must come after fillSlots, which would overwrite the row's text.
    m_slots->setText(slot, text);
    // Something must be there beforehand, or the rows that expect empty text would pass without
    // any copy.
    m_platform->scripted.contents = u"former contents"_qs;
    clickCopy(slot);
    // Cleared first, then set: nothing of the former contents stays.
    QCOMPARE(m_platform->scripted.log(),
             (Calls {ScriptedClipboard::Clear, ScriptedClipboard::SetText}));
    // Comparing the sizes first, and then the texts inside QVERIFY, keeps a mismatch in the
    // largest row from writing the texts into the test's output.
    QCOMPARE(m_platform->scripted.contents.size(), copied.size());
    QVERIFY(m_platform->scripted.contents == copied);
    checkSlotsUnchanged(slot, text);
    QCOMPARE(m_platform->messages.size(), 0);
}

void tst_Copy::everySlotCopiesItsOwnText_data()
{
    QTest::addColumn<int>("slot");
    for (int slot = 1; slot <= 15; ++slot)
        QTest::addRow("slot %d", slot) << slot;
}

void tst_Copy::everySlotCopiesItsOwnText()
{
    QFETCH(int, slot);
    fillSlots();
    clickCopy(slot);
    QCOMPARE(m_platform->scripted.contents, u"text %1"_qs.arg(slot));
    checkSlotsUnchanged(0, {});
}

void tst_Copy::copyingTwiceGivesTheSameText()
{
    fillSlots();
    clickCopy(6);
    const QString first = m_platform->scripted.contents;
    // Without this change a second click that did nothing would still pass.
    m_platform->scripted.contents = u"changed elsewhere"_qs;
    clickCopy(6);
    QCOMPARE(first, u"text 6"_qs);
    QCOMPARE(m_platform->scripted.contents, first);
}

void tst_Copy::failureIsReportedAndChangesNoSlot_data()
{
    // The call travels through the table as an int and is cast back when the failure is set up.
    QTest::addColumn<int>("call");
    QTest::addColumn<Calls>("calls");
    // When clearing fails, setting is not tried; when setting fails, the clearing has already
    // happened. The failed call itself is in the log in both rows.
    QTest::newRow("cannot clear") << int(ScriptedClipboard::Clear)
                                  << Calls {ScriptedClipboard::Clear};
    QTest::newRow("cannot set") << int(ScriptedClipboard::SetText)
                                << Calls {ScriptedClipboard::Clear, ScriptedClipboard::SetText};
}

void tst_Copy::failureIsReportedAndChangesNoSlot()
{
    QFETCH(int, call);
    QFETCH(Calls, calls);
    fillSlots();
    // The failure applies to one call only, which is why the second click below can succeed
    // without a reset.
    m_platform->scripted.failNext(ScriptedClipboard::Call(call));
    clickCopy(8);
    // The log is compared before the second click, whose calls would otherwise have to be part of
    // the expected list.
    QCOMPARE(m_platform->scripted.log(), calls);
    QCOMPARE(m_platform->messages.size(), 1);
    const FakePlatform::Message &shown = m_platform->messages.first();
    QCOMPARE(shown.title, u"Error!"_qs);
    QCOMPARE(shown.style, 48);
    QCOMPARE(shown.prompt, u"Entry #8 could not be copied to the clipboard. Please try again."_qs);
    checkSlotsUnchanged(0, {});

    // The program goes on: the next copy works.
    clickCopy(8);
    QCOMPARE(m_platform->scripted.contents, u"text 8"_qs);
    // Still the one message from the failed copy: the successful one adds none.
    QCOMPARE(m_platform->messages.size(), 1);
}

QTEST_MAIN(tst_Copy)
#include "tst_copy.moc"
