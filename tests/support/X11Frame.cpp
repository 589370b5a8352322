/*
 * Measures where a window sits on screen, over a short-lived connection of its own. The client
 * rectangle comes from the window's size and from its origin translated to root coordinates. The
 * frame rectangle widens that by the _NET_FRAME_EXTENTS the window manager published. Without a
 * connection or both replies, both rectangles stay default-constructed.
 */
#include "support/X11Frame.h"

#include "support/X11Connection.h"

#include <cstdlib>
#include <cstring>

namespace {

// The frame's left, right, top and bottom widths, or nothing when the manager set none.
bool frameExtents(const X11Connection& x, xcb_window_t window, int (&extents)[4]) {
    // With onlyIfExists the atom is not created when no manager ever set it.
    const xcb_atom_t name = x.atom("_NET_FRAME_EXTENTS", true);
    if (name == XCB_ATOM_NONE)
        return false;
    const std::optional<X11Connection::Property> p = x.property(window, name, XCB_ATOM_CARDINAL, 4);
    // Four CARDINALs make 16 bytes; any other size is treated as absent.
    if (!p || p->bytes.size() != 16)
        return false;
    std::uint32_t e[4];
    std::memcpy(e, p->bytes.data(), sizeof e);
    for (int i = 0; i < 4; ++i)
        extents[i] = int(e[i]);
    return true;
}

} // namespace

X11Frame X11Frame::of(const std::string& display, quint32 window) {
    X11Frame p;
    const X11Connection x(display);
    if (!x.ok())
        return p;
    xcb_connection_t* c = x.get();
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, x.root(), 0, 0), nullptr);
    if (geometry && origin) {
        p.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        p.frame = p.client;
        int e[4] = {};
        // For extents 2,2,20,2 on client (100,100,300x200), the frame becomes (98,80,304x222).
        if (frameExtents(x, window, e))
            p.frame.adjust(-e[0], -e[2], e[1], e[3]);
    }
    // free on null does nothing, so both replies are released whether or not they arrived.
    free(geometry);
    free(origin);
    return p;
}
