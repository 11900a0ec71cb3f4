// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "sealedtext.h"

#include "platform/clipboard.h"

#include <QByteArrayView>
#include <QCoreApplication>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <new>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SealedText", text);
}

/// A file's contents mapped for reading, for as long as it lives.
class Mapping
{
public:
    Mapping(int fd, size_t size)
        : m_size(size)
        , m_data(size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr)
    {
    }
    ~Mapping()
    {
        if (m_data && m_data != MAP_FAILED)
            ::munmap(m_data, m_size);
    }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;

    bool isValid() const { return m_data != MAP_FAILED; }
    QByteArrayView bytes() const
    {
        return m_data ? QByteArrayView(static_cast<const char *>(m_data), qsizetype(m_size))
                      : QByteArrayView();
    }

private:
    size_t m_size;
    void *m_data;
};

} // namespace

std::variant<QString, SealedTextRefused> readSealedText(int fd)
{
    // Only memory sealed against shrinking can be mapped without the risk of a fault at a
    // page that its sender has cut off meanwhile, and only memory never waits to be read.
    constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_WRITE;
    const int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat status
    {
    };
    if (seals < 0 || (seals & kSeals) != kSeals || ::fstat(fd, &status) != 0
        || !S_ISREG(status.st_mode))
        return SealedTextRefused {
            tr("The text must come in memory sealed against shrinking and writing "
               "(memfd_create, F_SEAL_SHRINK, F_SEAL_WRITE).")};
    if (status.st_size > kClipboardCeiling)
        return SealedTextRefused {tr("The text is larger than 256 MiB, the most a slot holds.")};
    const Mapping mapping(fd, size_t(status.st_size));
    if (!mapping.isValid())
        return SealedTextRefused {notEnoughMemoryText()};
    if (!mapping.bytes().isValidUtf8())
        return SealedTextRefused {tr("The text is not UTF-8.")};
    try {
        return QString::fromUtf8(mapping.bytes());
    } catch (const std::bad_alloc &) {
        return SealedTextRefused {notEnoughMemoryText()};
    }
}
