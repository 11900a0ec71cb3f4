// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "afterfirstpaint.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

AfterFirstPaint::AfterFirstPaint(QWidget &window, std::function<void()> action)
    : QObject(&window)
    , m_action(std::move(action))
{
    window.installEventFilter(this);
    QTimer::singleShot(std::chrono::seconds(2), this, &AfterFirstPaint::run);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // The painted window goes to the X server only when the event loop is about to wait
    // (Qt's xcb connection flushes then, and was connected first): the action comes after
    // that, not in a timer that would keep the loop from waiting.
    if (watched == parent() && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &AfterFirstPaint::run, Qt::SingleShotConnection);
    }
    return false;
}

void AfterFirstPaint::run()
{
    if (m_action)
        std::exchange(m_action, nullptr)();
    deleteLater();
}
