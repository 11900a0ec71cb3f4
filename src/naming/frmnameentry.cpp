#include "frmnameentry.h"

FrmNameEntry::FrmNameEntry(Platform &, FrmStashbay &, int, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmNameEntry"_qs);
}
