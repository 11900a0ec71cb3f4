// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11platform.h"

#include "x11windows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb"_qs;
}

/// Asks for a shown popup's grabs of the keyboard and the pointer, again and again, until
/// they are given, the popup is hidden (which ends them) or the user has held the keys of
/// the binding for longer than anyone does.
class InputTaker final : public QObject
{
public:
    explicit InputTaker(QWidget *popup)
        : QObject(popup)
        , m_popup(popup)
    {
        m_clock.start();
        connect(&m_retry, &QTimer::timeout, this, &InputTaker::take);
        m_retry.start(kRetryMs);
        take();
    }

private:
    static constexpr int kRetryMs = 20;
    static constexpr int kPatienceMs = 10'000;

    void take()
    {
        QWindow *window = m_popup->windowHandle();
        const bool taken = window && m_popup->isVisible() && window->setKeyboardGrabEnabled(true)
            && window->setMouseGrabEnabled(true);
        if (taken || !m_popup->isVisible() || m_clock.elapsed() > kPatienceMs) {
            m_retry.stop();
            deleteLater();
        }
    }

    QWidget *m_popup;
    QTimer m_retry;
    QElapsedTimer m_clock;
};

} // namespace

Clipboard &X11Platform::clipboard()
{
    if (onX11())
        return m_x11;
    return Platform::clipboard();
}

void X11Platform::setWindowRules(QWidget *window, const WindowRules &rules)
{
    X11Windows::setRules(window, rules);
}

std::optional<QMargins> X11Platform::frameMargins(const QWidget *window) const
{
    if (!onX11())
        return Platform::frameMargins(window);
    // What the window manager says is the frame it draws; Qt's own idea of it comes from the
    // window tree and can be stale while the window manager reparents. No frame at all is
    // what some (mutter) say of a dialog before they have framed it; where a window manager
    // really draws none, the program's other windows say so too.
    const auto extents = X11Windows::frameExtents(window);
    if (extents && !extents->isNull())
        return extents;
    // Before the window is mapped Qt knows no frame and says none.
    if (extents || !window->testAttribute(Qt::WA_Mapped))
        return std::nullopt;
    return Platform::frameMargins(window);
}

void X11Platform::bringToFront(QWidget *window)
{
    Platform::bringToFront(window);
    X11Windows::activate(window);
}

void X11Platform::answerStart(QWidget *window, const QByteArray &startupId)
{
    X11Windows::endStartup(window, startupId);
}

void X11Platform::takeInput(QWidget *popup)
{
    if (!onX11()) {
        Platform::takeInput(popup);
        return;
    }
    new InputTaker(popup);
}

void X11Platform::watchFrame(QWidget *window)
{
    X11Windows::watchFrame(window, frameChangedEvent());
}

Platform::PutBack X11Platform::putBack(QWidget *window, QPoint place)
{
    const auto real = X11Windows::truePlace(window);
    if (!real)
        return Platform::putBack(window, place);
    if (real->buttonHeld)
        return PutBack::Later;
    if (real->topLeft == place)
        return PutBack::Done;
    // Asked of the server, not of Qt: a window manager that ignores a program's moves while
    // the user drags a window (kwin_x11) leaves Qt believing the window where it asked, and
    // Qt would ask nothing more.
    X11Windows::requestMove(window, place);
    return PutBack::Asked;
}
