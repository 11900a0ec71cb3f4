// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "holdoption.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;

class QWidget;

/// A message box's look, by the numbers the windows are designed with.
enum class MsgStyle { Ok = 0, Exclamation = 48 };

/// Everything the windows take from the system. The base class is the portable
/// Qt implementation; a backend overrides only what differs, and tests hand in
/// their own.
class Platform
{
public:
    Platform();
    virtual ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    /// The backend for this system.
    static std::unique_ptr<Platform> create();
    /// The program started anew at its end, with kHoldClipboardOption, to keep its text on a
    /// clipboard that the system does not keep by itself (X11): serves it until another
    /// program takes the clipboard, with no window. The exit status.
    static int holdClipboard();

    /// The system clipboard in text format.
    virtual Clipboard &clipboard();

    /// Keeps `window` above all windows that are not topmost. Call before the first show.
    virtual void makeTopmost(QWidget *window);

    /// The desktop work area (the screen less docked bars) in pixels.
    virtual QRect workArea(const QWidget *window) const;

    /// What a window asks of the window manager beyond its flags.
    struct WindowRules
    {
        bool skipTaskbar = false; ///< no button in the task bar
        bool immovable = false; ///< the user cannot move it
        bool fixedSize = false; ///< the user cannot resize or maximise it
    };
    /// The flags to make a window with, from those of its design: where the system draws
    /// the frame from the flags alone, a window of a fixed size needs more of them.
    virtual Qt::WindowFlags windowFlags(Qt::WindowFlags designed, bool fixedSize) const;

    /// Asks the window manager to keep `rules` for `window`. Call before the window maps:
    /// from its first Show event at the latest.
    virtual void setWindowRules(QWidget *window, const WindowRules &rules);

    /// The frame the window manager draws around `window`, once it is known.
    virtual std::optional<QMargins> frameMargins(const QWidget *window) const;
    /// Sends `window` a frameChangedEvent() whenever the window manager changes its frame,
    /// where the system tells (a window manager may frame a window only after mapping it).
    virtual void watchFrame(QWidget *window);
    static QEvent::Type frameChangedEvent();

    /// Restores `window` when minimised, raises it and gives it the focus, asked by the user
    /// from outside the program (a command bound to a key). The window manager is told that
    /// the user asked, so that its focus-stealing prevention lets the request through.
    virtual void bringToFront(QWidget *window);
    /// The desktop started the program again, and the program that runs answers for that
    /// start with `window`: the start's feedback (a busy pointer, a task bar's entry) ends.
    /// `startupId` is the id the desktop gave the start (its startup notification id on
    /// X11, "" for none).
    virtual void answerStart(QWidget *window, const QByteArray &startupId);

    /// Gives `popup`, just shown at the user's request from outside the program (a command
    /// bound to a key) while another program is in use, the keyboard and the pointer: the
    /// keys typed next go to it, and a click elsewhere closes it. Call from its Show event.
    virtual void takeInput(QWidget *popup);

    /// Keeps a modal dialog from staying minimised: a window manager may minimise it (and,
    /// some, its owner with it) and leave the owner blocked behind a window nobody sees. Each
    /// time it is minimised it comes back at once, normal and active, where it was. Call
    /// once, before the window is shown.
    void keepUnminimised(QWidget *window);
    /// The same for a window made where no Platform is at hand, brought back by `bringBack`.
    static void keepUnminimised(QWidget *window, std::function<void(QWidget *)> bringBack);
    /// Restores `window` when minimised, shows and raises it and gives it the focus, as far
    /// as the program alone can.
    static void showInFront(QWidget *window);

    /// What putBack() did.
    enum class PutBack {
        Done, ///< the window is at its place
        Asked, ///< a move there was asked for: look again a little later
        Later, ///< nothing yet: the user holds a mouse button down, and may be dragging it
    };
    /// Puts `window`'s client area back at `place` (pixels) where anything has moved it.
    virtual PutBack putBack(QWidget *window, QPoint place);

    /// A modal message box with an OK button. An empty title shows the application's title.
    virtual void msgBox(const QString &prompt, MsgStyle style = MsgStyle::Ok,
                        const QString &title = {});

    /// The application's title, "Stashbay".
    static QString appTitle();

private:
    std::unique_ptr<Clipboard> m_clipboard;
};
