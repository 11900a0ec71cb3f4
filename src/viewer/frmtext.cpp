#include "frmtext.h"

FrmText::FrmText(Platform &, FrmStashbay &, int, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmText"_qs);
}
