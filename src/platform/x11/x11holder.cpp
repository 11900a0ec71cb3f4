// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11holder.h"

#include "platform/platform.h"
#include "x11clipboardowner.h"
#include "x11display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

extern char **environ;

namespace {

/// Writes or reads all of `size` bytes, as `step` (write or read) moves them.
template<typename Data, typename Step> bool moveAll(int fd, Data *data, qsizetype size, Step step)
{
    while (size > 0) {
        const ssize_t n = step(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    return moveAll(fd, data, size, ::write);
}

bool readAll(int fd, char *data, qsizetype size)
{
    return moveAll(fd, data, size, ::read);
}

/// The text's length goes first, so that the holder never serves a text cut short.
using Length = uint64_t;

} // namespace

bool startClipboardHolder(const QList<QByteArray> &utf8)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // A session of its own, so that it outlives the program and its terminal; a fresh
    // program, not a fork of this one with its threads.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    char name[] = "stashbay";
    char option[sizeof kHoldClipboardOption];
    std::memcpy(option, kHoldClipboardOption, sizeof option);
    char *argv[] = {name, option, nullptr};
    // The holder serves the display the windows were on, which need not be $DISPLAY.
    QByteArrayList environment;
    for (char **entry = environ; *entry; ++entry)
        environment.append(*entry);
    environment = X11::withDisplay(environment, X11::displayName());
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return false;
    }
    // A holder that died leaves a broken pipe; the program is ending, so no handler is lost.
    ::signal(SIGPIPE, SIG_IGN);
    Length length = 0;
    for (const QByteArray &segment : utf8)
        length += Length(segment.size());
    bool sent = writeAll(fds[1], reinterpret_cast<const char *>(&length), sizeof length);
    for (auto segment = utf8.cbegin(); sent && segment != utf8.cend(); ++segment)
        sent = writeAll(fds[1], segment->constData(), segment->size());
    ::close(fds[1]);
    return sent;
}

int holdClipboardText()
{
    // The text lives in this process's memory only: no core file may carry it to disk.
    ::prctl(PR_SET_DUMPABLE, 0);
    const rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    Length length = 0;
    if (!readAll(STDIN_FILENO, reinterpret_cast<char *>(&length), sizeof length)
        || length > Length(std::numeric_limits<qsizetype>::max() / 2))
        return 1;
    try {
        QByteArray text(qsizetype(length), Qt::Uninitialized);
        if (!readAll(STDIN_FILENO, text.data(), text.size()))
            return 1;
        ::close(STDIN_FILENO);
        X11ClipboardOwner owner;
        owner.own(std::move(text));
        owner.waitUntilLost();
        // A program still reading the text when another took the clipboard gets all of it.
        owner.waitForTransfers(kTransfersAtEnd);
    } catch (const std::exception &) { // no X server, or not enough memory
        return 1;
    }
    return 0;
}
