// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "main/slotlayout.h"
#include "slots/slots.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Clicks a slot's store button in the real main window and checks what became of the slots, the
// messages and the clipboard. The data rows give a slot's state, a scripted clipboard and an
// answer to the overwrite dialog; the test sets them up, arms a handler for the dialog, then
// clicks. That order matters because the dialog runs inside the click, which returns only once the
// dialog is closed. Slots, platform and window come from the base fixture and are shared by the
// helper and the tests. Two further tests cover a retry after a failed read and the exact keeping
// of unusual or very large texts.
const FakePlatform::Message kStoreFailed {u"Error accessing clipboard. Please retry."_qs, 48,
                                          u"Error!"_qs};
// The two failures differ only in their prompt, so comparing messages also tells whether the plain
// store or the dialog's Yes reported the error.
const FakePlatform::Message kYesFailed {u"Error to copying to clipboard. Please try again."_qs, 48,
                                        u"Error!"_qs};

using Messages = QList<FakePlatform::Message>;

} // namespace

// The messages column holds a list of these; Qt can carry such a list in a QVariant once the
// element type is a metatype.
Q_DECLARE_METATYPE(FakePlatform::Message)

/// The store operation: a click on a slot's numbered button, with the overwrite
/// confirmation when the slot is in use.
class tst_Store : public WindowTest
{
    Q_OBJECT
public:
    tst_Store()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void store_data();
    void store();
    void failedYesLeavesDialogOpenForRetry();
    void anyTextExactly_data();
    void anyTextExactly();

private:
    void clickStore(int slot);
};

/// Clicks slot's store button on its page, as the user does.
void tst_Store::clickStore(int slot)
{
    auto *tabs = child<QTabWidget>(m_window.get(), u"SSTab1"_qs);
    // Pages count from 1 and tab indexes from 0. The page has to be selected first, as a button on
    // a hidden page is not visible.
    tabs->setCurrentIndex(SlotLayout::pageOf(slot) - 1);
    auto *button = child<QPushButton>(m_window.get(), u"Cmd%1"_qs.arg(slot));
    // Polls with the event loop running until the page is shown; on a timeout it records the
    // failure and leaves before the click.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_Store::store_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text"); // the slot's text before
    QTest::addColumn<QString>("name"); // and its name
    QTest::addColumn<QString>("clip"); // the clipboard's text; "!" : it cannot be read
    QTest::addColumn<QString>("answer"); // in the dialog: "yes", "abort", "close"; "" none
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<int>("reads"); // clipboard reads

    const QString named = u"Passwords"_qs;
    QTest::newRow("empty slot takes the text silently")
        << 3 << u""_qs << u"Untitled"_qs << u"abc"_qs << u""_qs << u"abc"_qs << u"Untitled"_qs
        << Messages {} << 1;
    QTest::newRow("empty slot, empty clipboard stays empty")
        << 8 << u""_qs << u"Untitled"_qs << u""_qs << u""_qs << u""_qs << u"Untitled"_qs
        << Messages {} << 1;
    // The slot starts with a name but no text, so a failed read that reset the name to Untitled
    // would show.
    QTest::newRow("empty slot, failing clipboard keeps name")
        << 13 << u""_qs << named << u"!"_qs << u""_qs << u""_qs << named << Messages {kStoreFailed}
        << 1;
    QTest::newRow("in use, Yes replaces and renames")
        << 12 << u"old"_qs << named << u"new"_qs << u"yes"_qs << u"new"_qs << u"Untitled"_qs
        << Messages {} << 1;
    QTest::newRow("in use, Abort keeps all, reads nothing")
        << 12 << u"old"_qs << named << u"new"_qs << u"abort"_qs << u"old"_qs << named << Messages {}
        << 0;
    QTest::newRow("in use, close box keeps all, reads nothing")
        << 1 << u"old"_qs << named << u"new"_qs << u"close"_qs << u"old"_qs << named << Messages {}
        << 0;
    QTest::newRow("in use, Yes with empty clipboard empties")
        << 6 << u"old"_qs << named << u""_qs << u"yes"_qs << u""_qs << u"Untitled"_qs << Messages {}
        << 1;
    QTest::newRow("one blank is in use and asks")
        << 2 << u" "_qs << named << u"new"_qs << u"yes"_qs << u"new"_qs << u"Untitled"_qs
        << Messages {} << 1;
    QTest::newRow("blank-only slot, Abort keeps the blanks")
        << 15 << u" \t "_qs << named << u"new"_qs << u"abort"_qs << u" \t "_qs << named
        << Messages {} << 0;
    QTest::newRow("in use, failing clipboard at Yes keeps all")
        << 5 << u"old"_qs << named << u"!"_qs << u"yes"_qs << u"old"_qs << named
        << Messages {kYesFailed} << 1;
    // The clipboard is broken, yet no message and no read are expected: this shows that the
    // clipboard is left alone until Yes is pressed.
    QTest::newRow("in use, failing clipboard, Abort never reads it")
        << 10 << u"old"_qs << named << u"!"_qs << u"abort"_qs << u"old"_qs << named << Messages {}
        << 0;
}

void tst_Store::store()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, clip);
    QFETCH(QString, answer);
    QFETCH(QString, newText);
    QFETCH(QString, newName);
    QFETCH(Messages, messages);
    QFETCH(int, reads);

    m_slots->setText(slot, text);
    m_slots->setName(slot, name);
    // Every other slot holds something, so a store into the wrong slot shows.
    for (int other = 1; other <= 15; ++other) {
        if (other != slot) {
            m_slots->setText(other, u"other %1"_qs.arg(other));
            m_slots->setName(other, u"name %1"_qs.arg(other));
        }
    }
    // The marker "!" never becomes clipboard text; it makes the scripted clipboard fail instead.
    if (clip == u"!"_qs)
        m_platform->scripted.setBroken(true);
    else
        m_platform->scripted.contents = clip;

    bool dialogShown = false;
    bool openAfterAnswer = false;
    QTimer guard;
    if (!answer.isEmpty()) {
        // Armed before the click, since control comes back from the click only after the dialog
        // has closed. The results go into locals that are compared afterwards.
        onNextModal([&](QWidget *modal) {
            dialogShown = modal->objectName() == u"FrmWarn1"_qs;
            if (answer == u"yes"_qs) {
                // Slot 1's button carries no number: slot 1 looks for CmdYes, slot 12 for
                // CmdYes12.
                const QString yes = slot == 1 ? u"CmdYes"_qs : u"CmdYes%1"_qs.arg(slot);
                QTest::mouseClick(child<QPushButton>(modal, yes), Qt::LeftButton);
            } else if (answer == u"abort"_qs) {
                QTest::mouseClick(child<QPushButton>(modal, u"CmdAbort"_qs), Qt::LeftButton);
            } else {
                modal->close();
            }
            // Lets events queued by the answer run, so that the visibility read next is the
            // settled one.
            QApplication::processEvents();
            openAfterAnswer = modal->isVisible();
            // After a failed Yes the dialog is still open. Unless it is closed here, its modal
            // loop goes on and the click in the test does not return.
            if (openAfterAnswer)
                modal->close();
        });
    } else {
        // No dialog may open; should one, it is closed so the test ends and fails. A dialog
        // is shown modally, inside the click, so once the click returns any dialog has been
        // seen and closed.
        guard.callOnTimeout([&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                modal->close();
            }
        });
        guard.start(10);
    }

    auto *tabs = child<QTabWidget>(m_window.get(), u"SSTab1"_qs);
    clickStore(slot);
    guard.stop();

    QCOMPARE(dialogShown, !answer.isEmpty());
    // A failed Yes leaves the dialog open; every other answer closes it.
    QCOMPARE(openAfterAnswer, messages == Messages {kYesFailed});
    QCOMPARE(m_slots->text(slot), newText);
    QCOMPARE(m_slots->name(slot), newName);
    QCOMPARE(m_platform->messages, messages);
    QCOMPARE(m_platform->scripted.calls(ScriptedClipboard::Text), reads);
    // Storing only reads the clipboard; it must neither clear it nor write to it.
    QCOMPARE(m_platform->scripted.calls(ScriptedClipboard::Clear), 0);
    QCOMPARE(m_platform->scripted.calls(ScriptedClipboard::SetText), 0);
    QCOMPARE(tabs->currentIndex(), SlotLayout::pageOf(slot) - 1);
    // The three page frames are numbered after the 15 slots, so pages 1 to 3 are Frame16 to
    // Frame18. Their titles must be unchanged by a store.
    for (int page = 1; page <= 3; ++page) {
        QCOMPARE(child<QGroupBox>(m_window.get(), u"Frame%1"_qs.arg(15 + page))->title(),
                 u"Click Text to View"_qs);
    }
    for (int other = 1; other <= 15; ++other) {
        if (other != slot) {
            QCOMPARE(m_slots->text(other), u"other %1"_qs.arg(other));
            QCOMPARE(m_slots->name(other), u"name %1"_qs.arg(other));
        }
    }
}

void tst_Store::failedYesLeavesDialogOpenForRetry()
{
    m_slots->setText(7, u"old"_qs);
    m_slots->setName(7, u"Mine"_qs);
    m_platform->scripted.contents = u"first"_qs;
    // Only the next read fails; the one made by the second Yes succeeds.
    m_platform->scripted.failNext(ScriptedClipboard::Text);
    QStringList seen;
    onNextModal([&](QWidget *modal) {
        auto *yes = child<QPushButton>(modal, u"CmdYes7"_qs);
        QTest::mouseClick(yes, Qt::LeftButton);
        // Recorded here and compared after the dialog has closed. The visibility is formatted as a
        // number, so an open dialog gives "1"; slot text and name must still be the old ones.
        seen << u"after failure: %1 %2 %3"_qs.arg(modal->isVisible())
                    .arg(m_slots->text(7), m_slots->name(7));
        // The clipboard changes in another program while the dialog is open: Yes takes
        // the text as it stands when pressed.
        m_platform->scripted.contents = u"second"_qs;
        QTest::mouseClick(yes, Qt::LeftButton);
    });
    // Calls the command directly instead of clicking. It returns when the second Yes has closed
    // the dialog.
    m_window->commands().store(7);
    QCOMPARE(seen, QStringList {u"after failure: 1 old Mine"_qs});
    QCOMPARE(m_platform->messages, Messages {kYesFailed});
    QCOMPARE(m_slots->text(7), u"second"_qs);
    QCOMPARE(m_slots->name(7), u"Untitled"_qs);
}

void tst_Store::anyTextExactly_data()
{
    QTest::addColumn<QString>("clip");
    QTest::newRow("blanks and breaks around") << u"  \t a b \r\n"_qs;
    QTest::newRow("CR LF, lone CR, lone LF") << u"a\r\nb\rc\nd\n\r"_qs;
    // The literal keeps its length, so this is four code units, with both NULs counted.
    QTest::newRow("NUL inside and at the end") << QString(u"a\0b\0"_qs);
    QTest::newRow("no-break and ideographic spaces") << u"\u00a0x\u3000"_qs;
    QTest::newRow("emoji and right to left") << u"\U0001F600 \u05e9\u05dc\u05d5\u05dd"_qs;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_qs;
    // 104857600 code units with a different character at each end, so that trimming or cutting at
    // either end shows.
    QString big(100 * 1024 * 1024, u'x');
    big[0] = u'\r';
    big[big.size() - 1] = u' ';
    QTest::newRow("100 MB") << big;
}

void tst_Store::anyTextExactly()
{
    QFETCH(QString, clip);
    m_platform->scripted.contents = clip;
    clickStore(9);
    QCOMPARE(m_slots->text(9).size(), clip.size());
    // QVERIFY instead of QCOMPARE, which on a failure would format both strings, here up to 100
    // MB. The size check above gives a readable failure first.
    QVERIFY(m_slots->text(9) == clip);
    // Replacing through the dialog keeps it exactly too.
    m_platform->scripted.contents = clip + u"\r"_qs;
    // Slot 9 now holds text, even in the row made of blanks and breaks, so this store asks first.
    // The added CR makes the new text differ from the one already kept.
    onNextModal([&](QWidget *modal) {
        QTest::mouseClick(child<QPushButton>(modal, u"CmdYes9"_qs), Qt::LeftButton);
    });
    clickStore(9);
    QVERIFY(m_slots->text(9) == clip + u"\r"_qs);
    QCOMPARE(m_platform->messages, Messages {});
}

QTEST_MAIN(tst_Store)
#include "tst_store.moc"
