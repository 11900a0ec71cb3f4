// Draws SVG art to PNG files while the program is built, so that the program does not draw
// it at every start:  stashbay-svgtopng <svg> <side> <png> [<side> <png>]...
// The art has no text, so no application object (and no platform plugin) is needed.

#include "svgimage.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s svg side png [side png]...\n", argv[0]);
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i + 1 < argc; i += 2) {
        const int side = QByteArray(argv[i]).toInt();
        const QString png = QString::fromLocal8Bit(argv[i + 1]);
        if (side <= 0 || !svgImage(svg, QSize(side, side)).save(png, "PNG")) {
            std::fprintf(stderr, "%s: cannot draw %s at %d\n", argv[0], argv[1], side);
            return 1;
        }
    }
    return 0;
}
