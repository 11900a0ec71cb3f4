#include "frmhelp.h"

Frmhelp::Frmhelp(Platform &)
{
    setObjectName(u"Frmhelp"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Stashbay Help"));
}
