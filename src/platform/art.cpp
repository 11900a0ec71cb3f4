#include "art.h"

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

QIcon appIcon()
{
    // Drawn from its SVG when the program was built (see CMakeLists.txt): drawing it here
    // would cost more at start than all the rest of the main window's art.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int side : {16, 32, 64})
            sizes.addPixmap(QPixmap(u":/drawn/stashbay-%1.png"_qs.arg(side), "PNG"));
        return sizes;
    }();
    return icon;
}

QCursor handCursor()
{
    static const QCursor cursor(
        renderSvg(u":/hand.svg"_qs, QSize(32, 32), qApp ? qApp->devicePixelRatio() : 1.0), 13, 8);
    return cursor;
}

} // namespace Art
