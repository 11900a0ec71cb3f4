// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>

/// What decides the Qt platform plugin at start, read before the application object exists.
struct StartupEnvironment
{
    QByteArray qpaPlatform; ///< QT_QPA_PLATFORM
    QByteArray waylandDisplay; ///< WAYLAND_DISPLAY
    QByteArray display; ///< DISPLAY
    bool platformArgument = false; ///< -platform on the command line, which Qt reads itself
};

/// The platform plugins to ask Qt for, in order, or "" to leave Qt's own choice. In a Wayland
/// session that also offers X11 (XWayland) this is xcb first: only there can the windows keep
/// themselves above other programs' windows and open at their designed places; Wayland
/// itself follows, should XWayland not answer. A platform the user chose, by
/// QT_QPA_PLATFORM or -platform, always stands.
inline QByteArray startupPlatform(const StartupEnvironment &env)
{
    if (!env.qpaPlatform.isEmpty() || env.platformArgument)
        return {};
    if (env.waylandDisplay.isEmpty() || env.display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

/// Reads the environment and command line for startupPlatform().
inline StartupEnvironment startupEnvironment(int argc, char **argv)
{
    StartupEnvironment env {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                            qgetenv("DISPLAY")};
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            env.platformArgument = true;
    }
    return env;
}
