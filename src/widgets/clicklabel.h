#pragma once

#include "clickable.h"

#include <QLabel>

/// A label that reports a left click (press and release on it), Space or Return when it
/// has the focus, and a screen reader's Press. Tab reaches it, and it shows its focus.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    /// Reports a click unless a modal window keeps this one from taking input.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ClickTracker m_click;
};
