// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "main/frmwarn1.h"
#include "slots/slots.h"
#include "widgets/textbox/textbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <new>

using Call = ScriptedClipboard::Call;
// Lets a QTest data column hold the call that is to fail.
Q_DECLARE_METATYPE(ScriptedClipboard::Call)

namespace {

// These texts are compared with the whole prompt, so a change of wording in the program has to be
// made here too.
const QString kStoreFailed = u"Error accessing clipboard. Please retry."_qs;
const QString kYesFailed = u"Error to copying to clipboard. Please try again."_qs;
const QString kOutOfMemory = u"There is not enough memory for this text."_qs;
const QString kTooLarge
    = u"The text on the clipboard is larger than 256 MB, more than Stashbay keeps."_qs;
const QString kCancelled = u"Reading the clipboard was cancelled."_qs;
const QString kAnyMessage = u"<any>"_qs; // a message the program words itself
// Like the one above a marker for checkMessage() and not a text: no message may have been shown.
const QString kNoMessage = u"<none>"_qs;

struct Slot
{
    QString text;
    QString name;
    // Compares text and name, and so lets two whole snapshots be compared with ==.
    bool operator==(const Slot &) const = default;
};
using Snapshot = std::array<Slot, Slots::kCount>;

/// How a scripted clipboard call fails: "error" (the clipboard failed), "out of memory" (a
/// std::bad_alloc escapes it), or a limit the backend reports ("too large", "cancelled").
std::exception_ptr fault(const QString &kind)
{
    if (kind == u"out of memory")
        return std::make_exception_ptr(std::bad_alloc());
    if (kind == u"too large")
        return std::make_exception_ptr(ClipboardError("scripted", ClipboardError::TooLarge));
    if (kind == u"cancelled")
        return std::make_exception_ptr(ClipboardError("scripted", ClipboardError::Cancelled));
    // Any other word, "error" included, gives an empty pointer, which asks for no particular
    // exception.
    return {};
}

// Lists only the slots that hold text or a name of their own, to keep a failure readable: a second
// slot with the text "second" and no name of its own gives "2=(second, Untitled)".
char *describe(const Snapshot &entries)
{
    QString out;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (!entries.at(i).text.isEmpty() || entries.at(i).name != u"Untitled")
            out += u"%1=(%2, %3) "_qs.arg(i + 1).arg(entries.at(i).text, entries.at(i).name);
    }
    // QTest frees the result with delete[], which is how qstrdup() allocates, and the buffer of
    // qPrintable() does not outlive this statement.
    return qstrdup(qPrintable(out));
}

} // namespace

namespace QTest {
// Must stand before the first QCOMPARE of two snapshots, which would otherwise use the general
// template.
template<> char *toString(const Snapshot &entries)
{
    return describe(entries);
}
} // namespace QTest

// Every operation that touches the clipboard, with the clipboard failing at each of its
// calls: the right message, no slot changed, no window left broken, and the same operation
// working once the clipboard answers again.
class tst_FaultInjection : public WindowTest
{
    Q_OBJECT
public:
    tst_FaultInjection()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void mainWindowOperation_data();
    void mainWindowOperation();
    void failedYesKeepsDialogOpenForRetry();
    void viewerCommand_data();
    void viewerCommand();

private:
    Snapshot snapshot() const;
    /// Slots 2 and 3 hold text (with `text` in them), slot 3 has a name; the others are empty.
    void fill(const QString &text = u"line"_qs);
    void checkMessage(const QString &expected);
};

Snapshot tst_FaultInjection::snapshot() const
{
    Snapshot entries;
    // Slots are counted from 1 and the array from 0, so slot 3 is entry 2.
    for (int n = 1; n <= Slots::kCount; ++n)
        entries.at(n - 1) = {m_slots->text(n), m_slots->name(n)};
    return entries;
}

void tst_FaultInjection::fill(const QString &text)
{
    m_slots->setText(2, u"second"_qs);
    m_slots->setText(3, u"  third\r\n"_qs + text + u"  "_qs);
    m_slots->setName(3, u"named"_qs);
}

namespace {

/// Texts of every class the slots keep in their own way: one byte a character (ASCII,
/// Latin-1) or UTF-16 (the rest), with the code units that are easy to lose on the way.
QList<std::pair<const char *, QString>> textClasses()
{
    return {
        {"ASCII", u"line"_qs},
        {"Latin-1", u"caf\u00e9 \u00ff\u00a0x"_qs},
        {"CJK", u"\u4e2d\u6587"_qs},
        {"emoji", u"\U0001F600 smile"_qs},
        {"NUL", QString(u"a\0b\0"_qs)},
        {"CR LF", u"x\r\ny\r\n\rz"_qs},
        {"unpaired surrogates", QChar(0xdc00) + u"x"_qs + QChar(0xd800)},
    };
}

} // namespace

// Demands exactly one message, so a failure reported twice is caught as well. A failed check
// returns from this function only, and the caller goes on.
void tst_FaultInjection::checkMessage(const QString &expected)
{
    const auto &messages = m_platform->messages;
    if (expected == kNoMessage) {
        QCOMPARE(messages.size(), 0);
        return;
    }
    QCOMPARE(messages.size(), 1);
    const FakePlatform::Message &message = messages.first();
    if (expected != kAnyMessage)
        QCOMPARE(message.prompt, expected);
    // Where the wording is left open, this still rejects an empty or token message.
    QVERIFY2(message.prompt.size() > 10, qPrintable(message.prompt));
    QCOMPARE(message.title, u"Error!"_qs);
    QCOMPARE(message.style, int(MsgStyle::Exclamation));
}

void tst_FaultInjection::mainWindowOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("slot");
    QTest::addColumn<Call>("failing");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    // Each row for a text of each class in the slots and on the clipboard.
    for (const auto &[className, text] : textClasses()) {
        const auto row = [className = className](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, className);
        };
        const QString error = u"error"_qs;
        row("store into empty slot, read fails")
            << u"store"_qs << 1 << ScriptedClipboard::Text << error << kStoreFailed << text;
        row("store into used slot, Yes reads and fails")
            << u"store"_qs << 3 << ScriptedClipboard::Text << error << kYesFailed << text;
        row("copy, clearing fails")
            << u"copy"_qs << 3 << ScriptedClipboard::Clear << error << kAnyMessage << text;
        row("copy, setting fails")
            << u"copy"_qs << 3 << ScriptedClipboard::SetText << error << kAnyMessage << text;
        row("copy of an empty slot, clearing fails")
            << u"copy"_qs << 1 << ScriptedClipboard::Clear << error << kAnyMessage << text;
        row("copy of an empty slot, setting fails")
            << u"copy"_qs << 1 << ScriptedClipboard::SetText << error << kAnyMessage << text;

        // std::bad_alloc from every clipboard call, and limits with their own messages.
        const QString memory = u"out of memory"_qs;
        row("store into empty slot, read runs out of memory")
            << u"store"_qs << 1 << ScriptedClipboard::Text << memory << kOutOfMemory << text;
        row("store into used slot, Yes runs out of memory")
            << u"store"_qs << 3 << ScriptedClipboard::Text << memory << kOutOfMemory << text;
        row("copy, clearing runs out of memory")
            << u"copy"_qs << 3 << ScriptedClipboard::Clear << memory << kOutOfMemory << text;
        row("copy, setting runs out of memory")
            << u"copy"_qs << 3 << ScriptedClipboard::SetText << memory << kOutOfMemory << text;
        row("store into empty slot, text too large")
            << u"store"_qs << 1 << ScriptedClipboard::Text << u"too large"_qs << kTooLarge << text;
        row("store into used slot, Yes cancelled")
            << u"store"_qs << 3 << ScriptedClipboard::Text << u"cancelled"_qs << kCancelled << text;
    }
}

void tst_FaultInjection::mainWindowOperation()
{
    QFETCH(QString, operation);
    QFETCH(int, slot);
    QFETCH(Call, failing);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, text);

    fill(text);
    ScriptedClipboard &clipboard = m_platform->scripted;
    const QString offered = u"from another program "_qs + text;
    clipboard.contents = offered;
    const Snapshot before = snapshot();

    const auto run = [&] {
        if (operation == u"store") {
            if (!m_slots->text(slot).isEmpty()) {
                onNextModal([&](QWidget *confirm) {
                    auto *yes = confirm->findChild<QAbstractButton *>(FrmWarn1::yesName(slot));
                    QVERIFY(yes);
                    yes->click();
                    // A failed Yes leaves the dialog open: Abort it.
                    if (confirm->isVisible())
                        confirm->findChild<QAbstractButton *>(u"CmdAbort"_qs)->click();
                });
            }
            m_window->commands().store(slot);
        } else {
            m_window->commands().copy(slot);
        }
    };

    clipboard.failNext(failing, 1, ::fault(fault));
    run();
    checkMessage(message);
    QCOMPARE(snapshot(), before);
    QCOMPARE(visibleTopLevelCount(), 1);
    QVERIFY(m_window->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The clipboard answers again: the same operation works.
    m_platform->messages.clear();
    run();
    QCOMPARE(m_platform->messages.size(), 0);
    if (operation == u"store") {
        QCOMPARE(m_slots->text(slot), offered);
        QCOMPARE(m_slots->kept(slot).isLatin1(), CompactText::fitsLatin1(offered));
        QCOMPARE(m_slots->name(slot), u"Untitled"_qs);
    } else {
        QCOMPARE(clipboard.contents, slot == 3 ? u"third\r\n"_qs + text : u""_qs);
        QCOMPARE(snapshot(), before);
    }
}

void tst_FaultInjection::failedYesKeepsDialogOpenForRetry()
{
    fill();
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.contents = u"newer"_qs;
    const Snapshot before = snapshot();
    bool openAfterFailure = false;
    Snapshot afterFailure;
    onNextModal([&](QWidget *confirm) {
        auto *yes = confirm->findChild<QAbstractButton *>(u"CmdYes3"_qs);
        clipboard.failNext(ScriptedClipboard::Text, 2);
        yes->click();
        yes->click();
        openAfterFailure = confirm->isVisible() && QApplication::activeModalWidget() == confirm;
        afterFailure = snapshot();
        yes->click();
    });
    m_window->commands().store(3);
    QVERIFY(openAfterFailure);
    QCOMPARE(afterFailure, before);
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(m_platform->messages.at(1).prompt, kYesFailed);
    QCOMPARE(m_slots->text(3), u"newer"_qs);
    QCOMPARE(m_slots->name(3), u"Untitled"_qs);
    m_platform->messages.clear();
}

namespace {

/// Opens the viewer's Edit menu (which decides its items) and closes it again.
QMenu *openEditMenu(QWidget *viewer)
{
    auto *menu = viewer->findChild<QMenu *>(u"EditMnu"_qs);
    if (menu) {
        // popup() returns at once, where exec() would wait for a choice. Showing the menu is
        // enough to make it update its items.
        menu->popup(QPoint(0, 0));
        menu->hide();
    }
    return menu;
}

} // namespace

// Gives twelve rows for each of the two faults: the menu, Paste, and five writing commands that
// can fail at either of two calls.
void tst_FaultInjection::viewerCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Call>("failing");
    QTest::addColumn<QString>("fault");

    // Each as a failing clipboard, and as a std::bad_alloc from the same call.
    for (const QString &fault : {u"error"_qs, u"out of memory"_qs}) {
        const QByteArray how = fault == u"error" ? "fails" : "runs out of memory";
        // The menu asks whether there is text; only Paste reads it.
        QTest::addRow("Edit menu opening, asking %s", how.constData())
            << u"menu"_qs << ScriptedClipboard::HasText << fault;
        QTest::addRow("Paste, read %s", how.constData())
            << u"PasteMnu"_qs << ScriptedClipboard::Text << fault;
        // A label for the row, then the object name by which viewerCommand() finds the button or
        // menu item.
        const QList<std::pair<const char *, QString>> writers = {
            {"Copy", u"CopyMnu"_qs},
            {"Cut", u"CutMnu"_qs},
            {"Copy to Clipboard", u"ClipMnu"_qs},
            {"CmdClip", u"CmdClip"_qs},
            {"CmdClipExit", u"CmdClipExit"_qs},
        };
        for (const auto &[label, command] : writers) {
            QTest::addRow("%s, clearing %s", label, how.constData())
                << command << ScriptedClipboard::Clear << fault;
            QTest::addRow("%s, setting %s", label, how.constData())
                << command << ScriptedClipboard::SetText << fault;
        }
    }
}

// The viewer on slot 3 with "third" selected: the command fails at its clipboard call, and
// the text box, the selection, the slots and the viewer itself stay as they were; then the
// command works.
void tst_FaultInjection::viewerCommand()
{
    QFETCH(QString, command);
    QFETCH(Call, failing);
    QFETCH(QString, fault);

    fill();
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.contents = u"clip"_qs;
    const Snapshot before = snapshot();

    // The command as the user gives it: a menu item only from the menu just opened.
    const auto openMenu = [&](QWidget *viewer) { openEditMenu(viewer); };
    // Names that begin with "Cmd" are buttons and the others menu items. For "menu" nothing is
    // left to do, as opening the menu was the command.
    const auto give = [&](QWidget *viewer) {
        if (command.startsWith(u"Cmd"))
            viewer->findChild<QAbstractButton *>(command)->click();
        else if (command != u"menu")
            viewer->findChild<QAction *>(command)->trigger();
    };

    // Becomes true at the very end of `inside`. A failed check returns from that lambda early, and
    // this flag lets the test notice it.
    bool checked = false;
    bool closedByRetry = false;
    const auto inside = [&](QWidget *viewer) {
        auto *edit = viewer->findChild<TextBox *>(u"TxtComplete"_qs);
        QVERIFY(edit);
        // Characters 2 to 7 of "  third\r\nline  " are the word "third".
        edit->setSelection(2, 7);
        const QString text = edit->text();

        if (command == u"menu") {
            // Armed before the menu opens, because it is the opening that asks the clipboard. The
            // other commands are armed after it, so that the menu is built in the normal way and
            // the item is enabled.
            clipboard.failNext(failing, 1, ::fault(fault));
            openMenu(viewer);
        } else {
            if (!command.startsWith(u"Cmd")) {
                openMenu(viewer);
                QVERIFY(viewer->findChild<QAction *>(command)->isEnabled());
            }
            clipboard.failNext(failing, 1, ::fault(fault));
            give(viewer);
        }
        checkMessage(fault == u"error" ? kAnyMessage : kOutOfMemory);
        QVERIFY(viewer->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), viewer);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->selectionStart(), 2);
        QCOMPARE(edit->selectionEnd(), 7);
        // The old contents remain if clearing failed; if clearing worked and setting failed, the
        // clipboard is empty.
        QVERIFY(clipboard.contents == u"clip" || clipboard.contents.isEmpty());
        // If the clipboard cannot say whether it has text, Paste must not be offered.
        if (command == u"menu")
            QVERIFY(!viewer->findChild<QAction *>(u"PasteMnu"_qs)->isEnabled());
        QCOMPARE(snapshot(), before);

        // The clipboard answers again: the command works.
        m_platform->messages.clear();
        // Put back because a failed write may have emptied the clipboard, and Paste needs
        // something to read.
        clipboard.contents = u"clip"_qs;
        if (!command.startsWith(u"Cmd"))
            openMenu(viewer);
        give(viewer);
        QCOMPARE(m_platform->messages.size(), 0);
        if (command == u"menu") {
            QVERIFY(viewer->findChild<QAction *>(u"PasteMnu"_qs)->isEnabled());
        } else if (command == u"PasteMnu") {
            // The pasted text replaces only the selected word.
            QCOMPARE(edit->text(), u"  clip\r\nline  "_qs);
        } else if (command == u"CopyMnu" || command == u"CutMnu") {
            // These two take the selection alone; the commands in the last branch take the whole
            // text, without its outer spaces.
            QCOMPARE(clipboard.contents, u"third"_qs);
            QCOMPARE(edit->text(),
                     command == u"CutMnu" ? u"  \r\nline  "_qs : u"  third\r\nline  "_qs);
        } else {
            QCOMPARE(clipboard.contents, u"third\r\nline"_qs);
        }
        // Read before the callback below closes the viewer itself, so it is true only if the
        // command did so.
        closedByRetry = !viewer->isVisible();
        checked = true;
    };
    onNextModal([&](QWidget *viewer) {
        inside(viewer);
        // Closed here whatever the checks found, so that a failure cannot hang the test.
        if (viewer->isVisible())
            viewer->close();
    });
    m_window->viewSlot(3);
    QVERIFY(checked);
    QCOMPARE(closedByRetry, command == u"CmdClipExit");
    // Paste and Cut have changed the text box by now, so this also shows that closing the viewer
    // does not write the edit into the slot.
    QCOMPARE(snapshot(), before);
    QCOMPARE(visibleTopLevelCount(), 1);
}

QTEST_MAIN(tst_FaultInjection)
#include "tst_faultinjection.moc"
