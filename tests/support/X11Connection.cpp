/*
 * Wraps one XCB connection for tests. The constructor keeps the connection only when xcb_connect
 * succeeded. Each query sends its request and blocks on the reply at once, holding the malloc'd
 * reply in a Reply so it is freed on every return path. No error pointer is passed to the reply
 * functions, so a failed request gives a null reply, which each method turns into XCB_ATOM_NONE,
 * an empty string or no value. cardinal reuses property and asks for a single 32-bit unit.
 */
#include "support/X11Connection.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// XCB allocates replies with malloc, so Reply pairs unique_ptr with std::free instead of delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;
} // namespace

X11Connection::X11Connection(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and it must still be disconnected; m_c then
    // stays null, so ok() reports false.
    if (xcb_connection_has_error(c))
        xcb_disconnect(c);
    else
        m_c = c;
}

X11Connection::~X11Connection() {
    if (m_c)
        xcb_disconnect(m_c);
}

xcb_screen_t* X11Connection::screen() const {
    return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
}

xcb_atom_t X11Connection::atom(const char* name, bool onlyIfExists) const {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_c,
                              xcb_intern_atom(m_c, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string X11Connection::atomName(xcb_atom_t atom) const {
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, atom), nullptr));
    if (!reply)
        return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::optional<X11Connection::Property> X11Connection::property(xcb_window_t window, xcb_atom_t name,
                                                               xcb_atom_t type,
                                                               std::uint32_t longLength) const {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, name, type, 0, longLength), nullptr));
    // A reply of type XCB_ATOM_NONE means the window has no property of that name.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const auto size = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    return Property{reply->type, std::string(data, size)};
}

std::optional<std::uint32_t> X11Connection::cardinal(xcb_window_t window, xcb_atom_t name,
                                                     xcb_atom_t type) const {
    const std::optional<Property> p = property(window, name, type, 1);
    // longLength 1 asks for at most 4 bytes; an 8-bit property of one byte, for example, gives
    // fewer and counts as none.
    if (!p || p->bytes.size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    // XCB delivers 32-bit property data in the client's byte order, so a plain copy yields the
    // value.
    std::memcpy(&value, p->bytes.data(), 4);
    return value;
}
