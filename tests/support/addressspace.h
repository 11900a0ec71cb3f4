// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QtGlobal>

#if defined(Q_OS_WIN)

using rlim_t = unsigned long long;

/// Windows sets no limit on a process's own address space: nothing to lower there.
class AddressSpaceLeft
{
public:
    static constexpr bool kAvailable = false;
    explicit AddressSpaceLeft(rlim_t) { }
    bool isSet() const { return false; }
    void restore() { }
};

#else

#include "processmemory.h"

#include <sys/resource.h>

#include <utility>

/// Lowers the soft limit of this process's address space to what it uses now and `room`
/// more, for as long as it lives.
class AddressSpaceLeft
{
public:
    static constexpr bool kAvailable = true;
    explicit AddressSpaceLeft(rlim_t room)
    {
        const qint64 addressSpace = processMemory().addressSpace;
        const rlim_t used = addressSpace > 0 ? rlim_t(addressSpace) : 0;
        rlimit tight {};
        m_set = used && ::getrlimit(RLIMIT_AS, &m_saved) == 0;
        tight = m_saved;
        tight.rlim_cur = used + room;
        m_set = m_set && ::setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~AddressSpaceLeft() { restore(); }
    AddressSpaceLeft(const AddressSpaceLeft &) = delete;
    AddressSpaceLeft &operator=(const AddressSpaceLeft &) = delete;

    bool isSet() const { return m_set; }
    void restore()
    {
        if (std::exchange(m_set, false))
            ::setrlimit(RLIMIT_AS, &m_saved);
    }

private:
    rlimit m_saved {};
    bool m_set = false;
};

#endif
