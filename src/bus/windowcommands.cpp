// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "windowcommands.h"

#include "main/frmstashbay.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

/// Calls that wait for the one before them to end.
constexpr size_t kMaxQueued = 32;

} // namespace

WindowCommands::WindowCommands(FrmStashbay &window)
    : m_window(window)
    , m_loopLevel(QThread::currentThread()->loopLevel())
{
}

bool WindowCommands::windowIsWaiting() const
{
    // An operation of the program waits in an event loop of its own: a dialog, a message,
    // a clipboard transfer. The buttons cannot be used then, and a second operation run
    // inside the first one's wait would act on a slot or a clipboard that it is busy with.
    return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > m_loopLevel;
}

WindowCommands::Outcome WindowCommands::busy()
{
    return {Status::Busy,
            tr("Stashbay is busy (a dialog is open, or the clipboard is "
               "being read): try again once it is done.")};
}

void WindowCommands::run(Answer answer, Operation operation, bool menu)
{
    // While one of its own operations reads the clipboard, calls wait their turn.
    const bool ownTransfer = m_draining && !QApplication::activeModalWidget();
    if ((!ownTransfer && windowIsWaiting()) || m_queue.size() >= kMaxQueued) {
        answer(busy());
        return;
    }
    // The answer waits until the operation has ended, which may take a dialog answered by
    // the user. Operations run from the event loop, not inside the delivery of the call.
    m_queue.push_back({std::move(answer), std::move(operation), menu});
    if (m_queue.size() == 1 && !m_draining)
        QMetaObject::invokeMethod(this, &WindowCommands::drain, Qt::QueuedConnection);
}

void WindowCommands::drain()
{
    // An operation that waits for a dialog holds up the calls accepted before it opened;
    // those that come while it is open are refused (run()).
    if (m_draining)
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        Queued next = std::move(m_queue.front());
        m_queue.pop_front();
        bool answered = false;
        const Answer once = [&answered, &next](const Outcome &outcome) {
            if (!std::exchange(answered, true))
                next.answer(outcome);
        };
        // Something of the user's (a button's dialog) may have started since the call came.
        if (windowIsWaiting())
            once(busy());
        else
            next.operation(once);
    }
    m_draining = false;
}

void WindowCommands::refuseQueued()
{
    // A failure's message waits for the user's OK; the calls waiting behind it do not.
    for (const Queued &waiting : std::exchange(m_queue, {}))
        waiting.answer(busy());
}

SlotCommands::Failing WindowCommands::failing(const Answer &answer, const QString &what)
{
    return [this, &answer, what](const QString &why) {
        answer({Status::Failed, what.arg(why)});
        refuseQueued();
    };
}

void WindowCommands::store(int slot, Answer answer)
{
    run(std::move(answer), [this, slot](const Answer &done) {
        switch (m_window.commands().store(
            slot, failing(done, tr("Slot %1 did not change: %2").arg(slot)))) {
        case SlotCommands::StoreResult::Stored:
            done({});
            break;
        case SlotCommands::StoreResult::Kept:
            done({Status::Kept,
                  tr("Slot %1 kept its text: the replacement was not confirmed.").arg(slot)});
            break;
        case SlotCommands::StoreResult::Failed:
            break; // answered before the message showed
        }
    });
}

void WindowCommands::copy(int slot, Answer answer)
{
    run(std::move(answer), [this, slot](const Answer &done) {
        if (m_window.commands().copy(
                slot, failing(done, tr("Slot %1 was not put on the clipboard: %2").arg(slot))))
            done({});
    });
}

void WindowCommands::menu(Answer answer)
{
    const bool waiting = std::any_of(m_queue.begin(), m_queue.end(),
                                     [](const Queued &queued) { return queued.menu; });
    if (m_window.menuIsOpen() || waiting) {
        answer({Status::Busy, tr("Stashbay's menu of slots is open already.")});
        return;
    }
    run(
        std::move(answer),
        [this](const Answer &done) {
            const int copied = m_window.copyFromMenu(
                failing(done, tr("The slot chosen was not put on the clipboard: %1")));
            done({Status::Done, {}, copied});
        },
        true);
}
