/*
 * Reads the desktop from the X server over its own xcb connection. The constructor resolves the
 * atoms once, and every query then reads window properties through two helpers: cardinals for
 * 32-bit lists and bytes for 8-bit text. clients walks the root's _NET_CLIENT_LIST and builds one
 * Client per window from its title, _NET_WM_PID and WM_STATE. find and shownOf filter that list,
 * and managed only checks whether a window is still in it. Geometry is the window's size at its
 * origin translated to root coordinates, widened by _NET_FRAME_EXTENTS for the frame.
 */
#include "e2e/DesktopProbe.h"

#include <cstdlib>
#include <cstring>

namespace {
// WM_STATE of a window on screen (ICCCM 4.1.3.1).
constexpr uint32_t kNormalState = 1;
} // namespace

// When the display cannot be reached, the root and all atoms keep 0 and no request is sent.
DesktopProbe::DesktopProbe(const std::string& display) : m_x(display), m_connection(m_x.get()) {
    if (!m_x.ok())
        return;
    m_root = m_x.root();
    m_clientList = m_x.atom("_NET_CLIENT_LIST");
    m_netWmName = m_x.atom("_NET_WM_NAME");
    m_netWmPid = m_x.atom("_NET_WM_PID");
    m_wmState = m_x.atom("WM_STATE");
    m_utf8 = m_x.atom("UTF8_STRING");
    m_frameExtents = m_x.atom("_NET_FRAME_EXTENTS");
    m_netWmIcon = m_x.atom("_NET_WM_ICON");
}

std::vector<uint32_t> DesktopProbe::cardinals(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type, uint32_t maxLength) {
    std::vector<uint32_t> out;
    // Reads up to maxLength 32-bit units from offset 0 and requires the given type. A reply of
    // another type carries no value, so it gives an empty vector, as a missing reply or a non-32
    // format does.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, maxLength),
        nullptr);
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit items.
        out.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    // A null reply is allowed here, because free does nothing with a null pointer.
    free(reply);
    return out;
}

QByteArray DesktopProbe::bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t* type) {
    QByteArray out;
    *type = XCB_ATOM_NONE;
    // Any type is accepted, so the caller can tell UTF8_STRING from STRING or COMPOUND_TEXT. At
    // most 4096 32-bit units, which is 16 KiB, are read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    if (reply && reply->format == 8) {
        *type = reply->type;
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    }
    free(reply);
    return out;
}

QString DesktopProbe::titleOf(xcb_window_t window) {
    xcb_atom_t type = XCB_ATOM_NONE;
    const QByteArray net = bytes(window, m_netWmName, &type);
    // _NET_WM_NAME counts only when its type really is UTF8_STRING. Otherwise WM_NAME is read and
    // judged by its own type.
    if (type == m_utf8)
        return QString::fromUtf8(net);
    const QByteArray name = bytes(window, XCB_ATOM_WM_NAME, &type);
    if (type == m_utf8)
        return QString::fromUtf8(name);
    if (type == XCB_ATOM_STRING)
        return QString::fromLatin1(name);
    // COMPOUND_TEXT: the ASCII bytes outside its escape sequences are enough to recognise
    // a window by the Latin words of its title.
    QByteArray ascii;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        // Example: for ESC $ ) A, the ++i moves to '$', the while loop skips '$' and ')', and the
        // for loop's ++i then passes over the final 'A'.
        if (ch == '\x1b') {
            // ESC, intermediate bytes, one final byte.
            ++i;
            while (i < name.size() && name[i] >= 0x20 && name[i] <= 0x2f)
                ++i;
            continue;
        }
        // Only printable ASCII is kept. Control bytes and the high bytes of encoded non-Latin text
        // are dropped.
        if (ch >= 0x20 && ch < 0x7f)
            ascii += ch;
    }
    return QString::fromLatin1(ascii);
}

std::vector<DesktopProbe::Client> DesktopProbe::clients() {
    std::vector<Client> out;
    if (!m_connection)
        return out;
    // A limit of 4096 units means at most 4096 windows are listed.
    for (uint32_t w : cardinals(m_root, m_clientList, XCB_ATOM_WINDOW, 4096)) {
        Client c;
        c.window = w;
        c.title = titleOf(w);
        const std::vector<uint32_t> pid = cardinals(w, m_netWmPid, XCB_ATOM_CARDINAL, 1);
        // A window without _NET_WM_PID gets pid 0, so shownOf(0) would match every such window.
        c.pid = pid.empty() ? 0 : pid[0];
        const std::vector<uint32_t> state = cardinals(w, m_wmState, m_wmState, 2);
        // WM_STATE is requested with its own atom as the type. Its first item is the state, and
        // only Normal (1) counts as shown, so iconic and withdrawn windows do not.
        c.shown = !state.empty() && state[0] == kNormalState;
        out.push_back(c);
    }
    return out;
}

std::optional<DesktopProbe::Client> DesktopProbe::find(const QString& title) {
    for (const Client& c : clients())
        if (c.shown && c.title == title)
            return c;
    return std::nullopt;
}

std::vector<DesktopProbe::Client> DesktopProbe::shownOf(quint32 pid) {
    std::vector<Client> out;
    for (const Client& c : clients())
        if (c.shown && c.pid == pid)
            out.push_back(c);
    return out;
}

bool DesktopProbe::managed(xcb_window_t window) {
    for (uint32_t w : cardinals(m_root, m_clientList, XCB_ATOM_WINDOW, 4096))
        if (w == window)
            return true;
    return false;
}

QRect DesktopProbe::clientArea(xcb_window_t window) {
    QRect area;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    // The origin is the window's (0,0) translated into root coordinates. The geometry's own x and
    // y are relative to the parent, which may be the window manager's frame.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    // If either reply is missing, the default QRect is returned. It is invalid, and frameArea
    // checks for that.
    if (geometry && origin)
        area = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    free(geometry);
    free(origin);
    return area;
}

QRect DesktopProbe::frameArea(xcb_window_t window) {
    QRect area = clientArea(window);
    const std::vector<uint32_t> e = cardinals(window, m_frameExtents, XCB_ATOM_CARDINAL, 4);
    if (area.isValid() && e.size() == 4)
        area.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    return area;
}

std::vector<std::string> DesktopProbe::iconSizes(xcb_window_t window) {
    std::vector<std::string> out;
    const std::vector<uint32_t> icon =
        cardinals(window, m_netWmIcon, XCB_ATOM_CARDINAL, 1024 * 1024);
    size_t i = 0;
    // _NET_WM_ICON is a run of width, height and then width*height pixels per icon. Example: 16,16
    // and 256 pixels give "16x16" and move i on by 258. The 64-bit width and height keep w*h from
    // wrapping, and a zero size or a count past the data ends the walk.
    while (i + 2 <= icon.size()) {
        const uint64_t w = icon[i];
        const uint64_t h = icon[i + 1];
        if (w == 0 || h == 0 || i + 2 + w * h > icon.size())
            break;
        out.push_back(std::to_string(w) + "x" + std::to_string(h));
        i += 2 + w * h;
    }
    return out;
}
