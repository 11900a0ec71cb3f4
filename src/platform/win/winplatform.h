#pragma once

#include "platform/platform.h"
#include "winclipboard.h"

/// The Windows backend: the clipboard, the always-on-top call and the work area through
/// user32; everything else is the portable Qt implementation.
class WinPlatform final : public Platform
{
public:
    Clipboard &clipboard() override;
    /// Sets the stays-on-top flag and, once the window has its native handle, also calls
    /// SetWindowPos(HWND_TOPMOST) on it each time it is shown.
    void makeTopmost(QWidget *window) override;
    /// SPI_GETWORKAREA, in Qt's device-independent pixels; the portable answer when the
    /// system gives none.
    QRect workArea(const QWidget *window) const override;

private:
    WinClipboard m_clipboard;
};
