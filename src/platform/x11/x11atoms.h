// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "xcbreply.h"

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

/// What the program's own X connections, the clipboard's reader and its owner, share: the
/// atoms they name, interned once on each connection, and the clock of their deadlines.
namespace X11 {

using Clock = std::chrono::steady_clock;

enum Atom {
    ClipboardAtom,
    TargetsAtom,
    IncrAtom,
    PropertyAtom,
    Utf8StringAtom,
    Utf8MimeAtom,
    StringAtom,
    TextAtom,
    PlainMimeAtom,
    CompoundTextAtom,
    NetWmNameAtom,
    ClientLeaderAtom,
    DropAtom,
    AtomPairAtom,
    ClipboardManagerAtom,
    SaveTargetsAtom,
    TimeAtom,
    AtomCount
};

inline constexpr std::array<const char *, AtomCount> kAtomNames = {
    "CLIPBOARD",
    "TARGETS",
    "INCR",
    "STASHBAY_SELECTION",
    "UTF8_STRING",
    "text/plain;charset=utf-8",
    "STRING",
    "TEXT",
    "text/plain",
    "COMPOUND_TEXT",
    "_NET_WM_NAME",
    "WM_CLIENT_LEADER",
    "XdndSelection",
    "ATOM_PAIR",
    "CLIPBOARD_MANAGER",
    "SAVE_TARGETS",
    "STASHBAY_TIME",
};

using Atoms = std::array<xcb_atom_t, AtomCount>;

/// Interns the `count` atoms that `nameOf` names on `c` into `atoms`, asked for all at once;
/// false when the server did not answer each of them.
inline bool internAtoms(xcb_connection_t *c, xcb_atom_t *atoms, std::size_t count,
                        const std::function<const char *(std::size_t)> &nameOf)
{
    std::vector<xcb_intern_atom_cookie_t> cookies(count);
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(nameOf(i))), nameOf(i));
    bool named = true;
    for (std::size_t i = 0; i < count; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : XCB_NONE;
        named = named && reply;
    }
    return named;
}

/// The same for the atoms above.
inline bool internAtoms(xcb_connection_t *c, Atoms &atoms)
{
    return internAtoms(c, atoms.data(), atoms.size(), [](std::size_t i) { return kAtomNames[i]; });
}

} // namespace X11
