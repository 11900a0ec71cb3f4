// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "helppages.h"

namespace HelpPages {

State after(Trigger trigger)
{
    switch (trigger) {
    case Trigger::Load:
    case Trigger::UsingBack:
        // On the home page Back stays in view, but there is nowhere to go.
        return {Page::Home, true, false, false, true};
    case Trigger::UsingLink:
    case Trigger::ViewingBack:
        return {Page::Using, true, false, true, true};
    case Trigger::MessageBoxLink:
        return {Page::Protect, false, true, true, true};
    case Trigger::NewWindowLink:
        return {Page::Viewing, false, true, true, true};
    }
    return {Page::Home, true, false, false, true};
}

} // namespace HelpPages
