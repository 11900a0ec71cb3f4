// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "hardening.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace {

#ifdef Q_OS_LINUX
/// The value of a Qt option given as "-name value" or "--name value", or "".
QByteArray option(int argc, char **argv, QByteArrayView name)
{
    // Stopping one short of argc means argv[i + 1] exists, so an option standing last without a
    // value is ignored. The first match wins.
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArrayView arg(argv[i]);
        // Dropping one dash lets "--platform" and "-platform" compare alike.
        if (arg.startsWith("--"))
            arg = arg.sliced(1);
        if (arg.startsWith('-') && arg.sliced(1) == name)
            return argv[i + 1];
    }
    return {};
}

/// The platform plugins Qt is to try, in order, without their options; empty when Qt decides
/// from the desktop session itself.
QByteArrayList platforms(int argc, char **argv)
{
    // The command line goes before the environment, which is read only when the option is missing
    // or empty.
    QByteArray chosen = option(argc, argv, "platform");
    if (chosen.isEmpty())
        chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty()) {
        // Qt's own choice is xcb, but in a Wayland session it may take Wayland instead.
        if (qgetenv("XDG_SESSION_TYPE") == "wayland")
            return {};
        chosen = "xcb";
    }
    QByteArrayList names;
    // The order is kept and anything after a colon dropped: "wayland;xcb:x" gives "wayland",
    // "xcb".
    for (const QByteArray &entry : chosen.split(';')) {
        const qsizetype options = entry.indexOf(':');
        names.append(options < 0 ? entry : entry.left(options));
    }
    return names;
}

bool xcbUsable(const QByteArray &display)
{
    // xcb_connect returns a connection object even when it fails, so the error is asked for
    // separately and the object is released either way. A null name makes xcb read DISPLAY itself.
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool usable = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return usable;
}

bool waylandUsable()
{
    // WAYLAND_SOCKET names a descriptor that is already connected, so there is no path to try.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray("wayland-0")
                                                                     : qgetenv("WAYLAND_DISPLAY");
    if (!path.startsWith('/'))
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path is refused too: the zeroed byte left after the copy ends the
    // string.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool usable
        = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return usable;
}
#endif

} // namespace

namespace Hardening {

bool displayUsable(int argc, char **argv)
{
#ifdef Q_OS_LINUX
    const QByteArrayList tried = platforms(argc, argv);
    if (tried.isEmpty())
        return true;
    QByteArray display = option(argc, argv, "display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    for (const QByteArray &name : tried) {
        // Only xcb and names starting with "wayland" are probed. Any other, such as "offscreen",
        // counts as usable, and the first usable entry ends the search.
        if (name == "xcb" ? xcbUsable(display) : !name.startsWith("wayland") || waylandUsable())
            return true;
    }
    // Reached only when every entry was probed and failed, so the message need speak only of X and
    // Wayland.
    QByteArray why = display.isEmpty() ? QByteArray("no X display (DISPLAY is not set)")
                                       : "cannot connect to the X display " + display;
    if (!tried.contains("xcb"))
        why = "cannot connect to the Wayland display";
    else if (tried.size() > 1)
        why += ", nor to Wayland";
    std::fprintf(stderr, "stashbay: %s\n", why.constData());
    return false;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

} // namespace Hardening
