// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"

#include "bus/dbusservice.h"
#include "bus/textbudget.h"
#include "main/frmstashbay.h"
#include "main/frmwarn1.h"
#include "slots/slots.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

const FakePlatform::Message kStoreFailed {u"Error accessing clipboard. Please retry."_qs, 48,
                                          u"Error!"_qs};
const FakePlatform::Message kYesFailed {u"Error to copying to clipboard. Please try again."_qs, 48,
                                        u"Error!"_qs};
const QString kInvalidArgs = u"org.freedesktop.DBus.Error.InvalidArgs"_qs;

using Messages = QList<FakePlatform::Message>;
using Texts = std::vector<TextBudget::UnderWay>;

/// Shows a modal window, as the message box is one, until `done` or five seconds have
/// passed; whether `done` came.
bool modalUntil(const std::function<bool()> &done)
{
    QDialog box;
    box.setModal(true);
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (done() || clock.elapsed() > 5000)
            box.accept();
    });
    poll.start(5);
    box.exec();
    return done();
}

/// The members of the program's interface in an introspection document: for each method and
/// signal, its arguments in order as "direction type name" (the name where one is given).
QMap<QString, QStringList> membersOf(const QByteArray &document)
{
    QMap<QString, QStringList> members;
    QXmlStreamReader xml(document);
    bool ours = false;
    QString member;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        const QString name = xml.attributes().value(u"name"_qs).toString();
        if (element == u"interface"_qs) {
            ours = name == StashbayBus::interface;
        } else if (ours && (element == u"method"_qs || element == u"signal"_qs)) {
            member = element + u' ' + name;
            members[member];
        } else if (ours && element == u"arg"_qs) {
            const QStringList arg {xml.attributes().value(u"direction"_qs).toString(),
                                   xml.attributes().value(u"type"_qs).toString(), name};
            members[member] << arg.join(u' ').trimmed();
        }
    }
    if (xml.hasError())
        members[u"unreadable"_qs] << xml.errorString();
    return members;
}

} // namespace

Q_DECLARE_METATYPE(FakePlatform::Message)
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(TextBudget::UnderWay)
Q_DECLARE_METATYPE(TextBudget::Verdict)

/// org.stashbay.Stashbay, called through the session bus (a private one, from
/// dbus-run-session) by a second connection, as another program calls it.
class tst_DBusService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void store_data();
    void store();
    void copyTrimsAndFailuresAreErrors_data();
    void copyTrimsAndFailuresAreErrors();
    void callsWaitingBehindAFailureAreNotHeldByItsMessage();
    void menuCopiesTheSlotChosen_data();
    void menuCopiesTheSlotChosen();
    void oneMenuAtATime();
    void slotsOutsideOneToFifteen_data();
    void slotsOutsideOneToFifteen();
    void refusedWhileADialogIsOpen();
    void refusedWhileTheProgramWaitsInALoop();
    void callsThatComeTogetherRunInTurn();
    void putsWaitOneAtATime();
    void textAndName_data();
    void textAndName();
    void textStreamIsExact_data();
    void textStreamIsExact();
    void streamReaderThatLeavesEndsTheStream();
    void streamsOfASlotShareItsTextUntilItChanges();
    void streamsAreCappedPerCallerWithRoomForOthers();
    void aStreamWhoseReaderTakesNothingIsDropped();
    void budget_data();
    void budget();
    void callsOfAnySizeLeaveItAnswering_data();
    void callsOfAnySizeLeaveItAnswering();
    void showRestoresAMinimisedWindow();
    void laterInstanceRunsWithoutTheName();
    void closingTheWindowGivesUpTheName();
    void noBusRegistersNothing();
    void interfaceIsAsDescribed();

private:
    /// Calls `method` from the client connection, or `from`.
    QDBusPendingCall callAsync(const QString &method, const QVariantList &arguments = {},
                               const QDBusConnection *from = nullptr);
    /// The same, waiting for the answer.
    QDBusMessage call(const QString &method, const QVariantList &arguments = {});
    QByteArray readStream(int slot, const QDBusConnection *from = nullptr);
    bool nameOwned() const;

    FakePlatform m_platform;
    std::unique_ptr<Slots> m_slots;
    std::unique_ptr<FrmStashbay> m_window;
    DBusService *m_service = nullptr;
    std::optional<QDBusConnection> m_client;
};

void tst_DBusService::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("needs a session bus (ctest runs this under dbus-run-session)");
    m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"client"_qs);
    QVERIFY(m_client->isConnected());
}

void tst_DBusService::init()
{
    m_platform.messages.clear();
    m_platform.scripted = ScriptedClipboard();
    m_slots = std::make_unique<Slots>();
    m_window = std::make_unique<FrmStashbay>(*m_slots, m_platform);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_service = new DBusService(*m_window, *m_slots);
    QVERIFY(m_service->registerOn(QDBusConnection::sessionBus()));
    QTRY_VERIFY(nameOwned());
}

void tst_DBusService::cleanup()
{
    m_window.reset(); // and the service with it, which gives up the name
    m_slots.reset();
    QTRY_VERIFY(!nameOwned());
    QCOMPARE(visibleTopLevelCount(), 0);
}

bool tst_DBusService::nameOwned() const
{
    return m_client->interface()->isServiceRegistered(StashbayBus::service);
}

QDBusPendingCall tst_DBusService::callAsync(const QString &method, const QVariantList &arguments,
                                            const QDBusConnection *from)
{
    QDBusMessage message = QDBusMessage::createMethodCall(StashbayBus::service, StashbayBus::path,
                                                          StashbayBus::interface, method);
    message.setArguments(arguments);
    return (from ? *from : *m_client).asyncCall(message, 20000);
}

QDBusMessage tst_DBusService::call(const QString &method, const QVariantList &arguments)
{
    QDBusPendingCall pending = callAsync(method, arguments);
    // The service answers from this thread's event loop, so the wait must run it.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 20000))
        return {};
    return pending.reply();
}

QByteArray tst_DBusService::readStream(int slot, const QDBusConnection *from)
{
    QDBusPendingCall pending = callAsync(u"TextStream"_qs, {slot}, from);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 20000))
        return "error: no answer";
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return "error: " + reply.errorName().toUtf8();
    const auto fd = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    if (!fd.isValid())
        return "error: no descriptor";
    ::fcntl(fd.fileDescriptor(), F_SETFL, O_NONBLOCK);
    QByteArray bytes;
    char buffer[65536];
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const ssize_t n = ::read(fd.fileDescriptor(), buffer, sizeof buffer);
        if (n == 0) {
            // The size the reply gave is the size that came.
            if (reply.arguments().value(1).toULongLong() != quint64(bytes.size()))
                return "error: size";
            return bytes;
        }
        if (n > 0) {
            bytes.append(buffer, n);
            clock.restart();
            continue;
        }
        if (errno != EAGAIN)
            return "error: read";
        QTest::qWait(1); // the sender writes from this thread's event loop
        if (clock.elapsed() > 20000)
            return "error: stalled";
    }
}

void tst_DBusService::store_data()
{
    QTest::addColumn<QString>("text"); // the slot's text before
    QTest::addColumn<QString>("clip"); // the clipboard's text; "!": it cannot be read
    QTest::addColumn<QString>("answer"); // in the confirmation: "yes", "abort"; "" none
    QTest::addColumn<QString>("error"); // the call's error, "" for success
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<bool>("beforeOK"); // answered while the message waits for its OK

    const QString kept = u"org.stashbay.Stashbay.Error.Kept"_qs;
    const QString failed = u"org.stashbay.Stashbay.Error.Failed"_qs;
    QTest::newRow("empty slot takes the text")
        << u""_qs << u" a\r\nb\u00e9 "_qs << u""_qs << u""_qs << u" a\r\nb\u00e9 "_qs
        << u"Untitled"_qs << Messages {} << false;
    QTest::newRow("in use, Yes replaces") << u"old"_qs << u"new"_qs << u"yes"_qs << u""_qs
                                          << u"new"_qs << u"Untitled"_qs << Messages {} << false;
    QTest::newRow("in use, Abort keeps, and says so")
        << u"old"_qs << u"new"_qs << u"abort"_qs << kept << u"old"_qs << u"Named"_qs << Messages {}
        << false;
    QTest::newRow("empty slot, failing clipboard: an error, before the message's OK")
        << u""_qs << u"!"_qs << u""_qs << failed << u""_qs << u"Named"_qs << Messages {kStoreFailed}
        << true;
    // The store goes on after a failed Yes: the dialog stays open for Yes again or Abort.
    QTest::newRow("in use, failing Yes, then Abort")
        << u"old"_qs << u"!"_qs << u"yes"_qs << kept << u"old"_qs << u"Named"_qs
        << Messages {kYesFailed} << false;
}

void tst_DBusService::store()
{
    QFETCH(QString, text);
    QFETCH(QString, clip);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QFETCH(QString, newText);
    QFETCH(QString, newName);
    QFETCH(Messages, messages);
    QFETCH(bool, beforeOK);

    const int slot = 9;
    m_slots->setText(slot, text);
    m_slots->setName(slot, u"Named"_qs);
    if (clip == u"!"_qs)
        m_platform.scripted.setBroken(true);
    else
        m_platform.scripted.contents = clip;

    bool dialogShown = false;
    if (!answer.isEmpty()) {
        onNextModal([&](QWidget *modal) {
            dialogShown = modal->objectName() == u"FrmWarn1"_qs;
            if (answer == u"yes"_qs)
                QTest::mouseClick(modal->findChild<QPushButton *>(FrmWarn1::yesName(slot)),
                                  Qt::LeftButton);
            // A failed Yes leaves the dialog open, as for the button: Abort then closes it.
            if (modal->isVisible())
                QTest::mouseClick(modal->findChild<QPushButton *>(u"CmdAbort"_qs), Qt::LeftButton);
        });
    }
    QDBusPendingCall pending = callAsync(u"Store"_qs, {slot});
    bool answeredBeforeOK = false;
    m_platform.onMessage = [&](const FakePlatform::Message &) {
        answeredBeforeOK
            = beforeOK ? modalUntil([&] { return pending.isFinished(); }) : pending.isFinished();
    };
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
    m_platform.onMessage = nullptr;
    const QDBusMessage reply = pending.reply();
    QCOMPARE(answeredBeforeOK, beforeOK);
    QCOMPARE(dialogShown, !answer.isEmpty());
    QCOMPARE(reply.errorName(), error);
    if (!error.isEmpty())
        QVERIFY2(reply.errorMessage().contains(u"Slot 9"_qs), qPrintable(reply.errorMessage()));
    QCOMPARE(m_slots->text(slot), newText);
    QCOMPARE(m_slots->name(slot), newName);
    QCOMPARE(m_platform.messages, messages);
}

void tst_DBusService::copyTrimsAndFailuresAreErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("clip");
    QTest::newRow("trimmed of spaces only") << u"  \tab\r\n  "_qs << false << u"\tab\r\n"_qs;
    QTest::newRow("an empty slot empties the clipboard") << u""_qs << false << u""_qs;
    QTest::newRow("a clipboard that cannot be written") << u"abc"_qs << true << u"before"_qs;
}

void tst_DBusService::copyTrimsAndFailuresAreErrors()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    QFETCH(QString, clip);
    m_slots->setText(14, text);
    m_platform.scripted.contents = u"before"_qs;
    if (fails)
        m_platform.scripted.failNext(ScriptedClipboard::Clear);

    QDBusPendingCall pending = callAsync(u"Copy"_qs, {14});
    bool answeredBeforeOK = false;
    m_platform.onMessage = [&](const FakePlatform::Message &) {
        answeredBeforeOK = modalUntil([&] { return pending.isFinished(); });
    };
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
    m_platform.onMessage = nullptr;
    const QDBusMessage reply = pending.reply();
    QCOMPARE(answeredBeforeOK, fails);
    QCOMPARE(reply.errorName(), fails ? u"org.stashbay.Stashbay.Error.Failed"_qs : QString());
    QCOMPARE(m_platform.scripted.contents, clip);
    QCOMPARE(m_slots->text(14), text);
    // The same message the copy button gives.
    QCOMPARE(m_platform.messages.size(), fails ? 1 : 0);
    if (fails)
        QVERIFY(m_platform.messages.at(0).prompt.startsWith(u"Entry #14 could not be copied"));
}

void tst_DBusService::callsWaitingBehindAFailureAreNotHeldByItsMessage()
{
    // Two key bindings pressed together, the first of which fails: its message waits for the
    // user, the second call does not.
    m_slots->setText(4, u"four"_qs);
    m_platform.scripted.setBroken(true);
    QDBusPendingCall store = callAsync(u"Store"_qs, {9});
    QDBusPendingCall copy = callAsync(u"Copy"_qs, {4});
    bool bothBeforeOK = false;
    m_platform.onMessage = [&](const FakePlatform::Message &) {
        bothBeforeOK = modalUntil([&] { return store.isFinished() && copy.isFinished(); });
    };
    QVERIFY(QTest::qWaitFor([&] { return store.isFinished() && copy.isFinished(); }, 20000));
    m_platform.onMessage = nullptr;
    QVERIFY(bothBeforeOK);
    QCOMPARE(store.reply().errorName(), u"org.stashbay.Stashbay.Error.Failed"_qs);
    QVERIFY2(store.reply().errorMessage().contains(kStoreFailed.prompt),
             qPrintable(store.reply().errorMessage()));
    QCOMPARE(copy.reply().errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(m_platform.messages.size(), 1);
}

void tst_DBusService::menuCopiesTheSlotChosen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("slot"); // the answer
    QTest::addColumn<QString>("clip");
    QTest::newRow("a digit: that slot, trimmed") << int(Qt::Key_3) << false << 3 << u"three"_qs;
    QTest::newRow("Enter: the first slot in use") << int(Qt::Key_Return) << false << 2 << u"two"_qs;
    QTest::newRow("Escape: nothing") << int(Qt::Key_Escape) << false << 0 << u"before"_qs;
    QTest::newRow("a clipboard that cannot be written")
        << int(Qt::Key_3) << true << 0 << u"before"_qs;
}

void tst_DBusService::menuCopiesTheSlotChosen()
{
    QFETCH(int, key);
    QFETCH(bool, fails);
    QFETCH(int, slot);
    QFETCH(QString, clip);
    m_slots->setText(2, u"two"_qs);
    m_slots->setText(3, u" three  "_qs);
    m_platform.scripted.contents = u"before"_qs;
    if (fails)
        m_platform.scripted.failNext(ScriptedClipboard::Clear);
    bool answeredWhileOpen = true;
    QDBusPendingCall pending = callAsync(u"Menu"_qs);
    onNextPopup([&](QWidget *menu) {
        // The answer waits for the user's choice.
        QTest::qWait(50);
        answeredWhileOpen = pending.isFinished();
        QTest::keyClick(menu, Qt::Key(key));
    });
    bool answeredBeforeOK = false;
    m_platform.onMessage = [&](const FakePlatform::Message &) {
        answeredBeforeOK = modalUntil([&] { return pending.isFinished(); });
    };
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
    m_platform.onMessage = nullptr;
    QVERIFY(!answeredWhileOpen);
    const QDBusMessage reply = pending.reply();
    if (fails) {
        QVERIFY(answeredBeforeOK);
        QCOMPARE(reply.errorName(), u"org.stashbay.Stashbay.Error.Failed"_qs);
        // The copy button's own message, in the window and in the answer.
        const QString why = u"Entry #3 could not be copied to the clipboard. Please try again."_qs;
        QVERIFY2(reply.errorMessage().contains(why), qPrintable(reply.errorMessage()));
        QCOMPARE(m_platform.messages, (Messages {{why, 48, u"Error!"_qs}}));
    } else {
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments(), QVariantList {slot});
        QCOMPARE(m_platform.messages.size(), 0);
    }
    QCOMPARE(m_platform.scripted.contents, clip);
    QCOMPARE(m_slots->text(3), u" three  "_qs);
}

void tst_DBusService::oneMenuAtATime()
{
    // A key binding held down calls again and again while its menu is open: the menu stays
    // one, and once it has closed the next call opens it anew. A copy asked meanwhile waits
    // its turn.
    m_slots->setText(4, u"four"_qs);
    m_slots->setText(5, u"five"_qs);
    QDBusMessage again;
    std::optional<QDBusPendingCall> copy;
    onNextPopup([&](QWidget *menu) {
        again = call(u"Menu"_qs);
        copy = callAsync(u"Copy"_qs, {5});
        QTest::qWait(50);
        QVERIFY(!copy->isFinished());
        QTest::keyClick(menu, Qt::Key_4);
    });
    QCOMPARE(call(u"Menu"_qs).arguments(), QVariantList {4});
    QCOMPARE(again.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(again.errorMessage(), u"Stashbay's menu of slots is open already."_qs);
    QVERIFY(copy);
    QVERIFY(QTest::qWaitFor([&] { return copy->isFinished(); }, 20000));
    QCOMPARE(copy->reply().type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_platform.scripted.contents, u"five"_qs);
    QCOMPARE(visibleTopLevelCount(), 1);

    onNextPopup([](QWidget *menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QCOMPARE(call(u"Menu"_qs).arguments(), QVariantList {0});
}

void tst_DBusService::slotsOutsideOneToFifteen_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("slot");
    for (const char *method : {"Store", "Copy", "Text", "Name", "TextStream"}) {
        for (int slot : {0, 16, -1, 2147483647})
            QTest::addRow("%s %d", method, slot) << QString::fromLatin1(method) << slot;
    }
}

void tst_DBusService::slotsOutsideOneToFifteen()
{
    QFETCH(QString, method);
    QFETCH(int, slot);
    m_platform.scripted.contents = u"abc"_qs;
    const QDBusMessage reply = call(method, {slot});
    QCOMPARE(reply.errorName(), kInvalidArgs);
    QCOMPARE(reply.errorMessage(),
             u"There is no slot %1: slots are numbered 1 to 15."_qs.arg(slot));
    QCOMPARE(m_platform.scripted.log().size(), 0);
    QCOMPARE(m_platform.messages.size(), 0);
}

void tst_DBusService::refusedWhileADialogIsOpen()
{
    // The confirmation opened by the button: while it waits for the user, Store and Copy from
    // outside are refused (the buttons cannot be used then either); reading still works.
    m_slots->setText(3, u"old"_qs);
    m_slots->setText(4, u"four"_qs);
    m_platform.scripted.contents = u"new"_qs;
    QDBusMessage store, copy, menu, text;
    onNextModal([&](QWidget *modal) {
        store = call(u"Store"_qs, {3});
        copy = call(u"Copy"_qs, {4});
        menu = call(u"Menu"_qs);
        text = call(u"Text"_qs, {4});
        QTest::mouseClick(modal->findChild<QPushButton *>(u"CmdAbort"_qs), Qt::LeftButton);
    });
    m_window->findChild<QPushButton *>(u"Cmd3"_qs)->click();
    QCOMPARE(store.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(copy.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(menu.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(text.arguments().value(0).toString(), u"four"_qs);
    QCOMPARE(m_slots->text(3), u"old"_qs);
    QCOMPARE(m_platform.scripted.contents, u"new"_qs);

    // And a Store that waits for its own confirmation refuses a second one.
    QDBusMessage second;
    onNextModal([&](QWidget *modal) {
        second = call(u"Store"_qs, {3});
        QTest::mouseClick(modal->findChild<QPushButton *>(u"CmdYes3"_qs), Qt::LeftButton);
    });
    QCOMPARE(call(u"Store"_qs, {3}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(second.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(m_slots->text(3), u"new"_qs);
}

void tst_DBusService::refusedWhileTheProgramWaitsInALoop()
{
    // A clipboard transfer waits in an event loop of its own before its progress dialog
    // shows: no dialog is open, yet the clipboard is busy.
    m_slots->setText(4, u"four"_qs);
    m_platform.scripted.contents = u"before"_qs;
    QEventLoop transfer;
    QDBusMessage store, copy;
    QTimer::singleShot(0, &transfer, [&] {
        store = call(u"Store"_qs, {5});
        copy = call(u"Copy"_qs, {4});
        transfer.quit();
    });
    transfer.exec();
    QCOMPARE(store.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(copy.errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QCOMPARE(m_platform.scripted.log().size(), 0);
    // Once it has ended, they run.
    QCOMPARE(call(u"Copy"_qs, {4}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_platform.scripted.contents, u"four"_qs);
}

void tst_DBusService::callsThatComeTogetherRunInTurn()
{
    // Two key presses at once, or a script's commands in parallel: none is refused, and
    // they run in the order they came.
    QList<QDBusPendingCall> pending;
    for (int slot = 1; slot <= 10; ++slot) {
        m_slots->setText(slot, u"text %1"_qs.arg(slot));
        QDBusMessage message = QDBusMessage::createMethodCall(
            StashbayBus::service, StashbayBus::path, StashbayBus::interface, u"Copy"_qs);
        message << slot;
        pending.append(m_client->asyncCall(message));
    }
    for (QDBusPendingCall &call : pending) {
        QVERIFY(QTest::qWaitFor([&] { return call.isFinished(); }, 20000));
        QCOMPARE(call.reply().type(), QDBusMessage::ReplyMessage);
    }
    QCOMPARE(m_platform.scripted.calls(ScriptedClipboard::SetText), 10);
    QCOMPARE(m_platform.scripted.contents, u"text 10"_qs);
}

void tst_DBusService::putsWaitOneAtATime()
{
    // A put holds its whole text until its turn: while one waits behind a store that reads
    // the clipboard, another is refused, so a burst of large ones holds one of them at most.
    m_platform.scripted.contents = u"stored"_qs;
    std::optional<QDBusPendingCall> first, second;
    m_platform.scripted.whileReading = [&] {
        if (first)
            return;
        first = callAsync(u"Put"_qs, {2, u"first"_qs, true});
        second = callAsync(u"Put"_qs, {3, u"second"_qs, true});
        QVERIFY(QTest::qWaitFor([&] { return second->isFinished(); }, 20000));
        QVERIFY(!first->isFinished());
    };
    QCOMPARE(call(u"Store"_qs, {1}).type(), QDBusMessage::ReplyMessage);
    QVERIFY(first && second);
    QCOMPARE(second->reply().errorName(), u"org.stashbay.Stashbay.Error.Busy"_qs);
    QVERIFY(QTest::qWaitFor([&] { return first->isFinished(); }, 20000));
    QCOMPARE(first->reply().type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_slots->text(1), u"stored"_qs);
    QCOMPARE(m_slots->text(2), u"first"_qs);
    QCOMPARE(m_slots->text(3), u""_qs);
}

void tst_DBusService::textAndName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("textError");
    const QString notString = u"org.stashbay.Stashbay.Error.NotAString"_qs;
    QTest::newRow("line breaks, tabs, spaces")
        << u" a\r\nb\rc\n\td "_qs << u"Untitled"_qs << u""_qs;
    QTest::newRow("any Unicode") << u"\u00e9\u4e2d\U0001F600\u2028\u2029"_qs << u"\u00e9 name"_qs
                                 << u""_qs;
    QTest::newRow("empty slot") << u""_qs << u"Untitled"_qs << u""_qs;
    // Beyond what goes at once, the reply is made from one marshalled copy of the text.
    QTest::newRow("1 MB of any Unicode")
        << QString(u"\u00e9\u4e2d\U0001F600\r\n "_qs).repeated(150000) << u"Untitled"_qs << u""_qs;
    QTest::newRow("a NUL, which a D-Bus string cannot carry")
        << u"a\0b"_qs << u"Untitled"_qs << notString;
}

void tst_DBusService::textAndName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, textError);
    m_slots->setText(11, text);
    m_slots->setName(11, name);
    const QDBusMessage textReply = call(u"Text"_qs, {11});
    QCOMPARE(textReply.errorName(), textError);
    if (textError.isEmpty())
        QCOMPARE(textReply.arguments().value(0).toString(), text);
    QCOMPARE(call(u"Name"_qs, {11}).arguments().value(0).toString(), name);
}

void tst_DBusService::textStreamIsExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << u""_qs;
    QTest::newRow("CR LF, lone CR, NUL") << u"a\r\nb\rc\0d\n"_qs;
    QTest::newRow("any Unicode") << u"\u00e9\u4e2d\U0001F600\u2028"_qs;
    QTest::newRow("10 MB of lines") << QString(u"0123456789abcdef\r\n"_qs).repeated(600000);
}

void tst_DBusService::textStreamIsExact()
{
    QFETCH(QString, text);
    m_slots->setText(15, text);
    QCOMPARE(readStream(15), text.toUtf8());
}

void tst_DBusService::streamReaderThatLeavesEndsTheStream()
{
    // Readers that take a stream and go away without reading it, more of them than one
    // caller may have under way: the sender notices each, gives up its copy of the text,
    // and the next reader is served.
    m_slots->setText(2, QString(4 * 1024 * 1024, u'x'));
    for (int i = 0; i < TextBudget::kPerCaller + 2; ++i) {
        // (each reply's descriptor closes as soon as it has come)
        QTRY_COMPARE(call(u"TextStream"_qs, {2}).type(), QDBusMessage::ReplyMessage);
    }
    QCOMPARE(readStream(2).size(), 4 * 1024 * 1024);
}

void tst_DBusService::streamsOfASlotShareItsTextUntilItChanges()
{
    // A stream left unread (a pager) while others of the same slot come and go, and the slot
    // changes: each reader gets the text the slot held when it asked.
    const QString before(4 * 1024 * 1024, u'x');
    const QString after(3 * 1024 * 1024, u'y');
    m_slots->setText(2, before);
    const QDBusMessage waiting = call(u"TextStream"_qs, {2});
    QCOMPARE(waiting.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(readStream(2), before.toUtf8());
    m_slots->setText(2, after);
    QCOMPARE(readStream(2), after.toUtf8());
    m_slots->setText(2, before);
    QCOMPARE(readStream(2), before.toUtf8());

    const int fd = waiting.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor();
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    QByteArray first;
    char buffer[65536];
    QVERIFY(QTest::qWaitFor(
        [&] {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                first.append(buffer, n);
            return n == 0;
        },
        20000));
    QCOMPARE(first, before.toUtf8());
}

void tst_DBusService::streamsAreCappedPerCallerWithRoomForOthers()
{
    // A program that asks for many streams and reads none: it has a few, the others are
    // refused at once, and another program's print of any slot is served meanwhile.
    m_slots->setText(2, QString(4 * 1024 * 1024, u'x'));
    m_slots->setText(3, u"small"_qs);
    QList<QDBusMessage> held;
    for (int i = 0; i < TextBudget::kPerCaller + 2; ++i)
        held.append(call(u"TextStream"_qs, {2}));
    for (int i = 0; i < held.size(); ++i) {
        QCOMPARE(held.at(i).errorName(),
                 i < TextBudget::kPerCaller ? QString() : u"org.stashbay.Stashbay.Error.Busy"_qs);
    }
    const QDBusConnection other
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"other"_qs);
    QCOMPARE(readStream(2, &other).size(), 4 * 1024 * 1024);
    QCOMPARE(readStream(3, &other), QByteArray("small"));
    // A text small enough to go at once is given even to the one that holds its share.
    QCOMPARE(readStream(3), QByteArray("small"));
    QDBusConnection::disconnectFromBus(u"other"_qs);
}

void tst_DBusService::aStreamWhoseReaderTakesNothingIsDropped()
{
    // A reader that stops for seconds is cut off, and its stream ends short of the size that
    // the reply gave; one that reads on is not.
    m_slots->setText(2, QString(4 * 1024 * 1024, u'x'));
    const QDBusMessage stalled = call(u"TextStream"_qs, {2});
    QCOMPARE(stalled.type(), QDBusMessage::ReplyMessage);
    const int fd = stalled.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor();
    // Nothing is read until the program has closed its end of the stream.
    const auto closedByTheProgram = [fd] {
        pollfd hung {fd, POLLRDHUP, 0};
        return ::poll(&hung, 1, 0) == 1 && (hung.revents & (POLLRDHUP | POLLHUP)) != 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(closedByTheProgram(), 20000);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    qsizetype got = 0;
    char buffer[65536];
    QVERIFY(QTest::qWaitFor(
        [&] {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            got += std::max<ssize_t>(n, 0);
            return n == 0;
        },
        20000));
    QVERIFY2(got < 4 * 1024 * 1024, qPrintable(QString::number(got)));
    QCOMPARE(readStream(2).size(), 4 * 1024 * 1024);
}

void tst_DBusService::budget_data()
{
    using TextBudget::UnderWay;
    using TextBudget::Verdict;
    QTest::addColumn<Texts>("underWay");
    QTest::addColumn<UnderWay>("next");
    QTest::addColumn<Verdict>("verdict");
    const qsizetype mib = 1024 * 1024;
    const auto stream = [](const char *caller, quint64 copy, qsizetype bytes) {
        return UnderWay {QString::fromLatin1(caller), copy, bytes, 0};
    };
    const auto reply = [](const char *caller, quint64 copy, qsizetype bytes) {
        return UnderWay {QString::fromLatin1(caller), copy, bytes, bytes};
    };
    const Texts four(TextBudget::kPerCaller, stream("a", 1, 10 * mib));

    QTest::newRow("the first text, of any size")
        << Texts {} << stream("a", 1, 900 * mib) << Verdict::Yes;
    QTest::newRow("a caller's fifth") << four << stream("a", 1, 10 * mib) << Verdict::CallerFull;
    QTest::newRow("a caller's fifth, however small")
        << four << stream("a", 2, 5) << Verdict::CallerFull;
    QTest::newRow("another caller's, beside four")
        << four << stream("b", 2, 10 * mib) << Verdict::Yes;
    QTest::newRow("the 33rd in all")
        << Texts(TextBudget::kInAll, stream("a", 1, 5)) << stream("z", 1, 5) << Verdict::Full;
    QTest::newRow("a shared copy costs nothing more")
        << Texts {stream("a", 1, 200 * mib)} << stream("b", 1, 200 * mib) << Verdict::Yes;
    QTest::newRow("a new copy past the budget")
        << Texts {stream("a", 1, 200 * mib)} << stream("b", 2, 100 * mib) << Verdict::Full;
    QTest::newRow("a small one past the budget")
        << Texts {stream("a", 1, 256 * mib)} << stream("b", 2, 5) << Verdict::Yes;
    QTest::newRow("a caller's second past its half")
        << Texts {stream("a", 1, 100 * mib)} << stream("a", 2, 40 * mib) << Verdict::CallerFull;
    QTest::newRow("another caller's, within the budget")
        << Texts {stream("a", 1, 100 * mib)} << stream("b", 2, 40 * mib) << Verdict::Yes;
    // Each reply holds its own message until the bus has taken it, beside the shared copy.
    QTest::newRow("a second reply of 60 MB")
        << Texts {reply("a", 1, 60 * mib)} << reply("a", 1, 60 * mib) << Verdict::CallerFull;
    QTest::newRow("another caller's reply of 60 MB")
        << Texts {reply("a", 1, 60 * mib)} << reply("b", 1, 60 * mib) << Verdict::Yes;
    QTest::newRow("a third caller's reply of 60 MB")
        << Texts {reply("a", 1, 60 * mib), reply("b", 1, 60 * mib)} << reply("c", 1, 60 * mib)
        << Verdict::Yes;
    QTest::newRow("a fourth caller's reply of 60 MB")
        << Texts {reply("a", 1, 60 * mib), reply("b", 1, 60 * mib), reply("c", 1, 60 * mib)}
        << reply("d", 1, 60 * mib) << Verdict::Full;
}

void tst_DBusService::budget()
{
    QFETCH(Texts, underWay);
    QFETCH(TextBudget::UnderWay, next);
    QFETCH(TextBudget::Verdict, verdict);
    QCOMPARE(TextBudget::admit(underWay, next), verdict);
}

void tst_DBusService::callsOfAnySizeLeaveItAnswering_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("mebibytes");
    QTest::addColumn<QString>("error");
    const QString unknownMethod = u"org.freedesktop.DBus.Error.UnknownMethod"_qs;
    const QString unknownInterface = u"org.freedesktop.DBus.Error.UnknownInterface"_qs;
    QTest::newRow("Copy with a string of 1 MiB")
        << StashbayBus::interface << u"Copy"_qs << 1 << unknownMethod;
    QTest::newRow("Copy with a string of 64 MiB")
        << StashbayBus::interface << u"Copy"_qs << 64 << unknownMethod;
    QTest::newRow("Store with a string of 120 MiB")
        << StashbayBus::interface << u"Store"_qs << 120 << unknownMethod;
    QTest::newRow("an unknown interface, 64 MiB")
        << u"org.example.Nothing"_qs << u"Anything"_qs << 64 << unknownInterface;
}

// libdbus stops reading past 63 MiB of received calls and cannot start again under Qt.
void tst_DBusService::callsOfAnySizeLeaveItAnswering()
{
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(int, mebibytes);
    QFETCH(QString, error);
    m_slots->setText(1, u"still here"_qs);
    {
        QDBusMessage big = QDBusMessage::createMethodCall(StashbayBus::service, StashbayBus::path,
                                                          interface, method);
        big.setArguments({QString(qsizetype(mebibytes) << 20, u'x')});
        QDBusPendingCall pending = m_client->asyncCall(big, 60000);
        QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 60000));
        QCOMPARE(pending.reply().errorName(), error);
    }
    for (int i = 0; i < 2; ++i) {
        const QDBusMessage text = call(u"Text"_qs, {1});
        QCOMPARE(text.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(text.arguments().value(0).toString(), u"still here"_qs);
    }
}

void tst_DBusService::showRestoresAMinimisedWindow()
{
    m_window->showMinimized();
    QTRY_VERIFY(m_window->isMinimized());
    QCOMPARE(call(u"Show"_qs).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

void tst_DBusService::laterInstanceRunsWithoutTheName()
{
    Slots laterSlots;
    FrmStashbay later(laterSlots, m_platform);
    auto *second = new DBusService(later, laterSlots);
    QVERIFY(!second->registerOn(QDBusConnection::sessionBus()));
    // The first still answers, with its own slots.
    m_slots->setText(1, u"first"_qs);
    laterSlots.setText(1, u"later"_qs);
    QCOMPARE(call(u"Text"_qs, {1}).arguments().value(0).toString(), u"first"_qs);
}

void tst_DBusService::closingTheWindowGivesUpTheName()
{
    // After Exit the program waits only for a help window that may still be open.
    m_window->close();
    QTRY_VERIFY(!nameOwned());
    const QDBusMessage reply = call(u"Show"_qs);
    QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.ServiceUnknown"_qs);
}

void tst_DBusService::noBusRegistersNothing()
{
    Slots otherSlots;
    FrmStashbay other(otherSlots, m_platform);
    auto *service = new DBusService(other, otherSlots);
    QVERIFY(!service->registerOn(QDBusConnection(u"no such connection"_qs)));
}

// The description installed for other programs' developers says what the object answers.
void tst_DBusService::interfaceIsAsDescribed()
{
    QFile file(QStringLiteral(STASHBAY_INTERFACE_XML));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QMap<QString, QStringList> described = membersOf(file.readAll());
    QVERIFY(described.contains(u"method Store"_qs));
    QDBusPendingCall pending = m_client->asyncCall(QDBusMessage::createMethodCall(
        StashbayBus::service, StashbayBus::path, u"org.freedesktop.DBus.Introspectable"_qs,
        u"Introspect"_qs));
    // This thread's event loop answers it.
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
    const QDBusMessage reply = pending.reply();
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(membersOf(reply.arguments().value(0).toString().toUtf8()), described);
}

QTEST_MAIN(tst_DBusService)
#include "tst_dbusservice.moc"
