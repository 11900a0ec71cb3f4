#include "art.h"

#include "drawnart.h"
#include "svgimage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace Art {

QPixmap renderSvg(const QString &resource, QSize size, qreal ratio)
{
    QPixmap pixmap = QPixmap::fromImage(svgImage(resource, size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QFont designFont(const QString &face, qreal points, bool bold)
{
    // The windows are designed in faces only Windows has. Where one is missing, a face of
    // Arial's or Times's metrics keeps every caption inside its designed box; each is named
    // by an installed family, since a missing one costs a fontconfig fallback search. The
    // choice is made once per face: asking fontconfig about a family is costly too.
    static const QHash<QString, QStringList> standIns {
        {u"MS Sans Serif"_qs, {u"Arial"_qs, u"Liberation Sans"_qs}},
        {u"Small Fonts"_qs, {u"Arial"_qs, u"Liberation Sans"_qs}},
        {u"Arial"_qs, {u"Liberation Sans"_qs}},
        {u"Times New Roman"_qs, {u"Liberation Serif"_qs}},
    };
    static QHash<QString, QString> chosen; // face -> installed family, "" for the desktop's
    auto found = chosen.constFind(face);
    if (found == chosen.cend()) {
        const QStringList installed = QFontDatabase::families();
        QString family;
        for (const QString &candidate : QStringList {face} + standIns.value(face)) {
            if (installed.contains(candidate)) {
                family = candidate;
                break;
            }
        }
        found = chosen.insert(face, family);
    }
    QFont font = found->isEmpty() ? QGuiApplication::font() : QFont(*found);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QIcon windowIcon(const QString &resource)
{
    // Drawn here at the sizes a window icon is shown at, rather than through QIcon's SVG
    // engine: loading that plugin and letting X11 render every size costs start-up time.
    QIcon icon;
    for (const int side : {16, 32, 64})
        icon.addPixmap(renderSvg(resource, QSize(side, side), 1.0));
    return icon;
}

namespace {

/// A picture drawn while the program was built, shown from the program's own memory.
QPixmap drawnPixmap(const DrawnPicture &picture)
{
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.side,
                                     picture.side, picture.side * 4,
                                     QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QIcon appIcon()
{
    // Drawn from its SVG when the program was built (see CMakeLists.txt): drawing it here,
    // or decoding it from an image file, would cost more at start than all the rest of the
    // main window's art.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const DrawnPicture &picture : DrawnArt::appIcon())
            sizes.addPixmap(drawnPixmap(picture));
        return sizes;
    }();
    return icon;
}

QCursor handCursor()
{
    // Drawn when the program was built for screens of one device pixel a pixel, and drawn
    // here for others.
    static const QCursor cursor = [] {
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        const DrawnPicture &drawn = DrawnArt::hand().front();
        return QCursor(ratio == 1.0 ? drawnPixmap(drawn)
                                    : renderSvg(u":/hand.svg"_qs, QSize(32, 32), ratio),
                       13, 8);
    }();
    return cursor;
}

} // namespace Art
