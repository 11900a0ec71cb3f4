// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <new>

namespace {

QClipboard &systemClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw ClipboardError("no clipboard");
    return *clipboard;
}

/// Runs a clipboard call, turning a lack of memory into a ClipboardError.
template<typename Call> auto guarded(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

} // namespace

QString QtClipboard::text()
{
    return guarded([] {
        // Never null: callers compare against "".
        QString text = systemClipboard().text();
        return text.isNull() ? QString(u""_qs) : text;
    });
}

bool QtClipboard::hasText()
{
    return guarded([] {
        QClipboard &clipboard = systemClipboard();
        // Our own text is at hand; an empty one offers nothing to paste.
        if (clipboard.ownsClipboard())
            return !clipboard.text().isEmpty();
        const QMimeData *data = clipboard.mimeData();
        return data && data->hasText();
    });
}

void QtClipboard::clear()
{
    guarded([] { systemClipboard().clear(); });
}

void QtClipboard::setText(const QString &text)
{
    guarded([&text] { systemClipboard().setText(text); });
}
