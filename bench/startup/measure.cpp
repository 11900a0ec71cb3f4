// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Starts a program on the current X display, times it from exec to its first top-level
// window's first painted pixels, and reports its peak resident memory up to then.
//
//   startup-measure <program> [args...]   prints "<milliseconds> <peak RSS KiB>"
//
// A newly mapped window with no background shows black on Xvfb; the first pixel that is not
// black is the program's first paint.

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

double nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool painted(xcb_connection_t *c, xcb_window_t window)
{
    auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)>(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), free);
    if (!geometry)
        return false;
    auto image = std::unique_ptr<xcb_get_image_reply_t, decltype(&free)>(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, 0x00ffffff),
                            nullptr),
        free);
    if (!image)
        return false;
    const uint8_t *data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 0; i < length; ++i) {
        if (data[i] != 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [args...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("posix_spawn");
        return 2;
    }

    xcb_window_t window = XCB_NONE;
    while (window == XCB_NONE) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event)
            return 2;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!map->override_redirect)
                window = map->window;
        }
        free(event);
    }
    while (!painted(c, window))
        usleep(200);
    const double firstPaint = nowMs() - start;

    kill(pid, SIGTERM);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    std::printf("%.1f %ld\n", firstPaint, usage.ru_maxrss);
    xcb_disconnect(c);
    return 0;
}
