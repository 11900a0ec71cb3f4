// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "charwidths.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QTextLayout>

#include <memory>

/// The shaped visual lines of the box, by line number: each laid out when it is first asked
/// for, and kept over an edit where its line did not change, at its new position. Only lines
/// that are (or were lately) on screen are kept.
class LineLayouts
{
public:
    struct Line
    {
        qsizetype start = 0;
        qsizetype end = 0;
        std::shared_ptr<QTextLayout> layout;
        QList<QRectF> marks; ///< control characters, in the line's own coordinates
    };

    /// What a line is laid out with.
    struct Style
    {
        QFont font;
        qreal width = 1;
        qreal tabStop = CharWidths::kTabStop;
        int lineHeight = 1;
    };

    /// An input method's composition, shown at `at` in the line's own positions.
    struct Preedit
    {
        int at = 0;
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };

    /// `source` (the text from `start` to `end`) laid out as one line of the box.
    static Line layOut(const QString &source, qsizetype start, const Style &style, bool rightToLeft,
                       const Preedit *preedit);

    /// Lines handed out under another numbering of the lines are forgotten.
    void follow(int numbering);
    /// The kept layout of `line`, null if there is none.
    const Line *find(int line) const;
    const Line &keep(int line, Line laid);
    void clear() { m_lines.clear(); }
    /// After an edit: the lines before `changedFrom` stay as they are, those from `unchanged`
    /// on are the same lines moved by `delta` code units, and those between go.
    void edited(int changedFrom, int unchanged, qsizetype delta);

private:
    static constexpr int kKept = 512;

    QHash<int, Line> m_lines;
    int m_numbering = -1;
};
