// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "windowdesign.h"

#include "windowplace.h"

#include "platform/art.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace {

bool isEnterKey(const QKeyEvent *event)
{
    const int key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool isEscapeKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

/// Keeps a window to its design for as long as it lives: watches its keys, its showing, its
/// frame and its state. Keys reach it only when the focused control leaves them: a text box
/// keeps Enter for its new line, a clickable label or entry field clicks on it.
class DesignKeeper final : public QObject
{
public:
    DesignKeeper(QWidget *window, Platform &platform, const WindowDesign &design)
        : QObject(window)
        , m_window(window)
        , m_platform(platform)
        , m_enter(design.enter)
        , m_escape(design.escape)
        , m_place(design.place)
        , m_fixedSize(design.fixedSize)
    {
        m_rules.skipTaskbar = design.skipTaskbar;
        m_rules.immovable = design.place == WindowDesign::Place::Fixed;
        m_rules.fixedSize = design.fixedSize;
        m_putBack.setSingleShot(true);
        connect(&m_putBack, &QTimer::timeout, this, [this] { putBackNow(); });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent *>(event));
        if (type == QEvent::Polish && m_enter == WindowDesign::Enter::FocusedButton) {
            // Auto-default buttons would make the first of them the dialog's default button
            // when it is shown, and Enter would press it from anywhere.
            for (QPushButton *button : m_window->findChildren<QPushButton *>())
                button->setAutoDefault(false);
        } else if (type == QEvent::Show) {
            // The focus shows from the start, not only once the user has pressed Tab.
            m_window->setAttribute(Qt::WA_KeyboardFocusChange);
            if (!std::exchange(m_shown, true)) {
                // The native window exists now and is not mapped yet: the rules must reach
                // the window manager before it first sees the window.
                m_platform.setWindowRules(m_window, m_rules);
                if (m_place != WindowDesign::Place::Kept) {
                    m_platform.watchFrame(m_window);
                    m_designed = m_window->geometry().topLeft();
                    place();
                }
            }
        } else if (type == Platform::frameChangedEvent()) {
            // A window manager that frames a window after mapping it tells the frame only
            // now; the window goes where the frame's size puts it, unless the user has
            // moved it meanwhile.
            if (m_place == WindowDesign::Place::Fixed || at(m_placed)) {
                place();
            } else if (m_placed) {
                // While the window maps, Qt may still hold the window manager's passing idea
                // of its place: looked at again once that has settled.
                QTimer::singleShot(kSettleMs, this, [this] {
                    if (at(m_placed))
                        place();
                });
            }
        } else if (type == QEvent::Move && m_place == WindowDesign::Place::Fixed) {
            putBackLater();
        } else if (type == QEvent::WindowStateChange && m_fixedSize) {
            keepSize();
        }
        return false;
    }

private:
    bool at(const std::optional<QPoint> &place) const
    {
        return place && m_window->geometry().topLeft() == *place;
    }

    bool keyPress(QKeyEvent *event)
    {
        if (isEscapeKey(event) && m_escape == WindowDesign::Escape::Ignored)
            return true;
        if (!isEnterKey(event) || m_enter != WindowDesign::Enter::FocusedButton)
            return false;
        // The event comes here only when the focused control has not taken it.
        if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            button && button->window() == m_window && button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }

    void place()
    {
        const QScreen *screen = m_window->screen();
        if (!screen)
            return;
        const QSize client = m_window->size();
        const QPoint place = m_place == WindowDesign::Place::Designed
            ? WindowPlace::keptInside(m_platform.workArea(m_window), m_designed, client,
                                      frameOrGuess())
            : WindowPlace::centredClient(screen->geometry(), client, frameOrGuess());
        m_placed = place;
        m_window->setGeometry(QRect(place, client));
    }

    /// The window's own frame once the window manager has told it; until then the frame of
    /// another of the program's windows, which the same window manager drew.
    QMargins frameOrGuess() const
    {
        if (const auto frame = m_platform.frameMargins(m_window))
            return *frame;
        for (const QWidget *other : QApplication::topLevelWidgets()) {
            if (other != m_window && other->isVisible()) {
                if (const auto frame = m_platform.frameMargins(other))
                    return *frame;
            }
        }
        return {};
    }

    void putBackLater()
    {
        if (!m_placed || at(m_placed) || !m_window->isVisible())
            return;
        m_putBackTries = 0;
        if (!m_putBack.isActive())
            m_putBack.start(0);
    }

    void putBackNow()
    {
        if (!m_placed || !m_window->isVisible())
            return;
        switch (m_platform.putBack(m_window, *m_placed)) {
        case Platform::PutBack::Done:
            return;
        case Platform::PutBack::Later:
            // The user still drags it, and some window managers ignore a move until the drag
            // ends, without a word when it ends: the next try waits for the button's release.
            break;
        case Platform::PutBack::Asked:
            // A window manager that is still moving the window (by the keyboard, say)
            // ignores the request: asked again for a while, then left where it is.
            if (++m_putBackTries >= kPutBackTries)
                return;
            break;
        }
        m_putBack.start(kPutBackRetry);
    }

    void keepSize()
    {
        const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(m_window->windowState() & filling))
            return;
        // The window manager has changed the state already; asking it back is all a
        // program can do, and it gives the window its former place and size again.
        const QPointer<QWidget> window = m_window;
        QTimer::singleShot(0, m_window, [window, filling] {
            if (window)
                window->setWindowState(window->windowState() & ~filling);
        });
    }

    QWidget *m_window;
    Platform &m_platform;
    WindowDesign::Enter m_enter;
    WindowDesign::Escape m_escape;
    WindowDesign::Place m_place;
    bool m_fixedSize;
    Platform::WindowRules m_rules;
    /// How long a window manager takes to settle a window's place after telling its frame.
    static constexpr int kSettleMs = 100;

    bool m_shown = false;
    QPoint m_designed; ///< where a window of the Designed place put itself
    std::optional<QPoint> m_placed;
    QTimer m_putBack;
    int m_putBackTries = 0;
    static constexpr int kPutBackTries = 20;
    static constexpr std::chrono::milliseconds kPutBackRetry {250};
};

} // namespace

void keepDesktopFont(QWidget *menuBar)
{
    menuBar->setFont(QApplication::font(menuBar));
}

void applyDesign(QWidget *window, Platform &platform, const WindowDesign &design)
{
    window->setObjectName(design.name);
    window->setWindowTitle(design.title);
    if (!design.icon.isNull())
        window->setWindowIcon(design.icon);
    window->setWindowFlags(platform.windowFlags(design.flags, design.fixedSize));
    platform.makeTopmost(window);
    if (design.neverMinimised)
        platform.keepUnminimised(window);
    window->setFont(design.font.value_or(Art::formFont()));
    new DesignKeeper(window, platform, design);
}
