#pragma once

class QKeyEvent;
class QMouseEvent;
class QWidget;

/// A left click as a widget sees it: a press and then a release on the widget.
class ClickTracker
{
public:
    void press(QMouseEvent *event);
    /// True when this release completes a click on `widget`.
    bool release(QMouseEvent *event, const QWidget *widget);

private:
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
