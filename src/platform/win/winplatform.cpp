// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "winplatform.h"

#include "win32.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRectF>
#include <QScreen>
#include <QWidget>

namespace {

/// Calls SetWindowPos(HWND_TOPMOST) on a window's native handle whenever it is shown: the
/// handle exists only from the first show on, and Qt may make a new one later.
class TopmostOnShow final : public QObject
{
public:
    static constexpr auto kName = "TopmostOnShow";

    explicit TopmostOnShow(QWidget *window)
        : QObject(window)
    {
        setObjectName(QLatin1StringView(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            // The result is not examined: a window that cannot be made topmost stays as it is.
            Win32::setTopmost(reinterpret_cast<void *>(window->winId()));
        }
        return false;
    }
};

/// Gives the foreground back, when a popup that took it hides, to the window that had it
/// before: the program the user pastes into.
class ForegroundBack final : public QObject
{
public:
    ForegroundBack(QWidget *popup, void *before)
        : QObject(popup)
        , m_before(before)
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            // Closed by a click into another program, which has the foreground now: it keeps it.
            if (m_before && Win32::foregroundIsOurs())
                Win32::setForeground(m_before);
            deleteLater();
        }
        return false;
    }

private:
    void *m_before;
};

} // namespace

void WinPlatform::takeInput(QWidget *popup)
{
    void *const window = reinterpret_cast<void *>(popup->winId());
    void *const before = Win32::foregroundWindow();
    if (before == window || !Win32::setForeground(window))
        return;
    new ForegroundBack(popup, before);
}

Clipboard &WinPlatform::clipboard()
{
    return m_clipboard;
}

void WinPlatform::makeTopmost(QWidget *window)
{
    Platform::makeTopmost(window);
    // Found by name: without Q_OBJECT, findChild<TopmostOnShow *> would match any child.
    if (!window->findChild<QObject *>(QLatin1StringView(TopmostOnShow::kName),
                                      Qt::FindDirectChildrenOnly))
        new TopmostOnShow(window);
}

std::optional<QMargins> WinPlatform::frameMargins(const QWidget *window) const
{
    Win32::Rect frame;
    if (!window->isVisible() || !window->internalWinId()
        || !Win32::frameMargins(reinterpret_cast<void *>(window->internalWinId()), frame))
        return Platform::frameMargins(window);
    const qreal ratio = window->devicePixelRatioF();
    return (QMarginsF(frame.left, frame.top, frame.right, frame.bottom) / ratio).toMargins();
}

Qt::WindowFlags WinPlatform::windowFlags(Qt::WindowFlags designed, bool fixedSize) const
{
    if (!fixedSize)
        return designed;
    // Qt then makes the window with WS_DLGFRAME rather than WS_THICKFRAME, and with no
    // WS_MAXIMIZEBOX.
    Qt::WindowFlags flags = designed | Qt::MSWindowsFixedSizeDialogHint;
    // A dialog with a close box but no system menu gets WS_EX_DLGMODALFRAME from Qt, whose
    // caption shows no icon.
    if (flags.testFlag(Qt::WindowCloseButtonHint))
        flags |= Qt::WindowSystemMenuHint;
    return flags;
}

QRect WinPlatform::workArea(const QWidget *window) const
{
    Win32::Rect area;
    if (!Win32::workArea(area) || area.right <= area.left || area.bottom <= area.top)
        return Platform::workArea(window);
    // SPI_GETWORKAREA is the primary screen's, in device pixels.
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    const QRect device(int(area.left), int(area.top), int(area.right - area.left),
                       int(area.bottom - area.top));
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toRect();
}
