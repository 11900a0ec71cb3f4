// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QObject>

#include <functional>

class QWidget;

/// Runs an action once, just after a window's first paint has reached the screen (or after
/// two seconds, should it never paint), and then goes. Start-up puts here what the first
/// paint need not wait for. Made with its window, it goes with the window too.
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget &window, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> m_action;
    bool m_painted = false;
};
