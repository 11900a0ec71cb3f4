// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "clickable.h"

#include <QLabel>

/// A label that reports its clicks through clicks(). Tab reaches it, and it shows its focus.
/// Its text is plain text, and the label draws it itself: QLabel lays out the text of a
/// label that takes the focus as a rich text document, which would cost the main window's
/// start more than all its other labels.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    ClickHandler &clicks() { return *m_click; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ClickHandler *m_click;
};
