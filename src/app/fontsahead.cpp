// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fontsahead.h"

#ifdef STASHBAY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

std::jthread readFontConfigAhead()
{
#ifdef STASHBAY_FONTCONFIG
    // FcInit loads the configuration once for the process; Qt's font database later finds
    // it loaded (fontconfig is safe to call from several threads).
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}
