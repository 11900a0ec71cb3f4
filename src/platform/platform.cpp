// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "platform.h"

#include "qtclipboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

Platform::Platform()
    : m_clipboard(std::make_unique<QtClipboard>())
{
}

Platform::~Platform() = default;

Clipboard &Platform::clipboard()
{
    return *m_clipboard;
}

void Platform::makeTopmost(QWidget *window)
{
    // Only takes effect before the window is first shown: on a shown window
    // setWindowFlag() hides it and makes a new native window.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QRect Platform::workArea(const QWidget *window) const
{
    const QScreen *screen
        = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

Qt::WindowFlags Platform::windowFlags(Qt::WindowFlags designed, bool) const
{
    return designed;
}

void Platform::setWindowRules(QWidget *, const WindowRules &) { }

std::optional<QMargins> Platform::frameMargins(const QWidget *window) const
{
    if (!window->isVisible())
        return std::nullopt;
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    // Qt can work the frame out from a parent that the window manager has not placed yet,
    // smaller than the window itself; the frame is not known then.
    if (!outer.contains(inner))
        return std::nullopt;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void Platform::watchFrame(QWidget *) { }

Platform::PutBack Platform::putBack(QWidget *window, QPoint place)
{
    if (window->geometry().topLeft() == place)
        return PutBack::Done;
    window->setGeometry(QRect(place, window->size()));
    return PutBack::Asked;
}

QEvent::Type Platform::frameChangedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void Platform::bringToFront(QWidget *window)
{
    showInFront(window);
}

void Platform::answerStart(QWidget *, const QByteArray &) { }

void Platform::takeInput(QWidget *popup)
{
    popup->activateWindow();
}

void Platform::showInFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

/// Undoes every minimising of the window it watches, once the window manager has done it.
class Unminimiser final : public QObject
{
public:
    Unminimiser(QWidget *window, std::function<void(QWidget *)> bringBack)
        : QObject(window)
        , m_window(window)
        , m_bringBack(std::move(bringBack))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange
            && m_window->isMinimized()) {
            // Asked back from the event loop, once Qt has done with the state change.
            QTimer::singleShot(0, this, [this] {
                if (m_window->isVisible() && m_window->isMinimized())
                    m_bringBack(m_window);
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void(QWidget *)> m_bringBack;
};

} // namespace

void Platform::keepUnminimised(QWidget *window)
{
    keepUnminimised(window, [this](QWidget *minimised) { bringToFront(minimised); });
}

void Platform::keepUnminimised(QWidget *window, std::function<void(QWidget *)> bringBack)
{
    new Unminimiser(window, std::move(bringBack));
}

void Platform::msgBox(const QString &prompt, MsgStyle style, const QString &title)
{
    const QMessageBox::Icon icon
        = style == MsgStyle::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, title.isEmpty() ? appTitle() : title, prompt, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // A message box's OK button shows its caption alone, whatever the desktop's theme puts
    // on dialog buttons.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    // Without an icon Qt still indents the text, by a fixed spacer in the icon's column; the
    // text starts at the style's margin instead.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    QLabel *text = box.findChild<QLabel *>(u"qt_msgbox_label"_qs);
    if (icon == QMessageBox::NoIcon && grid && text) {
        const int index = grid->indexOf(text);
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int i = 0; i < grid->count(); ++i) {
            if (QSpacerItem *indent = grid->itemAt(i)->spacerItem())
                indent->changeSize(0, 0);
        }
        grid->removeWidget(text);
        grid->addWidget(text, row, 0, rows, column + columns);
    }
    makeTopmost(&box);
    keepUnminimised(&box);
    box.exec();
}

QString Platform::appTitle()
{
    return QCoreApplication::applicationName();
}
