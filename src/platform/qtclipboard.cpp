#include "qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QClipboard &systemClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw ClipboardError("no clipboard");
    return *clipboard;
}

} // namespace

QString QtClipboard::text()
{
    // Never null: callers compare against "".
    QString text = systemClipboard().text();
    return text.isNull() ? QString(u""_qs) : text;
}

void QtClipboard::clear()
{
    systemClipboard().clear();
}

void QtClipboard::setText(const QString &text)
{
    systemClipboard().setText(text);
}
