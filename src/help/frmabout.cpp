#include "frmabout.h"

frmAbout::frmAbout(Platform &, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_qs);
}
