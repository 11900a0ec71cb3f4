// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "dbusservice.h"

#include "bus.h"
#include "buslimits.h"
#include "main/frmstashbay.h"
#include "slots/slots.h"
#include "textserver.h"
#include "widgets/afterfirstpaint.h"

#include <QDBusMessage>
#include <QEvent>
#include <QTimer>

DBusService::DBusService(FrmStashbay &window, Slots &model)
    : QObject(&window)
    , m_window(window)
    , m_slots(model)
    , m_commands(window)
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

WindowCommands::Answer DBusService::replyLater(bool withSlot)
{
    setDelayedReply(true);
    return [this, call = message(), withSlot](const WindowCommands::Outcome &outcome) {
        if (!m_bus)
            return;
        switch (outcome.status) {
        case WindowCommands::Status::Done:
            m_bus->send(withSlot ? call.createReply(outcome.slot) : call.createReply());
            break;
        case WindowCommands::Status::Failed:
            m_bus->send(call.createErrorReply(StashbayBus::failed, outcome.message));
            break;
        case WindowCommands::Status::Kept:
            m_bus->send(call.createErrorReply(StashbayBus::kept, outcome.message));
            break;
        case WindowCommands::Status::Busy:
            m_bus->send(call.createErrorReply(StashbayBus::busy, outcome.message));
            break;
        }
    };
}

void DBusService::Store(int slot)
{
    if (checkSlot(slot))
        m_commands.store(slot, replyLater());
}

void DBusService::Copy(int slot)
{
    if (checkSlot(slot))
        m_commands.copy(slot, replyLater());
}

void DBusService::handOver(int slot, const QString &text,
                           void (TextServer::*send)(const QDBusMessage &, int, quint64,
                                                    const QString &))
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
        handOver(slot, m_slots.text(slot), &TextServer::sendText);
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
        handOver(slot, m_slots.text(slot), &TextServer::sendStream);
    return {};
}

void DBusService::Show()
{
    m_window.bringToFront();
}

int DBusService::Menu()
{
    m_commands.menu(replyLater(true));
    return 0;
}

void offerToSession(FrmStashbay &window, Slots &model)
{
    // Start-up waits for no bus: connecting and taking the name come after the first paint.
    new AfterFirstPaint(window, [&window, &model] {
        auto *service = new DBusService(window, model);
        if (!service->registerOn(QDBusConnection::sessionBus()))
            delete service;
    });
}
