// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

#include <variant>

/// Why a text passed by descriptor was not taken, in a sentence for the caller.
struct SealedTextRefused
{
    QString why;
};

/// The UTF-8 text in the memory file `fd` that another program passed (memfd_create(), then
/// sealed against shrinking and writing, so that nobody can change it or cut it short while
/// it is read). Anything else (a pipe, a file on disk, unsealed memory), a text over the
/// clipboard's ceiling, or one that is not UTF-8 is refused. Reads without waiting: memory
/// is there at once.
std::variant<QString, SealedTextRefused> readSealedText(int fd);
