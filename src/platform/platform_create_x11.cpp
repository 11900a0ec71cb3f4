#include "platform.h"

#include "x11/x11clipboard.h"
#include "x11/x11clipboardowner.h"
#include "x11/x11windows.h"

#include <QGuiApplication>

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
        if (rules.skipTaskbar || rules.immovable || rules.fixedSize)
            X11Windows::setRules(window, {rules.skipTaskbar, rules.immovable, rules.fixedSize});
    }

    std::optional<QMargins> frameMargins(const QWidget *window) const override
    {
        // What the window manager says is the frame it draws; Qt's own idea of it comes
        // from the window tree and can be stale while the window manager reparents.
        if (const auto extents = X11Windows::frameExtents(window))
            return extents;
        return Platform::frameMargins(window);
    }

    void watchFrame(QWidget *window) override
    {
        X11Windows::watchFrame(window, frameChangedEvent());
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
