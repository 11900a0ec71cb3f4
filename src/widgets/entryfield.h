#pragma once

#include "clickable.h"

#include <QLineEdit>

/// The first characters of a slot's text as one readable line: line breaks show
/// as U+21B5 and control characters as their control pictures.
QString entryPreview(const QString &text);

/// A slot's entry field, a view of the slot: a short preview of its text, since QLineEdit
/// truncates at 32767 characters and lays out the whole line on every paint, and its name as
/// the tooltip, shown as typed. Tab reaches it, and Space or Return opens it like a click.
class EntryField final : public QLineEdit
{
    Q_OBJECT
public:
    explicit EntryField(QWidget *parent = nullptr);

    /// Shows the preview of `text`.
    void setPreview(const QString &text);

    QString name() const { return toolTip(); }
    void setName(const QString &name);

    /// Reports a click unless a modal window keeps this one from taking input.
    void click();

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ClickTracker m_click;
};
