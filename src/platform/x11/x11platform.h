// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/platform.h"
#include "x11clipboard.h"

/// The X11 backend: on an X server the clipboard is read and served by the program's own X11
/// clipboard, and the windows' rules, frames, activation and places are asked of the X
/// server and the window manager; on any other Qt platform (Wayland, offscreen) everything
/// is the portable Qt implementation.
class X11Platform final : public Platform
{
public:
    Clipboard &clipboard() override;
    void setWindowRules(QWidget *window, const WindowRules &rules) override;
    /// What the window manager says is the frame it draws.
    std::optional<QMargins> frameMargins(const QWidget *window) const override;
    void bringToFront(QWidget *window) override;
    void answerStart(QWidget *window, const QByteArray &startupId) override;
    /// Asks the X server for the keyboard and the pointer until it gives them: the program
    /// that ran the key binding (the window manager, a hot key daemon) holds the keyboard
    /// until the user lets go of the keys, and refuses a grab meanwhile. Only its keys and
    /// clicks close the popup, not the program's losing the focus; one that gets no grabs
    /// within 10 s is hidden.
    void takeInput(QWidget *popup) override;
    void watchFrame(QWidget *window) override;
    PutBack putBack(QWidget *window, QPoint place) override;

private:
    X11Clipboard m_x11;
};
