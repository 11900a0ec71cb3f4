// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The Windows adapter over a scripted user32 layer, run at a scale factor of 2 as on a
// hi-DPI Windows screen.

#include "scriptedwin32.h"

#include "platform/win/winplatform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Drives the Windows adapter against a scripted user32 layer, whose one shared state holds the
// clipboard text, the failure to play, the work area, the frame and the foreground window. A test
// sets fields of that state, calls the adapter and then compares either what it returned or what
// the script recorded. Reads of a slow clipboard owner are played through a gate: closed, it holds
// the reading threads; opened, it lets them finish. Tests with a _data twin run once for each row
// of its table. The pixel figures rely on main setting the scale factor before the application
// object exists.
class tst_WinPlatform : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a failure
    // armed or a count left by one row cannot reach the next.
    void init() { ScriptedWin32::reset(); }

    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void emptyClipboardGivesEmptyNotNullText();
    void hasTextWithoutReading();
    void failureIsClipboardErrorAndChangesNothing_data();
    void failureIsClipboardErrorAndChangesNothing();
    void lateOwnerNeverFreezesTheWindow_data();
    void lateOwnerNeverFreezesTheWindow();
    void givenUpReadsAreBoundedAndEndByThemselves();
    void copyEmptiesAndSetsInOneOpening_data();
    void copyEmptiesAndSetsInOneOpening();
    void topmostOnTheNativeHandleOnEveryShow();
    void workAreaInDeviceIndependentPixels_data();
    void workAreaInDeviceIndependentPixels();
    void frameFromTheWindowRectangle_data();
    void frameFromTheWindowRectangle();
    void popupTakesTheForegroundAndGivesItBack_data();
    void popupTakesTheForegroundAndGivesItBack();
};

void tst_WinPlatform::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF, lone CR, lone LF") << u"a\r\nb\rc\nd\r\n"_qs;
    // The explicit length of 12 (6 + 1 + 5) carries the text past the NUL; without it the string
    // would end after "before".
    QTest::newRow("NUL inside") << QString::fromUtf16(u"before\0after", 12);
    QTest::newRow("surrogate pair and no-break space") << u"\U0001F4CB\u00a0x "_qs;
    QTest::newRow("1 MB") << QString(1 << 20, u'y');
}

void tst_WinPlatform::textRoundTripsExactly()
{
    QFETCH(QString, text);
    WinPlatform platform;
    platform.clipboard().setText(text);
    // Compares the count of UTF-16 units on the clipboard, so line ends rewritten on the way in
    // would show here even if reading turned them back.
    QCOMPARE(ScriptedWin32::state().clipboard.size(), size_t(text.size()));
    QCOMPARE(platform.clipboard().text(), text);
}

void tst_WinPlatform::emptyClipboardGivesEmptyNotNullText()
{
    WinPlatform platform;
    platform.clipboard().clear();
    const QString text = platform.clipboard().text();
    QVERIFY(text.isEmpty());
    // A null QString is empty too, so the check above cannot tell the two apart; this one can.
    QVERIFY(!text.isNull());
}

void tst_WinPlatform::hasTextWithoutReading()
{
    WinPlatform platform;
    QVERIFY(!platform.clipboard().hasText());
    platform.clipboard().setText(u"x"_qs);
    ScriptedWin32::state().failAt = "OpenClipboard"; // asked without opening the clipboard
    QVERIFY(platform.clipboard().hasText());
}

// The enums travel as int and the test casts them back. The operation is 0 for text(), 1 for
// clear() and 2 for setText(). The rows pair each problem of the Win32 layer with the error kind
// the caller must see.
void tst_WinPlatform::failureIsClipboardErrorAndChangesNothing_data()
{
    using Result = Win32::ClipboardResult;
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("kind");
    QTest::newRow("text") << 0 << int(Result::CallFailed) << int(ClipboardError::Failed);
    QTest::newRow("clear") << 1 << int(Result::CallFailed) << int(ClipboardError::Failed);
    QTest::newRow("setText") << 2 << int(Result::CallFailed) << int(ClipboardError::Failed);
    QTest::newRow("text, out of memory")
        << 0 << int(Result::OutOfMemory) << int(ClipboardError::OutOfMemory);
    QTest::newRow("setText, out of memory")
        << 2 << int(Result::OutOfMemory) << int(ClipboardError::OutOfMemory);
    QTest::newRow("text, beyond the ceiling")
        << 0 << int(Result::TooLarge) << int(ClipboardError::TooLarge);
    QTest::newRow("clear, the owner not answering")
        << 1 << int(Result::NotAnswering) << int(ClipboardError::NotAnswering);
    QTest::newRow("setText, the owner not answering")
        << 2 << int(Result::NotAnswering) << int(ClipboardError::NotAnswering);
}

void tst_WinPlatform::failureIsClipboardErrorAndChangesNothing()
{
    QFETCH(int, operation);
    QFETCH(int, problem);
    QFETCH(int, kind);
    WinPlatform platform;
    Clipboard &clipboard = platform.clipboard();
    clipboard.setText(u"kept"_qs);
    // Armed only after "kept" is on the clipboard; any earlier, the preparing setText would be the
    // call that fails.
    ScriptedWin32::state().failAt = "OpenClipboard";
    ScriptedWin32::state().problem = Win32::ClipboardResult::Problem(problem);
    try {
        if (operation == 0)
            clipboard.text();
        else if (operation == 1)
            clipboard.clear();
        else
            clipboard.setText(u"lost"_qs);
        // Reached only if the call above returned normally. QFAIL ends the test function, so the
        // checks below the try block do not run then.
        QFAIL("no ClipboardError");
    } catch (const ClipboardError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), u"OpenClipboard failed with error 5"_qs);
        QCOMPARE(int(error.kind()), kind);
    }
    // The script has to stop failing before the read below, which shows that neither a failed
    // clear() nor a failed setText() touched the old text.
    ScriptedWin32::state().failAt = nullptr;
    QCOMPARE(clipboard.text(), u"kept"_qs);
}

namespace {

/// The kind of the ClipboardError that `read` throws; -1 when it throws none.
int errorKind(const std::function<void()> &read)
{
    // Only ClipboardError is turned into a number; an exception of another type goes on to the
    // caller and fails the test.
    try {
        read();
    } catch (const ClipboardError &error) {
        return int(error.kind());
    }
    return -1;
}

} // namespace

// The outcome follows from which comes first. Rendering at 500 ms is within a patience of 5000 ms,
// so the text is read; rendering at 700 ms is beyond a patience of 400 ms, so the read ends as
// NotAnswering.
void tst_WinPlatform::lateOwnerNeverFreezesTheWindow_data()
{
    QTest::addColumn<int>("rendersAfter"); // ms; -1: never
    QTest::addColumn<int>("patience"); // ms
    QTest::addColumn<bool>("cancel"); // Cancel in the progress dialog
    QTest::addColumn<int>("kind"); // of the error; -1: the text is read

    QTest::newRow("renders in time") << 100 << 5000 << false << -1;
    QTest::newRow("renders after the progress dialog shows") << 500 << 5000 << false << -1;
    QTest::newRow("never renders") << -1 << 400 << false << int(ClipboardError::NotAnswering);
    QTest::newRow("renders after the patience")
        << 700 << 400 << false << int(ClipboardError::NotAnswering);
    QTest::newRow("never renders, cancelled")
        << -1 << 60000 << true << int(ClipboardError::Cancelled);
}

// GetClipboardData waits inside the other program; the window's thread never does.
void tst_WinPlatform::lateOwnerNeverFreezesTheWindow()
{
    QFETCH(int, rendersAfter);
    QFETCH(int, patience);
    QFETCH(bool, cancel);
    QFETCH(int, kind);
    ScriptedWin32::state().clipboard = u"late text";
    // Closed before the read starts, so that the read has to wait until a timer below opens the
    // gate, the patience runs out or the dialog is cancelled.
    ScriptedWin32::gate().close();
    WinClipboard clipboard {std::chrono::milliseconds(patience)};

    // The window's thread goes on with its events while the read waits.
    QObject row; // takes this row's timers with it
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    // At 20 ms even the quickest row, which renders after 100 ms, leaves room for several ticks. A
    // read that blocked this thread would leave the count at 0.
    tick.start(20);
    if (rendersAfter >= 0)
        QTimer::singleShot(rendersAfter, &row, [] { ScriptedWin32::gate().open(); });
    QString shown;
    if (cancel) {
        // Runs inside the read, from the events it keeps handling. At 600 ms the progress dialog
        // must already be up, and with a patience of 60000 ms only the click can end the read in
        // time.
        QTimer::singleShot(600, &row, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog && dialog->objectName() == u"ClipboardProgress");
            // The label is copied before the click and checked after the read has returned, when
            // the dialog is no longer active.
            shown = dialog->findChild<QLabel *>(u"LblProgress"_qs)->text();
            dialog->findChild<QPushButton *>(u"CmdCancel"_qs)->click();
        });
    }
    // If the read throws, the assignment in the lambda does not happen, so this value has to
    // survive in the rows that expect an error.
    QString text = u"untouched"_qs;
    QCOMPARE(errorKind([&] { text = clipboard.text(); }), kind);
    QVERIFY2(ticks >= 1, qPrintable(u"%1 ticks"_qs.arg(ticks)));
    QCOMPARE(text, kind < 0 ? u"late text"_qs : u"untouched"_qs);
    if (cancel)
        QVERIFY2(shown.contains(u"\u201cowner.exe\u201d"_qs), qPrintable(shown));
    // However the read ended, no modal dialog may stay behind, as it would block input to the
    // other windows.
    QVERIFY(!QApplication::activeModalWidget());

    // What a read given up on gets at last is thrown away; the next read is a new one.
    ScriptedWin32::state().clipboard = u"next text";
    ScriptedWin32::gate().open();
    QCOMPARE(clipboard.text(), u"next text"_qs);
}

void tst_WinPlatform::givenUpReadsAreBoundedAndEndByThemselves()
{
    ScriptedWin32::state().clipboard = u"never rendered";
    ScriptedWin32::gate().close();
    WinClipboard clipboard {std::chrono::milliseconds(200)};
    // Each read starts its own: none queues behind the one before.
    for (int i = 1; i <= WinClipboard::kMaxGivenUp; ++i) {
        QCOMPARE(errorKind([&] { clipboard.text(); }), int(ClipboardError::NotAnswering));
        // After read number i, exactly i threads are held at the gate: giving up ends the caller's
        // wait, not the thread's.
        QCOMPARE(ScriptedWin32::gate().waiting(), i);
    }
    // Beyond the bound the read fails at once, without asking the owner again.
    QCOMPARE(errorKind([&] { clipboard.text(); }), int(ClipboardError::StillHeld));
    // The count has not grown, which shows that the refused read started no further thread.
    QCOMPARE(ScriptedWin32::gate().waiting(), WinClipboard::kMaxGivenUp);
    // StillHeld has a message of its own, so the general text handed in as the second argument
    // must not appear in it.
    QVERIFY(!clipboardFailureText(ClipboardError("", ClipboardError::StillHeld), u"failed"_qs)
                 .contains(u"failed"_qs));

    // The owner answers at last: the threads end, their texts go, and reading works again.
    ScriptedWin32::state().clipboard = u"answered";
    ScriptedWin32::gate().open();
    QTRY_COMPARE(ScriptedWin32::gate().waiting(), 0);
    // Retried like the count above, so that a read still refused just after the gate has emptied
    // does not fail the test.
    QTRY_COMPARE(errorKind([&] { clipboard.text(); }), -1);
    QCOMPARE(clipboard.text(), u"answered"_qs);
}

void tst_WinPlatform::copyEmptiesAndSetsInOneOpening_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compact"); // as a slot keeps it
    QTest::newRow("a text") << u"mine"_qs << false;
    // The 9 units are c, a, f, é, NUL, ÿ, space, CR and LF. All lie at or below U+00FF, the
    // highest value one byte can hold.
    QTest::newRow("kept at one byte a character, NUL and \u00ff included")
        << QString::fromUtf16(u"caf\u00e9\0\u00ff \r\n", 9) << true;
    // The Hebrew letter does not fit in one byte. The lone surrogate is appended as a QChar
    // because a string literal cannot name it, and it must come back unchanged although it is not
    // valid UTF-16.
    QTest::newRow("kept as UTF-16") << u"\u05e9\U0001F600 \u2028"_qs + QChar(0xd800) << true;
    QTest::newRow("the empty text, kept") << u""_qs << true;
}

void tst_WinPlatform::copyEmptiesAndSetsInOneOpening()
{
    QFETCH(QString, text);
    QFETCH(bool, compact);
    WinPlatform platform;
    ScriptedWin32::state().clipboard = u"another program's";
    // Cleared after the platform is built, so that only openings made by the copy itself are
    // counted.
    ScriptedWin32::state().opens = 0;
    if (compact)
        platform.clipboard().clearAndSetCompact(CompactText(text));
    else
        platform.clipboard().clearAndSetText(text);
    // With a second opening, another program could take the clipboard between the emptying and the
    // setting.
    QCOMPARE(ScriptedWin32::state().opens, 1);
    // Compares the whole length, NULs included. For the empty text it also shows that the other
    // program's text is gone.
    QCOMPARE(ScriptedWin32::state().clipboard, text.toStdU16String());
}

void tst_WinPlatform::topmostOnTheNativeHandleOnEveryShow()
{
    WinPlatform platform;
    QWidget window;
    new QWidget(&window); // a window has children before it is made topmost
    platform.makeTopmost(&window);
    platform.makeTopmost(&window); // a second call adds no second SetWindowPos per show
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Before the first show nothing may be sent to the native layer; only the window flag is set
    // so far.
    QVERIFY(ScriptedWin32::state().topmostCalls.empty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The handle is read once the window is shown. Comparing with a list of one checks both the
    // handle and that two makeTopmost calls gave a single SetWindowPos.
    const std::vector<void *> once {reinterpret_cast<void *>(window.winId())};
    QCOMPARE(ScriptedWin32::state().topmostCalls, once);

    window.hide();
    window.show();
    // Checked straight after show(), so the call has to happen within it. Two shows give two
    // calls.
    QCOMPARE(ScriptedWin32::state().topmostCalls.size(), size_t(2));
}

void tst_WinPlatform::workAreaInDeviceIndependentPixels_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QRect>("device");
    QTest::addColumn<QRect>("expected"); // a null rect: the portable answer

    QTest::newRow("task bar at the bottom")
        << true << QRect(0, 0, 1920, 1040) << QRect(0, 0, 960, 520);
    // Halved at a ratio of 2: 124 gives 62, 1796 gives 898 and 1080 gives 540.
    QTest::newRow("task bar on the left")
        << true << QRect(124, 0, 1796, 1080) << QRect(62, 0, 898, 540);
    QTest::newRow("call failed") << false << QRect() << QRect();
    QTest::newRow("empty area") << true << QRect(0, 0, 0, 0) << QRect();
}

void tst_WinPlatform::workAreaInDeviceIndependentPixels()
{
    QFETCH(bool, ok);
    QFETCH(QRect, device);
    QFETCH(QRect, expected);
    // The expected figures hold only at this ratio, so the test stops here if the environment
    // variable did not take effect.
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);

    ScriptedWin32::state().workAreaOk = ok;
    // The scripted rectangle has exclusive right and bottom edges, while QRect::right() is one
    // less than left plus width. The sums give 124 + 1796 = 1920 for the task bar on the left.
    ScriptedWin32::state().workArea = {device.left(), device.top(), device.left() + device.width(),
                                       device.top() + device.height()};
    WinPlatform platform;
    const QRect portable = QGuiApplication::primaryScreen()->availableGeometry();
    // A failed call and an empty area both have a null expected rectangle, and both must fall back
    // to Qt's own available geometry.
    QCOMPARE(platform.workArea(nullptr), expected.isNull() ? portable : expected);
}

void tst_WinPlatform::frameFromTheWindowRectangle_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QMargins>("expected"); // a null margin: the portable answer

    QTest::newRow("borders and caption") << true << true << QMargins(4, 15, 4, 4);
    QTest::newRow("call failed") << false << true << QMargins();
    // The scripted call would succeed here, so it is the hidden window alone that leads to the
    // portable answer.
    QTest::newRow("not shown") << true << false << QMargins();
}

void tst_WinPlatform::frameFromTheWindowRectangle()
{
    QFETCH(bool, ok);
    QFETCH(bool, shown);
    QFETCH(QMargins, expected);

    ScriptedWin32::state().frameOk = ok;
    // Left, top, right and bottom; halved they give the margins 4, 15, 4 and 4 of the first row.
    ScriptedWin32::state().frame = {8, 30, 8, 8}; // device pixels, at a ratio of 2
    QWidget window;
    window.resize(100, 80);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    WinPlatform platform;
    // The qualified name bypasses the override and asks the base class, which gives the answer to
    // compare with in the fallback rows.
    const std::optional<QMargins> portable = platform.Platform::frameMargins(&window);
    QCOMPARE(platform.frameMargins(&window), expected.isNull() ? portable : expected);
}

void tst_WinPlatform::popupTakesTheForegroundAndGivesItBack_data()
{
    QTest::addColumn<bool>("allowed"); // Windows lets the program take the foreground
    QTest::addColumn<bool>("elsewhere"); // the user goes to another program meanwhile
    QTest::addColumn<bool>("back"); // the program of before has the foreground again
    QTest::newRow("taken and given back") << true << false << true;
    QTest::newRow("not allowed: nothing to give back") << false << false << false;
    QTest::newRow("the user went to another program") << true << true << false;
}

void tst_WinPlatform::popupTakesTheForegroundAndGivesItBack()
{
    QFETCH(bool, allowed);
    QFETCH(bool, elsewhere);
    QFETCH(bool, back);
    WinPlatform platform;
    // Only the addresses matter: they stand as two distinct window handles.
    int editor = 0, other = 0; // another program's windows
    ScriptedWin32::State &state = ScriptedWin32::state();
    state.foreground = &editor;
    state.foregroundAllowed = allowed;
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    platform.takeInput(&popup);
    void *const handle = reinterpret_cast<void *>(popup.winId());
    // The request is recorded whether or not it is allowed, so one call is expected in each row.
    QCOMPARE(state.foregroundCalls, std::vector<void *> {handle});
    QCOMPARE(state.foreground, allowed ? handle : static_cast<void *>(&editor));
    // The script is told by hand whose window is in front; hiding the popup gives the foreground
    // back only while it is still the program's own.
    state.foregroundOurs = allowed;
    if (elsewhere) {
        state.foreground = &other;
        state.foregroundOurs = false;
    }
    popup.hide();
    // The second call is the one that gives the foreground back. If the user has moved on, or it
    // was never taken, hiding must add none.
    QCOMPARE(state.foregroundCalls.size(), size_t(back ? 2 : 1));
    QCOMPARE(state.foreground, static_cast<void *>(elsewhere ? &other : &editor));
}

int main(int argc, char *argv[])
{
    // Qt reads this variable while the application object is being set up, so it has to be set
    // before the next line.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_WinPlatform test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winplatform.moc"
