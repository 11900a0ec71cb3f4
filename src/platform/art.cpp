// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "art.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <cmath>

namespace Art {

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

QFont formFont()
{
    return designFont(u"MS Sans Serif"_qs, 8.25);
}

QColor designedFace()
{
    return {240, 240, 240};
}

namespace {

/// A colour's relative luminance, as the contrast of text is measured.
qreal luminance(const QColor &colour)
{
    const auto linear
        = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

QColor readableOn(const QColor &preferred, const QColor &background)
{
    constexpr qreal kReadable = 4.5;
    if (contrast(preferred, background) >= kReadable)
        return preferred;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return contrast(black, background) >= contrast(white, background) ? black : white;
}

namespace {

/// A picture drawn while the program was built, shown from the program's own memory.
QPixmap drawnPixmap(const DrawnPicture &picture)
{
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.width,
                                     picture.height, picture.width * 4,
                                     QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QPixmap picture(std::span<const DrawnPicture> pictures, QSize size, qreal ratio)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The smallest picture that covers the size (they are drawn from the smallest up), else
    // the largest.
    const DrawnPicture *best = &pictures.back();
    for (const DrawnPicture &drawn : pictures) {
        if (drawn.width >= pixels.width() && drawn.height >= pixels.height()) {
            best = &drawn;
            break;
        }
    }
    QPixmap pixmap = drawnPixmap(*best);
    if (pixmap.size() != pixels)
        pixmap = pixmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon icon(std::span<const DrawnPicture> pictures)
{
    QIcon sizes;
    for (const DrawnPicture &drawn : pictures)
        sizes.addPixmap(drawnPixmap(drawn));
    return sizes;
}

QIcon appIcon()
{
    // Drawn from its SVG when the program was built (see CMakeLists.txt): drawing it here,
    // or decoding it from an image file, would cost more at start than all the rest of the
    // main window's art.
    static const QIcon appIcon = icon(DrawnArt::appIcon());
    return appIcon;
}

QCursor handCursor()
{
    static const QCursor cursor(
        picture(DrawnArt::hand(), QSize(32, 32), qApp ? qApp->devicePixelRatio() : 1.0), 13, 8);
    return cursor;
}

} // namespace Art
