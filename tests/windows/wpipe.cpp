// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// A hostile caller of the running Stashbay's pipe, for the tests under Wine: a program of the
// same user that connects and then does what no command does. Plain Win32. Each mode prints
// one line saying how the connection ended, "ended after MS ms", with what it had received.
//
//   wpipe stall            connects and sends nothing
//   wpipe partial          sends half a call, and then nothing
//   wpipe flood MB         sends MB megabytes that are no call, as fast as they are taken
//   wpipe raw HEX          sends the bytes HEX, then reads: prints "status S: MESSAGE"
//   wpipe unread SLOT      asks for SLOT's text and reads nothing of the answer
//   wpipe hold N           opens N connections that send nothing, prints "held K" (those
//                          that opened), then keeps them until a line arrives on standard
//                          input, and prints "open K" (those still open)
//   wpipe mark             holds a mutex of the running mark's name without being Stashbay,
//                          prints "marked", and ends when a line arrives on standard input

#include "winsession.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HANDLE connect()
{
    const std::wstring name = WinSession::pipeName();
    for (int i = 0; i < 100; ++i) {
        HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            return pipe;
        if (GetLastError() != ERROR_PIPE_BUSY)
            break;
        WaitNamedPipeW(name.c_str(), 100);
    }
    std::fprintf(stderr, "wpipe: cannot connect (error %lu)\n", GetLastError());
    std::exit(1);
}

/// Reads until the pipe ends; the bytes it brought.
size_t drain(HANDLE pipe)
{
    size_t got = 0;
    char buffer[1 << 16];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        got += n;
    return got;
}

int ended(DWORD since, size_t received)
{
    std::printf("ended after %lu ms, %zu bytes received\n", GetTickCount() - since, received);
    return 0;
}

std::string bytesOf(const char *hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += char(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16));
    return bytes;
}

bool lineArrives()
{
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const DWORD since = GetTickCount();
    if (mode == "stall") {
        HANDLE pipe = connect();
        return ended(since, drain(pipe));
    }
    if (mode == "partial") {
        HANDLE pipe = connect();
        DWORD n = 0;
        WriteFile(pipe, "SBYQ\x01\x03\x01\x00", 8, &n, nullptr);
        return ended(since, drain(pipe));
    }
    if (mode == "flood" && argc > 2) {
        HANDLE pipe = connect();
        const std::vector<char> junk(1 << 20, 'x');
        size_t sent = 0;
        DWORD n = 0;
        for (long mb = std::atol(argv[2]); mb > 0; --mb) {
            if (!WriteFile(pipe, junk.data(), DWORD(junk.size()), &n, nullptr))
                break;
            sent += n;
        }
        std::printf("sent %zu bytes; ", sent);
        return ended(since, drain(pipe));
    }
    if (mode == "raw" && argc > 2) {
        HANDLE pipe = connect();
        const std::string bytes = bytesOf(argv[2]);
        DWORD n = 0;
        WriteFile(pipe, bytes.data(), DWORD(bytes.size()), &n, nullptr);
        std::string reply;
        char buffer[4096];
        while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
            reply.append(buffer, n);
        if (reply.size() < 24) {
            std::printf("no reply (%zu bytes)\n", reply.size());
            return 0;
        }
        std::printf("status %d: %s\n", int(reply[5]), reply.substr(24).c_str());
        return 0;
    }
    if (mode == "unread" && argc > 2) {
        HANDLE pipe = connect();
        char call[16] = {'S', 'B', 'Y', 'Q', 1, 3};
        call[6] = char(std::atoi(argv[2]));
        DWORD n = 0;
        WriteFile(pipe, call, sizeof call, &n, nullptr);
        std::printf("asked\n");
        std::fflush(stdout);
        // Nothing is read; a byte now and then finds out whether the server has given up
        // (what it left in the pipe stays readable, but nothing can be written any more).
        while (WriteFile(pipe, "x", 1, &n, nullptr))
            Sleep(50);
        return ended(since, 0);
    }
    if (mode == "hold" && argc > 2) {
        std::vector<HANDLE> pipes;
        const std::wstring name = WinSession::pipeName();
        for (int i = std::atoi(argv[2]); i > 0; --i)
            pipes.push_back(connect());
        std::printf("held %zu\n", pipes.size());
        std::fflush(stdout);
        lineArrives();
        size_t open = 0;
        for (HANDLE pipe : pipes) {
            DWORD available = 0;
            open += PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) ? 1 : 0;
        }
        std::printf("open %zu\n", open);
        return 0;
    }
    if (mode == "mark") {
        HANDLE mark = CreateMutexW(nullptr, FALSE, WinSession::kRunningMark);
        std::printf(mark ? "marked\n" : "not marked\n");
        std::fflush(stdout);
        lineArrives();
        return 0;
    }
    std::fprintf(stderr, "usage: wpipe stall|partial|flood MB|raw HEX|unread SLOT|hold N|mark\n");
    return 64;
}
