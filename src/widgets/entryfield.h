// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "clickable.h"
#include "platform/compacttext.h"

#include <QWidget>

/// The first characters of a slot's text as one readable line: line breaks show
/// as U+21B5 and control characters as their control pictures.
QString entryPreview(const QString &text);

/// A slot's name as its tooltip shows it: literally (markup in the name is shown, not
/// obeyed), every space kept, wrapped at spaces into lines a screen can hold, and a long run
/// without a space allowed to break every few characters.
QString nameToolTip(const QString &name);

/// A slot's entry field, a view of the slot: a short preview of its text, and its name as
/// the tooltip, shown as typed. Nobody types into it, so it is a plain widget that draws its
/// one line rather than a line edit, which would cut the text at 32767 characters, lay out
/// the whole line on every paint and cost a text control per slot at start-up. Tab reaches
/// it, the preview shows selected while it has the focus, and Space or Return opens it like
/// a click (clicks() reports them).
class EntryField final : public QWidget
{
    Q_OBJECT
public:
    explicit EntryField(QWidget *parent = nullptr);

    /// The preview shown.
    const QString &text() const { return m_preview; }
    /// Shows the preview of `text`.
    void setPreview(const QString &text);
    /// The same for a text as a slot keeps it: only its start is read.
    void setPreview(const CompactText &text);

    QString name() const { return toolTip(); }
    void setName(const QString &name);

    ClickHandler &clicks() { return *m_click; }

    /// Where the character at `offset` of the preview is drawn, in the field's coordinates
    /// (it may lie past the field's end, where the line is cut); null past the preview.
    QRect characterRect(qsizetype offset) const;
    /// The offset of the preview's character drawn at `point` (the field's coordinates), or
    /// -1 where none is.
    qsizetype characterAt(const QPoint &point) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPreview();
    /// The one line the preview is drawn in.
    QRect previewLine() const;

    QString m_preview;
    ClickHandler *m_click;
};
