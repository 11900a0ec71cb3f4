// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "caret.h"

#include "piecetable.h"

#include <QTextBoundaryFinder>

namespace Caret {

namespace {

/// A window of the text around `position` and a boundary finder over it.
struct Window
{
    Window(const PieceTable &text, qsizetype position, QTextBoundaryFinder::BoundaryType type)
        : from(qMax(qsizetype(0), position - kWindow))
        , chars(text.mid(from, position + kWindow - from))
        , atStart(from == 0)
        , atEnd(from + chars.size() >= text.size())
        , finder(type, chars)
    {
    }
    qsizetype from;
    QString chars;
    bool atStart;
    bool atEnd;
    QTextBoundaryFinder finder;
};

bool isWordStart(const QTextBoundaryFinder &finder)
{
    return finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
}

} // namespace

qsizetype nextCluster(const PieceTable &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    const qsizetype next = w.finder.toNextBoundary();
    return next < 0 ? w.from + w.chars.size() : w.from + next;
}

qsizetype previousCluster(const PieceTable &text, qsizetype position)
{
    if (position <= 0)
        return 0;
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    const qsizetype previous = w.finder.toPreviousBoundary();
    return previous < 0 ? w.from : w.from + previous;
}

qsizetype snap(const PieceTable &text, qsizetype position)
{
    position = qBound(qsizetype(0), position, text.size());
    if (position == 0 || position == text.size())
        return position;
    Window w(text, position, QTextBoundaryFinder::Grapheme);
    w.finder.setPosition(position - w.from);
    if (w.finder.isAtBoundary())
        return position;
    const qsizetype previous = w.finder.toPreviousBoundary();
    return previous < 0 ? w.from : w.from + previous;
}

qsizetype nextWord(const PieceTable &text, qsizetype position)
{
    for (qsizetype at = position; at < text.size();) {
        Window w(text, at, QTextBoundaryFinder::Word);
        w.finder.setPosition(at - w.from);
        for (qsizetype b = w.finder.toNextBoundary(); b >= 0; b = w.finder.toNextBoundary()) {
            if (w.from + b >= text.size())
                return text.size();
            if (isWordStart(w.finder) && b < w.chars.size())
                return w.from + b;
        }
        // No word starts in the window: go on from its end.
        at = w.from + w.chars.size();
        if (w.atEnd)
            break;
    }
    return text.size();
}

qsizetype previousWord(const PieceTable &text, qsizetype position)
{
    for (qsizetype at = position; at > 0;) {
        Window w(text, at, QTextBoundaryFinder::Word);
        w.finder.setPosition(at - w.from);
        for (qsizetype b = w.finder.toPreviousBoundary(); b >= 0;
             b = w.finder.toPreviousBoundary()) {
            if (w.from + b == 0)
                return 0;
            if (isWordStart(w.finder) && (b > 0 || w.atStart))
                return w.from + b;
        }
        at = w.from;
        if (w.atStart)
            break;
    }
    return 0;
}

Range wordAt(const PieceTable &text, qsizetype position)
{
    if (text.isEmpty())
        return {};
    position = qBound(qsizetype(0), position, text.size());
    Window w(text, position, QTextBoundaryFinder::Word);
    qsizetype at = position - w.from;
    if (at == w.chars.size() && at > 0)
        --at; // at the end: the word before
    w.finder.setPosition(at);
    qsizetype start = w.finder.isAtBoundary() ? at : w.finder.toPreviousBoundary();
    w.finder.setPosition(at);
    qsizetype end = w.finder.toNextBoundary();
    if (start < 0)
        start = 0;
    if (end < 0)
        end = w.chars.size();
    return {snap(text, w.from + start), snap(text, w.from + end)};
}

} // namespace Caret
