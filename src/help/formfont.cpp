/*
 * Looks the face up once, on the first call, and reuses that answer.
 */
#include "formfont.h"

#include <QFontDatabase>

QFont formFont()
{
    static const QString face
        = QFontDatabase::hasFamily(u"MS Sans Serif"_qs) ? u"MS Sans Serif"_qs : u"Arial"_qs;
    QFont font(face);
    font.setPointSizeF(8.25);
    return font;
}
