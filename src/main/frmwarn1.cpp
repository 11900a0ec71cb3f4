#include "frmwarn1.h"

FrmWarn1::FrmWarn1(Platform &, FrmStashbay &, int, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmWarn1"_qs);
}
