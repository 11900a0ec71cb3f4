// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "dbusservice.h"

#include "bus.h"
#include "buslimits.h"
#include "main/frmstashbay.h"
#include "sealedtext.h"
#include "slots/slots.h"
#include "textserver.h"
#include "widgets/afterfirstpaint.h"

#include <QApplication>
#include <QDBusMessage>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

/// Store and Copy calls that wait for the one before them to end.
constexpr size_t kMaxQueued = 32;

} // namespace

DBusService::DBusService(FrmStashbay &window, Slots &model)
    : QObject(&window)
    , m_window(window)
    , m_slots(model)
{
    connect(&m_slots, &Slots::changed, this,
            [this](int slot) { m_generations.at(slot - 1) = ++m_changes; });
}

DBusService::~DBusService()
{
    release();
    // A text still being copied for a reply is finished first; the streams end with the
    // server.
    m_textThread.quit();
    m_textThread.wait();
}

bool DBusService::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    // No call, of any size or to any interface, may leave the service deaf.
    keepReading(bus);
    if (!bus.registerObject(StashbayBus::path, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // The first Stashbay of a session keeps the name; a later one runs on its own.
    if (!bus.registerService(StashbayBus::service)) {
        bus.unregisterObject(StashbayBus::path);
        return false;
    }
    m_bus = bus;
    m_loopLevel = QThread::currentThread()->loopLevel();
    m_window.installEventFilter(this);
    m_texts = new TextServer(bus);
    m_texts->moveToThread(&m_textThread);
    connect(&m_textThread, &QThread::finished, m_texts, &QObject::deleteLater);
    m_textThread.setObjectName(u"texts"_qs);
    m_textThread.start();
    return true;
}

void DBusService::release()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(StashbayBus::service);
    m_bus->unregisterObject(StashbayBus::path);
    m_bus.reset();
}

bool DBusService::eventFilter(QObject *watched, QEvent *event)
{
    // Once the main window is closed the program is ending (it waits only for the help
    // window): the name goes, so that commands say so and a new Stashbay can take it.
    if (watched == &m_window && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [this] {
            if (!m_window.isVisible())
                release();
        });
    }
    return false;
}

bool DBusService::checkSlot(int slot)
{
    if (slot >= 1 && slot <= Slots::kCount)
        return true;
    sendErrorReply(QDBusError::InvalidArgs,
                   tr("There is no slot %1: slots are numbered 1 to 15.").arg(slot));
    return false;
}

bool DBusService::windowIsWaiting() const
{
    // An operation of the program waits in an event loop of its own: a dialog, a message,
    // a clipboard transfer. The buttons cannot be used then, and a second operation run
    // inside the first one's wait would act on a slot or a clipboard that it is busy with.
    return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > m_loopLevel;
}

QDBusMessage DBusService::busyReply(const QDBusMessage &call) const
{
    return call.createErrorReply(StashbayBus::busy,
                                 tr("Stashbay is busy (a dialog is open, or the clipboard is "
                                    "being read): try again once it is done."));
}

bool DBusService::checkIdle()
{
    // While one of its own operations reads the clipboard, calls wait their turn.
    const bool ownTransfer = m_draining && !QApplication::activeModalWidget();
    if ((ownTransfer || !windowIsWaiting()) && m_queue.size() < kMaxQueued)
        return true;
    setDelayedReply(true);
    if (m_bus)
        m_bus->send(busyReply(message()));
    return false;
}

void DBusService::runLater(Operation operation)
{
    // The answer waits until the operation has ended, which may take a dialog answered by
    // the user. Operations run from the event loop, not inside the delivery of the call, one
    // after another in the order of their calls.
    setDelayedReply(true);
    m_queue.push_back({message(), std::move(operation)});
    if (m_queue.size() == 1 && !m_draining)
        QMetaObject::invokeMethod(this, &DBusService::drain, Qt::QueuedConnection);
}

void DBusService::drain()
{
    // An operation that waits for a dialog holds up the calls accepted before it opened;
    // those that come while it is open are refused (checkIdle()).
    if (m_draining)
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        Queued next = std::move(m_queue.front());
        m_queue.pop_front();
        bool answered = false;
        const Answer answer = [this, &answered](const QDBusMessage &reply) {
            if (!std::exchange(answered, true) && m_bus)
                m_bus->send(reply);
        };
        // Something of the user's (a button's dialog) may have started since the call came.
        if (windowIsWaiting())
            answer(busyReply(next.call));
        else
            next.operation(next.call, answer);
    }
    m_draining = false;
}

void DBusService::refuseQueued()
{
    // A failure's message waits for the user's OK; the calls waiting behind it do not.
    for (const Queued &waiting : std::exchange(m_queue, {})) {
        if (m_bus)
            m_bus->send(busyReply(waiting.call));
    }
}

SlotCommands::Failing DBusService::failingAnswer(const QDBusMessage &call, const Answer &answer,
                                                 const QString &what)
{
    // `what` holds the slot already and takes the reason as its last argument.
    return [this, &call, &answer, what](const QString &why) {
        answer(call.createErrorReply(StashbayBus::failed, what.arg(why)));
        refuseQueued();
    };
}

void DBusService::Store(int slot)
{
    if (!checkSlot(slot) || !checkIdle())
        return;
    runLater([this, slot](const QDBusMessage &call, const Answer &answer) {
        const auto failing
            = failingAnswer(call, answer, tr("Slot %1 did not change: %2").arg(slot));
        switch (m_window.commands().store(slot, failing)) {
        case SlotCommands::StoreResult::Stored:
            answer(call.createReply());
            break;
        case SlotCommands::StoreResult::Kept:
            answer(call.createErrorReply(
                StashbayBus::kept,
                tr("Slot %1 kept its text: the replacement was not confirmed.").arg(slot)));
            break;
        case SlotCommands::StoreResult::Failed:
            break; // answered before the message showed
        }
    });
}

void DBusService::Copy(int slot)
{
    if (!checkSlot(slot) || !checkIdle())
        return;
    runLater([this, slot](const QDBusMessage &call, const Answer &answer) {
        const auto failing
            = failingAnswer(call, answer, tr("Slot %1 was not put on the clipboard: %2").arg(slot));
        if (m_window.commands().copy(slot, failing))
            answer(call.createReply());
    });
}

template<typename Content>
void DBusService::handOver(int slot, const Content &text,
                           void (TextServer::*send)(const QDBusMessage &, int, quint64,
                                                    const Content &))
{
    // The text (or name) goes as the slot holds it now, shared with the slot: the server's thread
    // pays for its copies, and a slot that changes meanwhile leaves the call its text.
    setDelayedReply(true);
    QMetaObject::invokeMethod(
        m_texts,
        [texts = m_texts, send, call = message(), slot, generation = m_generations.at(slot - 1),
         text] { (texts->*send)(call, slot, generation, text); },
        Qt::QueuedConnection);
}

QString DBusService::Text(int slot)
{
    if (checkSlot(slot))
        handOver(slot, m_slots.kept(slot), &TextServer::sendText);
    return {};
}

QString DBusService::Name(int slot)
{
    if (checkSlot(slot))
        handOver(slot, m_slots.name(slot), &TextServer::sendName);
    return {};
}

QDBusUnixFileDescriptor DBusService::TextStream(int slot, qulonglong &size)
{
    size = 0;
    if (checkSlot(slot))
        handOver(slot, m_slots.kept(slot), &TextServer::sendStream);
    return {};
}

void DBusService::Show()
{
    m_window.bringToFront();
}

void DBusService::Activate(const QString &startupId)
{
    // An id is a short line of printable characters; anything else is no desktop's, and the
    // window comes forward without it.
    const bool plain = startupId.size() <= 256
        && std::none_of(startupId.cbegin(), startupId.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() >= 0x7f; });
    m_window.answerStart(plain ? startupId.toLatin1() : QByteArray());
}

void DBusService::putLater(int slot, const QString &text, bool replace)
{
    runLater([this, slot, text, replace](const QDBusMessage &call, const Answer &answer) {
        if (m_window.commands().put(slot, text, replace) == SlotCommands::StoreResult::Stored)
            answer(call.createReply());
        else
            answer(call.createErrorReply(
                StashbayBus::kept,
                tr("Slot %1 kept its text: the replacement was not confirmed.").arg(slot)));
    });
}

bool DBusService::checkNoPutWaiting()
{
    // A text waiting to be put is held in full until its turn: one at a time, or a caller's
    // burst of large ones would hold them all.
    const bool waiting = std::any_of(m_queue.begin(), m_queue.end(), [](const Queued &queued) {
        return queued.call.member() == u"Put" || queued.call.member() == u"PutStream";
    });
    if (waiting)
        sendErrorReply(StashbayBus::busy,
                       tr("Stashbay is about to store another text: try again once it is done."));
    return !waiting;
}

void DBusService::Put(int slot, const QString &text, bool replace)
{
    if (checkSlot(slot) && checkNoPutWaiting() && checkIdle())
        putLater(slot, text, replace);
}

void DBusService::PutStream(int slot, const QDBusUnixFileDescriptor &text, bool replace)
{
    if (!checkSlot(slot) || !checkNoPutWaiting() || !checkIdle())
        return;
    auto read = readSealedText(text.fileDescriptor());
    if (const auto *refused = std::get_if<SealedTextRefused>(&read)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       tr("Slot %1 did not change: %2").arg(QString::number(slot), refused->why));
        return;
    }
    putLater(slot, std::get<QString>(std::move(read)), replace);
}

bool DBusService::menuUnderWay() const
{
    return m_window.menuIsOpen()
        || std::any_of(m_queue.begin(), m_queue.end(),
                       [](const Queued &waiting) { return waiting.call.member() == u"Menu"; });
}

int DBusService::Menu()
{
    // A key binding held down runs its command again and again: one menu is enough.
    if (menuUnderWay()) {
        sendErrorReply(StashbayBus::busy, tr("Stashbay's menu of slots is open already."));
        return 0;
    }
    if (!checkIdle())
        return 0;
    runLater([this](const QDBusMessage &call, const Answer &answer) {
        const auto failing
            = failingAnswer(call, answer, tr("The slot chosen was not put on the clipboard: %1"));
        answer(call.createReply(m_window.copyFromMenu(failing)));
    });
    return 0;
}

void offerToSession(FrmStashbay &window, Slots &model)
{
    // Start-up waits for no bus: connecting and taking the name come after the first paint.
    new AfterFirstPaint(window, [&window, &model] {
        auto *service = new DBusService(window, model);
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (service->registerOn(bus))
            return;
        delete service;
        // Nothing finds this Stashbay then: the user hears why.
        std::fputs(bus.isConnected() ? "stashbay: another Stashbay answers on the session bus: "
                                       "the commands reach that one\n"
                                     : "stashbay: no session bus: the commands, and a second "
                                       "start, cannot find this Stashbay\n",
                   stderr);
    });
}
