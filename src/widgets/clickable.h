// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

/// The click of a widget that is not a button: a left press and then a release on it, Space,
/// Return or Enter while it has the focus, or click() (a screen reader's Press). It reports
/// each as clicked(), unless a modal window other than the widget's own keeps the widget
/// from taking input. Made with its widget, it watches the widget's mouse and keys and lives
/// as long as the widget; other keys go on to the widget.
class ClickHandler final : public QObject
{
    Q_OBJECT
public:
    explicit ClickHandler(QWidget *widget);

    void click();

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    bool m_pressed = false;
};

/// Space, Return and Enter: the keys that click a focused clickable widget.
bool isClickKey(const QKeyEvent *event);

/// Draws the style's focus frame around `widget` while it has the focus: labels and
/// frameless fields draw none of their own.
void paintFocus(QWidget *widget);

/// Whether a modal window other than `widget`'s own keeps it from taking input. Clicks that
/// do not come as mouse events (a key, a screen reader's Press) honour it too.
bool blockedByModal(const QWidget *widget);

/// Lets screen readers press entry fields and clickable labels the way they press buttons,
/// and read an entry field's text. Safe to call more than once.
void installClickAccessibility();
