// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

/// Which help page shows and how its Back button stands, after each of the help
/// window's page switches. Back goes one level up a fixed tree: home, then
/// "Using Stashbay", then "Viewing Entries" or "Protecting Entries".
namespace HelpPages {

enum class Page { Home, Using, Viewing, Protect };

enum class Trigger {
    Load, ///< the window as it opens
    UsingLink, ///< "Using Stashbay" on the home page
    MessageBoxLink, ///< "a message box will appear"
    NewWindowLink, ///< "new window"
    ViewingBack, ///< Back on "Viewing Entries" or "Protecting Entries"
    UsingBack, ///< Back on "Using Stashbay"
};

struct State
{
    Page page;
    bool usingBackVisible;
    bool viewingBackVisible;
    bool usingBackEnabled;
    bool viewingBackEnabled;
    bool operator==(const State &) const = default;
};

State after(Trigger trigger);

} // namespace HelpPages
