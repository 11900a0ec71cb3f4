// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QFile>
#include <QtGlobal>

#include <unistd.h>

/// What this process holds of memory, in bytes, as Linux counts it in /proc/self/statm: its
/// address space and the part of it resident in RAM; -1 each where there is no such file.
/// For the tests and benchmarks that run on Linux.
struct ProcessMemory
{
    qint64 addressSpace = -1;
    qint64 resident = -1;
};

inline ProcessMemory processMemory()
{
    QFile statm(u"/proc/self/statm"_qs);
    if (!statm.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> pages = statm.readAll().split(' ');
    if (pages.size() < 2)
        return {};
    const qint64 pageSize = ::sysconf(_SC_PAGESIZE);
    return {pages.at(0).toLongLong() * pageSize, pages.at(1).toLongLong() * pageSize};
}
