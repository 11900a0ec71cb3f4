// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "pipeclaim.h"

PipeClaim &pipeClaim()
{
    static PipeClaim claim;
    return claim;
}
