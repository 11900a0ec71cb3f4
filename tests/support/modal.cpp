// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

/// Runs `action` on the next window that `active` gives, other than the one it gives now.
void onNext(QWidget *(*active)(), const char *what, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    // The QPointer turns null if that window is destroyed, so a new window that happens to get the
    // same address is not mistaken for the old one.
    QPointer<QWidget> before = active();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *window = active();
        if (window && window != before.data() && window->isVisible()) {
            // The timer stops before the action runs, because an action that spins an event loop
            // of its own would otherwise let it fire again and run the action twice. deleteLater()
            // is used because this code is running inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            action(window);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail(what, __FILE__, __LINE__);
        }
    });
    timer->start(5);
}

} // namespace

void onNextModal(std::function<void(QWidget *)> action)
{
    // Call this before opening the window: exec() blocks its caller, and a window that is already
    // active counts as the old one.
    onNext(&QApplication::activeModalWidget, "no modal window opened", std::move(action));
}

void onNextPopup(std::function<void(QWidget *)> action)
{
    onNext(&QApplication::activePopupWidget, "no popup opened", std::move(action));
}

int visibleTopLevelCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            ++count;
    }
    return count;
}
