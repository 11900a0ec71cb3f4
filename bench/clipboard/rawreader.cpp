// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The floor of a clipboard read on X11: the least a program can do to take the clipboard's
// text (UTF8_STRING, whole or in pieces), on the display of $DISPLAY: each piece is read and
// counted, none is kept or decoded. Prints the bytes read and the milliseconds from its
// connection to the last piece.
//
//   clipboard-rawreader

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

/// The property's value, deleted: for a transfer in pieces, the call for the next one.
bool take(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t *type, size_t *total,
          size_t *piece)
{
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr);
    if (!reply)
        return false;
    *type = reply->type;
    *piece = size_t(xcb_get_property_value_length(reply));
    *total += *piece;
    std::free(reply);
    return true;
}

xcb_generic_event_t *next(xcb_connection_t *c, uint8_t type)
{
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == type)
            return e;
        std::free(e);
    }
    return nullptr;
}

} // namespace

int main()
{
    const auto started = std::chrono::steady_clock::now();
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t incr = atom(c, "INCR");
    const xcb_atom_t property = atom(c, "RAW_READER");
    xcb_convert_selection(c, w, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::free(next(c, XCB_SELECTION_NOTIFY));
    size_t total = 0;
    xcb_atom_t type = XCB_NONE;
    size_t piece = 0;
    if (!take(c, w, property, &type, &total, &piece))
        return 3;
    if (type == incr) {
        total = 0;
        for (;;) {
            xcb_generic_event_t *e = next(c, XCB_PROPERTY_NOTIFY);
            const bool fresh = e
                && reinterpret_cast<xcb_property_notify_event_t *>(e)->state
                    == XCB_PROPERTY_NEW_VALUE;
            std::free(e);
            if (!e)
                return 4;
            if (!fresh)
                continue;
            if (!take(c, w, property, &type, &total, &piece))
                return 3;
            if (piece == 0)
                break;
        }
    }
    const double ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
    std::printf("%zu %.3f\n", total, ms);
    xcb_disconnect(c);
    return 0;
}
