// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

/// What XDG_RUNTIME_DIR is to be for Qt, decided before the application object exists. Qt
/// asks for the runtime folder while it starts (whether the program runs in a sandbox) and
/// takes only a folder that is the user's own, 0700 and no link; for anything else, or none,
/// it makes /tmp/runtime-<user>. The program writes nothing to disk, so it hands Qt a folder
/// that Qt takes as it is.
namespace RuntimeFolder {

/// A path as lstat() finds it.
struct Facts
{
    bool directory = false; ///< a directory itself, not a link to one
    unsigned owner = 0;
    unsigned mode = 0; ///< the permission bits
};
using LookUp = std::function<std::optional<Facts>(const QByteArray &path)>;

/// The folder for XDG_RUNTIME_DIR: "" to keep `current` (a folder Qt takes, or none better
/// to be found); else the user's own runtime folder /run/user/<uid> where it exists but the
/// variable does not name it (after su, say), else `home` where it is private. `look` says
/// what lies at a path, nullopt for nothing.
QByteArray choose(const QByteArray &current, const QByteArray &home, unsigned uid,
                  const LookUp &look);

/// The same for this process: its environment, its user and the file system.
QByteArray choose();

} // namespace RuntimeFolder
