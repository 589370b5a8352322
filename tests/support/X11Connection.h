#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

// A connection of a test's own to an X display, closed when this goes. Tests read what a
// window's client or the window manager wrote through it, never through the code under test.
class X11Connection {
public:
    explicit X11Connection(const std::string& display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // False when the display could not be reached; nothing else may then be asked.
    bool ok() const { return m_c != nullptr; }
    xcb_connection_t* get() const { return m_c; }
    xcb_screen_t* screen() const;
    xcb_window_t root() const { return screen()->root; }

    // The atom of a name; XCB_ATOM_NONE on an error, or when onlyIfExists and the server
    // knows no such name.
    xcb_atom_t atom(const char* name, bool onlyIfExists = false) const;
    std::string atomName(xcb_atom_t atom) const;

    struct Property {
        xcb_atom_t type;
        std::string bytes;
    };
    // A property's type and bytes (up to longLength 32-bit units); none when the window has
    // no such property or the request fails.
    std::optional<Property> property(xcb_window_t window, xcb_atom_t name,
                                     xcb_atom_t type = XCB_ATOM_ANY,
                                     std::uint32_t longLength = 1024) const;
    // The first 32-bit value of a property, or none.
    std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t name,
                                          xcb_atom_t type) const;

private:
    xcb_connection_t* m_c = nullptr;
};
