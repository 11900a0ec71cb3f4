// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

// The checks of the plain Win32 tests, which run under wine without Qt: each prints its
// verdict at once, and the program's status is whether all held.

#include <cstdio>
#include <string>

namespace PlainTest {

inline int passed = 0;
inline int failed = 0;

inline void check(bool condition, const std::string &what)
{
    std::printf("%s: %s\n", condition ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    (condition ? passed : failed)++;
}

/// The summary line, and the program's exit status.
inline int summary(const char *name)
{
    std::printf("%s: %d passed, %d failed\n", name, passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace PlainTest
