// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11windows.h"

#include "xcbreply.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmFuncAll = 1u << 0;
constexpr uint32_t kMwmFuncResize = 1u << 1;
constexpr uint32_t kMwmFuncMove = 1u << 2;
constexpr uint32_t kMwmFuncMaximize = 1u << 4;

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != u"xcb"_qs)
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Interned once per name for the run; the atoms of one X server never change.
    static QHash<QByteArray, xcb_atom_t> atoms;
    const QByteArray key(name);
    if (const auto found = atoms.constFind(key); found != atoms.cend())
        return *found;
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData());
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms.insert(key, value);
    return value;
}

using PropertyReply = Reply<xcb_get_property_reply_t>;

PropertyReply property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                       uint32_t longs)
{
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, longs);
    return PropertyReply(xcb_get_property_reply(c, cookie, nullptr));
}

xcb_window_t root(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

void sendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                const std::array<uint32_t, 5> &data)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data.at(i);
    xcb_send_event(c, 0, root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

/// Removes `functions` from the Motif hints Qt wrote for the window's flags.
void withoutFunctions(xcb_connection_t *c, xcb_window_t window, uint32_t functions)
{
    const xcb_atom_t hintsAtom = atom(c, "_MOTIF_WM_HINTS");
    std::array<uint32_t, 5> hints {};
    if (const PropertyReply reply = property(c, window, hintsAtom, hintsAtom, 5);
        reply && reply->format == 32 && reply->value_len == 5) {
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        std::copy(values, values + 5, hints.begin());
    }
    uint32_t &flags = hints[0];
    uint32_t &allowed = hints[1];
    if (!(flags & kMwmHintsFunctions)) {
        flags |= kMwmHintsFunctions;
        allowed = kMwmFuncAll;
    }
    // With the "all" bit set, the other bits name the functions taken away.
    if (allowed & kMwmFuncAll)
        allowed |= functions;
    else
        allowed &= ~functions;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, hintsAtom, hintsAtom, 32, 5,
                        hints.data());
}

/// The program's one native event filter of type `Filter`, installed when first asked for; it
/// lives as long as the application.
template<typename Filter> Filter &installedOnce()
{
    static Filter *filter = [] {
        auto *created = new Filter;
        QCoreApplication::instance()->installNativeEventFilter(created);
        return created;
    }();
    return *filter;
}

/// Tells each watched window when the window manager changes its frame, and keeps the task-bar
/// rule and Qt's idea of the window's place once it is mapped.
class FrameWatcher final : public QAbstractNativeEventFilter
{
public:
    static FrameWatcher &instance() { return installedOnce<FrameWatcher>(); }

    void watch(xcb_window_t window, QWidget *widget, QEvent::Type type, xcb_atom_t extents)
    {
        m_extents = extents;
        Watched &watched = m_windows[window];
        watched.frameEvent = type;
        forgetOnDestruction(window, widget, watched);
    }

    /// Once the window is mapped: the task-bar rule sent again, since some window managers
    /// (mutter) take none from the state a window maps with; and Qt told the window's true
    /// place where the window manager has not (see tellTruePlace()).
    void whenMapped(xcb_window_t window, QWidget *widget, bool skipTaskbar)
    {
        Watched &watched = m_windows[window];
        watched.skipTaskbar = skipTaskbar;
        forgetOnDestruction(window, widget, watched);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const auto type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            const auto found = m_windows.constFind(notify->window);
            if (notify->atom == m_extents && found != m_windows.cend() && found->widget
                && found->frameEvent != QEvent::None)
                QCoreApplication::postEvent(found->widget, new QEvent(found->frameEvent));
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            const auto found = m_windows.constFind(notify->window);
            if (found != m_windows.cend() && found->skipTaskbar)
                addState(notify->window, "_NET_WM_STATE_SKIP_TASKBAR");
            if (found != m_windows.cend() && found->widget)
                tellTruePlace(notify->window, found->widget);
        }
        return false;
    }

    /// Tells Qt where `window` really is when its idea differs. Some window managers
    /// (icewm) place the frame twice while mapping a window and report only the first place
    /// to it, so that Qt, which trusts the report, believes the window lower than it is, and
    /// puts its menus and tooltips too low.
    static void tellTruePlace(xcb_window_t window, const QWidget *widget)
    {
        xcb_connection_t *c = connection();
        const QWindow *handle = widget->windowHandle();
        if (!c || !handle)
            return;
        const auto place = xcb_translate_coordinates(c, window, root(c), 0, 0);
        const auto size = xcb_get_geometry(c, window);
        const Reply<xcb_translate_coordinates_reply_t> real(
            xcb_translate_coordinates_reply(c, place, nullptr));
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, size, nullptr));
        if (!real || !geometry)
            return;
        // Qt's idea in the server's pixels (one screen: its scale alone).
        const QPointF believed = QPointF(handle->geometry().topLeft()) * handle->devicePixelRatio();
        if (qAbs(believed.x() - real->dst_x) < 1 && qAbs(believed.y() - real->dst_y) < 1)
            return;
        // The report that the window manager owes (ICCCM 4.1.5).
        xcb_configure_notify_event_t report {};
        report.response_type = XCB_CONFIGURE_NOTIFY;
        report.event = window;
        report.window = window;
        report.x = real->dst_x;
        report.y = real->dst_y;
        report.width = geometry->width;
        report.height = geometry->height;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&report));
        xcb_flush(c);
    }

private:
    struct Watched;
    static void forgetOnDestruction(xcb_window_t window, QWidget *widget, Watched &watched)
    {
        if (watched.widget)
            return;
        watched.widget = widget;
        // Window ids come back for other windows; each opening of a dialog adds one.
        QObject::connect(widget, &QObject::destroyed, qApp,
                         [window] { instance().m_windows.remove(window); });
    }

    static void addState(xcb_window_t window, const char *state)
    {
        if (xcb_connection_t *c = connection()) {
            constexpr uint32_t kAdd = 1;
            constexpr uint32_t kFromApplication = 1;
            sendToRoot(c, window, atom(c, "_NET_WM_STATE"),
                       {kAdd, atom(c, state), 0, kFromApplication, 0});
            xcb_flush(c);
        }
    }

    struct Watched
    {
        QPointer<QWidget> widget;
        QEvent::Type frameEvent = QEvent::None;
        bool skipTaskbar = false;
    };
    QHash<xcb_window_t, Watched> m_windows;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
};

/// Asks for windows to be activated on the user's behalf at the X server's present time, which
/// a change to a property of the window's own brings back: the time of the request, just
/// after the user's action that made it (a key binding's command), later than any click
/// before it.
class Activator final : public QAbstractNativeEventFilter
{
public:
    static Activator &instance() { return installedOnce<Activator>(); }

    void activate(xcb_connection_t *c, xcb_window_t window)
    {
        m_timeAtom = atom(c, "STASHBAY_TIME");
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, m_timeAtom, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(c);
        m_waiting.insert(window);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->atom != m_timeAtom || !m_waiting.remove(notify->window))
            return false;
        if (xcb_connection_t *c = connection()) {
            // Source 2, as a task bar asks: for the user, from outside the program.
            constexpr uint32_t kSourcePager = 2;
            sendToRoot(c, notify->window, atom(c, "_NET_ACTIVE_WINDOW"),
                       {kSourcePager, notify->time, XCB_WINDOW_NONE, 0, 0});
            xcb_flush(c);
        }
        return true; // the program's own property: nothing for Qt
    }

private:
    QSet<xcb_window_t> m_waiting;
    xcb_atom_t m_timeAtom = XCB_ATOM_NONE;
};

} // namespace

namespace X11Windows {

void setRules(QWidget *window, const Platform::WindowRules &rules)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    if (rules.skipTaskbar) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE");
        const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    }
    FrameWatcher::instance().whenMapped(id, window, rules.skipTaskbar);
    uint32_t taken = 0;
    if (rules.immovable)
        taken |= kMwmFuncMove;
    if (rules.fixedSize)
        taken |= kMwmFuncResize | kMwmFuncMaximize;
    if (taken)
        withoutFunctions(c, id, taken);
    xcb_flush(c);
}

std::optional<QMargins> frameExtents(const QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const PropertyReply reply = property(c, xcb_window_t(window->winId()),
                                         atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    // left, right, top, bottom
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

void activate(QWidget *window)
{
    if (xcb_connection_t *c = connection())
        Activator::instance().activate(c, xcb_window_t(window->winId()));
}

QByteArray startupRemoval(const QByteArray &startupId)
{
    // A value with a space, a quote or a backslash goes in quotes, those two escaped.
    QByteArray value;
    bool quoted = startupId.isEmpty();
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            value += '\\';
        quoted = quoted || c == ' ' || c == '"' || c == '\\';
        value += c;
    }
    if (quoted)
        value = '"' + value + '"';
    return "remove: ID=" + value + '\0';
}

void endStartup(QWidget *window, const QByteArray &startupId)
{
    xcb_connection_t *c = connection();
    if (!c || startupId.isEmpty())
        return;
    // The message goes in pieces of 20 bytes, the first of one type and the rest of another.
    const QByteArray message = startupRemoval(startupId);
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = xcb_window_t(window->winId());
    event.type = atom(c, "_NET_STARTUP_INFO_BEGIN");
    constexpr qsizetype kPiece = sizeof event.data.data8;
    for (qsizetype at = 0; at < message.size(); at += kPiece) {
        std::fill(std::begin(event.data.data8), std::end(event.data.data8), 0);
        const QByteArray piece = message.mid(at, kPiece);
        std::copy(piece.cbegin(), piece.cend(), std::begin(event.data.data8));
        xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
        event.type = atom(c, "_NET_STARTUP_INFO");
    }
    xcb_flush(c);
}

std::optional<Place> truePlace(const QWidget *window)
{
    xcb_connection_t *c = connection();
    const QWindow *handle = window->windowHandle();
    if (!c || !handle || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    const auto place = xcb_translate_coordinates(c, id, root(c), 0, 0);
    const auto pointer = xcb_query_pointer(c, root(c));
    const Reply<xcb_translate_coordinates_reply_t> real(
        xcb_translate_coordinates_reply(c, place, nullptr));
    const Reply<xcb_query_pointer_reply_t> buttons(xcb_query_pointer_reply(c, pointer, nullptr));
    if (!real || !buttons)
        return std::nullopt;
    constexpr uint16_t kAnyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3
        | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    // The server's pixels in Qt's (one screen: its scale alone).
    const qreal ratio = handle->devicePixelRatio();
    return Place {QPointF(real->dst_x / ratio, real->dst_y / ratio).toPoint(),
                  (buttons->mask & kAnyButton) != 0};
}

void requestMove(QWidget *window, QPoint topLeft)
{
    xcb_connection_t *c = connection();
    const QWindow *handle = window->windowHandle();
    if (!c || !handle)
        return;
    // The window's gravity is static (Qt's), so the place asked is the client area's.
    const QPoint native = (QPointF(topLeft) * handle->devicePixelRatio()).toPoint();
    const std::array<uint32_t, 2> values {uint32_t(native.x()), uint32_t(native.y())};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values.data());
    xcb_flush(c);
}

void watchFrame(QWidget *window, QEvent::Type type)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    FrameWatcher::instance().watch(id, window, type, atom(c, "_NET_FRAME_EXTENTS"));
    sendToRoot(c, id, atom(c, "_NET_REQUEST_FRAME_EXTENTS"), {});
    xcb_flush(c);
}

} // namespace X11Windows
