// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "runtimefolder.h"

#include <QtGlobal>

#include <array>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RuntimeFolder {

// Empty means either that `current` will do or that no candidate does; in both cases the caller
// leaves the environment alone. File facts come only through `look`.
QByteArray choose(const QByteArray &current, const QByteArray &home, unsigned uid,
                  const LookUp &look)
{
    const auto taken = [&](const QByteArray &path) {
        if (!path.startsWith('/'))
            return false;
        const std::optional<Facts> facts = look(path);
        // The permission bits must be exactly 0700: 0750 fails, while a sticky 01700 passes
        // because the mask drops that bit.
        return facts && facts->directory && facts->owner == uid && (facts->mode & 0777) == 0700;
    };
    if (taken(current))
        return {};
    // For uid 1000 this tries /run/user/1000, then the home folder, which must pass the same test.
    const std::array candidates {"/run/user/" + QByteArray::number(uid), home};
    for (const QByteArray &candidate : candidates) {
        if (taken(candidate))
            return candidate;
    }
    return {};
}

QByteArray choose()
{
#ifdef Q_OS_UNIX
    return choose(qgetenv("XDG_RUNTIME_DIR"), qgetenv("HOME"), unsigned(::geteuid()),
                  [](const QByteArray &path) -> std::optional<Facts> {
                      struct stat found
                      {
                      };
                      // lstat doesn't follow a link in the last component, so a symlink to a
                      // directory is turned down.
                      if (::lstat(path.constData(), &found) != 0)
                          return std::nullopt;
                      return Facts {S_ISDIR(found.st_mode), unsigned(found.st_uid),
                                    unsigned(found.st_mode & 07777)};
                  });
#else
    return {};
#endif
}

} // namespace RuntimeFolder
