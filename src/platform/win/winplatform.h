// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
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
    /// The frame from the window rectangle Windows keeps (GetWindowRect), which is what
    /// the designed outer sizes measure; Qt's own idea of it can leave out the borders.
    std::optional<QMargins> frameMargins(const QWidget *window) const override;
    /// A fixed window gets a frame without a sizing border and without a maximise box, and
    /// a close box comes with the system menu, so that the caption shows the window's icon.
    Qt::WindowFlags windowFlags(Qt::WindowFlags designed, bool fixedSize) const override;
    /// Brings the popup to the foreground (SetForegroundWindow), which Windows allows when
    /// the command that asked for it was allowed to hand over the foreground; once the popup
    /// has closed, the window that had the foreground before gets it back, unless the user
    /// has gone to another program meanwhile.
    void takeInput(QWidget *popup) override;

private:
    WinClipboard m_clipboard;
};
