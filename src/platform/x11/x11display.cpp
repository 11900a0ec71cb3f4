// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11display.h"

#include <QGuiApplication>

#include <X11/Xlib.h> // last: its macros (None, Bool ...) would meet Qt's names

namespace X11 {

const char *displayName()
{
    // The first call fixes the answer: one made before the application object exists would leave
    // nullptr for good.
    static const QByteArray name = [] {
        const auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display *display = x11 ? x11->display() : nullptr;
        // A copy of the string, so the returned pointer does not depend on Qt's connection staying
        // open.
        return display ? QByteArray(DisplayString(display)) : QByteArray();
    }();
    return name.isEmpty() ? nullptr : name.constData();
}

QByteArrayList withDisplay(const QByteArrayList &environment, const char *display)
{
    if (!display)
        return environment;
    QByteArrayList result;
    for (const QByteArray &entry : environment) {
        // Drops every old entry, so the appended one is the only match; the "=" spares names such
        // as DISPLAY_NUM.
        if (!entry.startsWith("DISPLAY="))
            result.append(entry);
    }
    result.append("DISPLAY=" + QByteArray(display));
    return result;
}

} // namespace X11
