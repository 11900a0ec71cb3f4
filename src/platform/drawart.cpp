// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Draws SVG art while the program is built, so that the program neither draws it nor decodes
// an image file when it runs (and needs no SVG module at all):
//
//   stashbay-drawart <out.cpp> <function> <svg> <size>...
//       writes a C++ source that defines DrawnArt::<function> (see drawnart.h) with the SVG
//       drawn at each size given (N for N by N, or WxH), as premultiplied ARGB32 pixels;
//   stashbay-drawart --png <out.png> <svg> <side>
//       writes the SVG drawn at that side as a PNG file (for the desktop's icon theme);
//   stashbay-drawart --ico <out.ico> <svg> <side>...
//       writes a Windows icon file holding the SVG drawn at each side, each as a PNG;
//   stashbay-drawart --bitmap <out.bmp> <svg> <width>x<height> <side>
//       writes a white picture of that size, as a BMP, with the SVG drawn at `side` across
//       the top of it (the side of the installer's first and last pages).
//
// The art has no text, so no application object (and no platform plugin) is needed.

#include "svgimage.h"

#include <QBuffer>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<QSize> parseSize(const char *argument)
{
    const QByteArrayList parts = QByteArray(argument).split('x');
    if (parts.size() > 2)
        return std::nullopt;
    bool wide = false, high = true;
    const int width = parts.front().toInt(&wide);
    const int height = parts.size() == 2 ? parts.back().toInt(&high) : width;
    if (!wide || !high || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return std::nullopt;
    return QSize(width, height);
}

/// The SVG drawn at each size given in `arguments`, or nothing (with a message) on a fault.
std::optional<std::vector<QImage>> drawAll(const char *tool, const char *svg, int count,
                                           char **arguments)
{
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        const std::optional<QSize> size = parseSize(arguments[i]);
        const QImage image = size ? svgImage(QString::fromLocal8Bit(svg), *size) : QImage();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot draw %s at %s\n", tool, svg, arguments[i]);
            return std::nullopt;
        }
        images.push_back(image);
    }
    return images;
}

std::string cppSource(const std::string &svg, const std::string &function,
                      const std::vector<QImage> &images)
{
    std::string source = "// Drawn from " + svg
        + " while the program was built.\n#include \"platform/drawnart.h\"\n\nnamespace {\n";
    char word[32];
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage &image = images[i];
        source += "const unsigned int pixels" + std::to_string(i) + "[] = {";
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, ++n) {
                std::snprintf(word, sizeof word, "%s0x%08xu,", n % 8 == 0 ? "\n    " : " ",
                              unsigned(line[x]));
                source += word;
            }
        }
        source += "\n};\n";
    }
    source += "} // namespace\n\nstd::span<const DrawnPicture> DrawnArt::" + function
        + "()\n{\n    static const DrawnPicture pictures[] = {";
    for (std::size_t i = 0; i < images.size(); ++i)
        source += "{" + std::to_string(images[i].width()) + ", "
            + std::to_string(images[i].height()) + ", pixels" + std::to_string(i) + "}, ";
    source += "};\n    return pictures;\n}\n";
    return source;
}

/// An ICO file: its header, one directory entry a picture, then each picture as a PNG
/// (which every Windows since Vista reads, at any size up to 256).
QByteArray icoFile(const std::vector<QImage> &images)
{
    std::vector<QByteArray> pngs;
    for (const QImage &image : images) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_ARGB32).save(&png, "PNG");
        pngs.push_back(png.data());
    }
    QByteArray file;
    const auto put16
        = [&file](quint16 value) { file.append(char(value & 0xff)).append(char(value >> 8)); };
    const auto put32 = [&put16](quint32 value) {
        put16(quint16(value & 0xffff));
        put16(quint16(value >> 16));
    };
    put16(0); // reserved
    put16(1); // an icon
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 0 stands for 256 in the one-byte width and height.
        file.append(char(images[i].width() & 0xff)).append(char(images[i].height() & 0xff));
        file.append(char(0)).append(char(0)); // no palette, reserved
        put16(1); // colour planes
        put16(32); // bits a pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        file += png;
    return file;
}

bool write(const char *tool, const char *path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return false;
    }
    return true;
}

/// A white picture of `canvas` with `art` at its top, centred, as far from the top as from
/// the sides.
QImage sidebar(const QImage &art, QSize canvas)
{
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int margin = (canvas.width() - art.width()) / 2;
    painter.drawImage(margin, margin, art);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool png = mode == "--png";
    const bool ico = mode == "--ico";
    const bool bitmap = mode == "--bitmap";
    if (argc < 5 || (png && argc != 5) || (bitmap && argc != 6)) {
        std::fprintf(stderr,
                     "usage: %s out.cpp function svg size...\n"
                     "       %s --png out.png svg side\n"
                     "       %s --ico out.ico svg side...\n"
                     "       %s --bitmap out.bmp svg WxH side\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    if (bitmap) {
        const std::optional<QSize> canvas = parseSize(argv[4]);
        const auto art = drawAll(argv[0], argv[3], 1, argv + 5);
        if (!canvas || !art || art->front().width() > canvas->width()) {
            std::fprintf(stderr, "%s: cannot draw %s at %s in %s\n", argv[0], argv[3], argv[5],
                         argv[4]);
            return 1;
        }
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        sidebar(art->front(), *canvas).save(&bmp, "BMP");
        return write(argv[0], argv[2], bmp.data().toStdString()) ? 0 : 1;
    }
    const auto images = drawAll(argv[0], argv[3], argc - 4, argv + 4);
    if (!images)
        return 1;
    if (png) {
        if (!images->front().convertToFormat(QImage::Format_ARGB32).save(argv[2], "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
            return 1;
        }
        return 0;
    }
    if (!ico)
        return write(argv[0], argv[1], cppSource(argv[3], argv[2], *images)) ? 0 : 1;
    for (const QImage &image : *images) {
        if (image.width() != image.height() || image.width() > 256) {
            std::fprintf(stderr, "%s: an icon is square, at most 256 pixels\n", argv[0]);
            return 1;
        }
    }
    return write(argv[0], argv[2], icoFile(*images).toStdString()) ? 0 : 1;
}
