// SPDX-License-Identifier: GPL-3.0-or-later
// A window of another program for the title measurements: it takes the focus and, like a terminal
// whose shell puts the time in its title, renames itself every INTERVAL_MS (0: never). At the end it
// prints how often it renamed itself and how often others wrote its title (WM_NAME changes that
// were not its own).
//   mivora_titlewriter SECONDS INTERVAL_MS
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

using Steady = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SECONDS INTERVAL_MS\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[1]), intervalMs = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING"),
                     netActive = Atom(c, "_NET_ACTIVE_WINDOW");
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 40, 300, 400, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    int ownWrites = 0;
    auto rename = [&](const std::string& title) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmName, utf8, 8, std::uint32_t(title.size()),
                            title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.data());
        xcb_flush(c);
        ++ownWrites;
    };
    rename("user@host: ~");
    xcb_map_window(c, w);
    xcb_flush(c);
    // Ask for the focus as a pager would (source 2), once the window manager has taken the window.
    const auto start = Steady::now();
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    int nameChanges = 0;
    bool activated = false;
    auto nextRename = start + std::chrono::milliseconds(intervalMs > 0 ? intervalMs : 1);
    int counter = 0;
    while (Steady::now() - start < std::chrono::seconds(seconds)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* pn = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (pn->window == w && pn->atom == XCB_ATOM_WM_NAME)
                    ++nameChanges;
            }
            std::free(e);
        }
        const auto now = Steady::now();
        if (!activated && now - start > std::chrono::milliseconds(500)) {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w;
            m.type = netActive;
            m.data.data32[0] = 2;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
            xcb_flush(c);
            activated = true;
        }
        if (intervalMs > 0 && now >= nextRename) {
            rename("user@host: ~ [" + std::to_string(++counter) + "]");
            nextRename += std::chrono::milliseconds(intervalMs);
        }
        poll(&p, 1, 50);
    }
    std::printf("own renames %d, writes by others %d\n", ownWrites, nameChanges - ownWrites);
    xcb_disconnect(c);
    return 0;
}
