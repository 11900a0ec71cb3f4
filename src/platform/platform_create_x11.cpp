#include "platform.h"

#include "x11/x11clipboard.h"
#include "x11/x11clipboardowner.h"
#include "x11/x11windows.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

/// On an X server the clipboard is read by the X11 backend; on any other Qt platform
/// (Wayland, offscreen) by the portable one.
class X11Platform final : public Platform
{
public:
    Clipboard &clipboard() override
    {
        if (QGuiApplication::platformName() == u"xcb"_qs)
            return m_x11;
        return Platform::clipboard();
    }

    void setWindowRules(QWidget *window, const WindowRules &rules) override
    {
        X11Windows::setRules(window, {rules.skipTaskbar, rules.immovable, rules.fixedSize});
    }

    std::optional<QMargins> frameMargins(const QWidget *window) const override
    {
        if (QGuiApplication::platformName() != u"xcb"_qs)
            return Platform::frameMargins(window);
        // What the window manager says is the frame it draws; Qt's own idea of it comes
        // from the window tree and can be stale while the window manager reparents. No
        // frame at all is what some (mutter) say of a dialog before they have framed it;
        // where a window manager really draws none, the program's other windows say so too.
        const auto extents = X11Windows::frameExtents(window);
        if (extents && !extents->isNull())
            return extents;
        // Before the window is mapped Qt knows no frame and says none.
        if (extents || !window->testAttribute(Qt::WA_Mapped))
            return std::nullopt;
        return Platform::frameMargins(window);
    }

    void bringToFront(QWidget *window) override
    {
        Platform::bringToFront(window);
        X11Windows::activate(window);
    }

    void watchFrame(QWidget *window) override
    {
        X11Windows::watchFrame(window, frameChangedEvent());
    }

    PutBack putBack(QWidget *window, QPoint place) override
    {
        const auto real = X11Windows::truePlace(window);
        if (!real)
            return Platform::putBack(window, place);
        if (real->buttonHeld)
            return PutBack::Later;
        if (real->topLeft == place)
            return PutBack::Done;
        // Asked of the server, not of Qt: a window manager that ignores a program's moves
        // while the user drags a window (kwin_x11) leaves Qt believing the window where it
        // asked, and Qt would ask nothing more.
        X11Windows::requestMove(window, place);
        return PutBack::Asked;
    }

private:
    X11Clipboard m_x11;
};

} // namespace

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<X11Platform>();
}

int Platform::holdClipboard()
{
    return holdClipboardText();
}
