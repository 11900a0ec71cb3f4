#include "platform.h"

#include "qtclipboard.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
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

QPixmap Platform::renderSvg(const QString &resource, QSize size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer svg(resource);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QFont Platform::designFont(const QString &face, qreal points)
{
    // Where the face is missing, ask for the desktop's own face by name: a missing family
    // costs a fontconfig fallback search for each face at start-up, to end in the same face.
    QFont font = QFontDatabase::hasFamily(face) ? QFont(face) : QGuiApplication::font();
    font.setPointSizeF(points);
    return font;
}

QIcon Platform::appIcon()
{
    // Drawn here at the sizes a window icon is shown at, rather than through QIcon's SVG
    // engine: loading that plugin and letting X11 render every size costs start-up time.
    static const QIcon icon = [] {
        QIcon result;
        for (const int side : {16, 32, 64})
            result.addPixmap(renderSvg(u":/stashbay.svg"_qs, QSize(side, side), 1.0));
        return result;
    }();
    return icon;
}

QCursor Platform::handCursor()
{
    static const QCursor cursor(
        renderSvg(u":/hand.svg"_qs, QSize(32, 32), qApp ? qApp->devicePixelRatio() : 1.0), 13,
        8);
    return cursor;
}
