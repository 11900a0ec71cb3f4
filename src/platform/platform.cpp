#include "platform.h"

#include "qtclipboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QWidget>

Platform::Platform()
    : m_clipboard(std::make_unique<QtClipboard>())
{}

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
    const QScreen *screen = window && window->screen() ? window->screen()
                                                       : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Platform::msgBox(const QString &prompt, int style, const QString &title)
{
    const QMessageBox::Icon icon = style == MsgExclamation ? QMessageBox::Warning
                                                           : QMessageBox::NoIcon;
    QMessageBox box(icon, title.isEmpty() ? appTitle() : title, prompt, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    makeTopmost(&box);
    box.exec();
}

QString Platform::appTitle()
{
    return QCoreApplication::applicationName();
}

QIcon Platform::appIcon()
{
    static const QIcon icon(u":/stashbay.svg"_qs);
    return icon;
}

QCursor Platform::handCursor()
{
    static const QCursor cursor = [] {
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        QPixmap pixmap(QSize(32, 32) * ratio);
        pixmap.fill(Qt::transparent);
        QSvgRenderer svg(u":/hand.svg"_qs);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        return QCursor(pixmap, 13, 8);
    }();
    return cursor;
}
