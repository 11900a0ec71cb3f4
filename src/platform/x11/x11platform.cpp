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

/// The input of a popup that opens while another program is in use, for as long as it is
/// shown. It asks for the popup's grabs of the keyboard and the pointer again and again until
/// they are given: the program that ran a key binding holds the keyboard until the keys are
/// released. A popup that gets no grabs in the time anyone holds a key is hidden: no key and
/// no click elsewhere could close it. And only the user's keys and clicks close it: Qt also
/// closes every popup when the program stops being the active one, which the focus events of
/// the grabs themselves, or another program that moves the focus, make it believe while the
/// popup still holds the keyboard.
class PopupInput final : public QObject
{
public:
    explicit PopupInput(QWidget *popup)
        : QObject(popup)
        , m_popup(popup)
    {
        m_clock.start();
        popup->installEventFilter(this);
        connect(&m_retry, &QTimer::timeout, this, &PopupInput::take);
        m_retry.start(kRetryMs);
        take();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // What the popup does with the user's key or click, closing included, it does
            // while the event is delivered.
            m_userInput = true;
            QTimer::singleShot(0, this, [this] { m_userInput = false; });
            break;
        case QEvent::Close:
            if (!m_userInput) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        if (event->type() == QEvent::Hide) {
            // The X server ends the grabs of a window that is no longer shown.
            m_retry.stop();
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int kRetryMs = 20;
    static constexpr int kPatienceMs = 10'000;

    void take()
    {
        QWindow *window = m_popup->windowHandle();
        if (window && m_popup->isVisible() && window->setKeyboardGrabEnabled(true)
            && window->setMouseGrabEnabled(true)) {
            m_retry.stop();
        } else if (m_clock.elapsed() > kPatienceMs) {
            m_retry.stop();
            m_popup->hide();
        }
    }

    QWidget *m_popup;
    QTimer m_retry;
    QElapsedTimer m_clock;
    bool m_userInput = false; ///< a key or click of the user's is being delivered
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
    new PopupInput(popup);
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
