#pragma once

#include <QFont>

/// The font the dialogs are designed in, "MS Sans Serif" 8.25 point. Where the system
/// lacks that face this is Arial (Liberation Sans on Linux), whose widths come closest to
/// it: the desktop's own face is wider and would cut the designed labels short.
QFont formFont();
