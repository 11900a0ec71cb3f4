#include "platform.h"

#include "x11/x11clipboard.h"
#include "x11/x11clipboardowner.h"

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
