// Draws SVG art while the program is built, so that the program neither draws it nor decodes
// an image file at every start: writes a C++ source that defines `function` (see drawnart.h)
// with the SVG drawn at each side given, as premultiplied ARGB32 pixels.
//
//   stashbay-drawart <out.cpp> <function> <svg> <side>...
//
// or, for the desktop's icon theme, writes the SVG drawn at one side as a PNG file:
//
//   stashbay-drawart --png <out.png> <svg> <side>
//
// The art has no text, so no application object (and no platform plugin) is needed.

#include "svgimage.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc == 5 && std::string(argv[1]) == "--png") {
        const int side = QByteArray(argv[4]).toInt();
        const QImage image = side > 0 && side <= 1024
            ? svgImage(QString::fromLocal8Bit(argv[3]), QSize(side, side)) : QImage();
        if (image.isNull()
            || !image.convertToFormat(QImage::Format_ARGB32).save(argv[2], "PNG")) {
            std::fprintf(stderr, "%s: cannot draw %s at %s into %s\n", argv[0], argv[3],
                         argv[4], argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s out.cpp function svg side...\n", argv[0]);
        return 2;
    }
    const std::string function = argv[2];
    const QString svg = QString::fromLocal8Bit(argv[3]);
    std::string source = "// Drawn from " + std::string(argv[3])
        + " while the program was built.\n#include \"platform/drawnart.h\"\n\nnamespace {\n";
    std::vector<int> sides;
    for (int i = 4; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        const QImage image = side > 0 ? svgImage(svg, QSize(side, side)) : QImage();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot draw %s at %s\n", argv[0], argv[3], argv[i]);
            return 1;
        }
        source += "const unsigned int pixels" + std::to_string(side) + "[] = {";
        char word[32];
        for (int y = 0; y < side; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                std::snprintf(word, sizeof word, "%s0x%08xu,", x % 8 == 0 ? "\n    " : " ",
                              unsigned(line[x]));
                source += word;
            }
        }
        source += "\n};\n";
        sides.push_back(side);
    }
    source += "} // namespace\n\nstd::span<const DrawnPicture> DrawnArt::" + function
        + "()\n{\n    static const DrawnPicture pictures[] = {";
    for (const int side : sides)
        source += "{" + std::to_string(side) + ", pixels" + std::to_string(side) + "}, ";
    source += "};\n    return pictures;\n}\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
