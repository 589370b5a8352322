/*
 * Follows the window manager's work on windows through events from the X server. The constructor
 * subscribes to structure and property changes on the root window. Every query reads events
 * through next, which also records top-level windows created since then and those of them later
 * reparented off the root. nextManaged pairs that record with a change of the root's client list,
 * and nextGone waits for a client list change that leaves a window out. nextTitleChange needs
 * watchTitle first for a window that existed before the watch. Each query returns the server
 * timestamp of the deciding property event, and it consumes the events before that one.
 */
#include "e2e/WindowWatch.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Gives the milliseconds until the deadline, which are negative once it has passed; next then
// returns at its first check when no event is queued.
int msLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

} // namespace

// When the display cannot be reached, nothing is subscribed and the ids keep their zero values.
WindowWatch::WindowWatch(const std::string& display) : m_x(display), m_connection(m_x.get()) {
    if (!m_x.ok())
        return;
    xcb_connection_t* c = m_connection;
    m_root = m_x.root();
    m_clientList = m_x.atom("_NET_CLIENT_LIST");
    m_netWmName = m_x.atom("_NET_WM_NAME");
    // Substructure notifications bring CreateNotify and ReparentNotify for the root's children;
    // property changes bring the client list updates.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: from here on every change is reported.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_generic_event_t* WindowWatch::next(int remainingMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(remainingMs);
    while (true) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
            // The top bit only marks an event sent by another client, so it is masked off before
            // comparing.
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
                // Only windows made directly on the root count, and a reparent is recorded only
                // for one of these, so windows that existed before the watch are never reported as
                // taken on.
                if (c->parent == m_root)
                    m_created.insert(c->window);
            } else if (type == XCB_REPARENT_NOTIFY) {
                const auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
                if (r->parent != m_root && m_created.count(r->window))
                    m_reparented.insert(r->window);
            }
            return e;
        }
        // Polling with short sleeps rather than blocking lets the deadline be kept, and a broken
        // connection ends the wait at once.
        if (xcb_connection_has_error(m_connection) || Clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WindowWatch::inClientList(xcb_window_t window) {
    bool found = false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    // A missing list, or one in another format, counts as not containing the window; at most 4096
    // 32-bit entries are read.
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = v[i] == window;
    }
    free(reply);
    return found;
}

std::optional<WindowWatch::Managed> WindowWatch::nextManaged(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Events before the deciding one are freed here and lost to later queries, though next still
    // records creations and reparents from them.
    while (xcb_generic_event_t* e = next(msLeft(deadline))) {
        std::optional<Managed> found;
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // The manager lists a window it has taken on after reparenting it.
            if (p->window == m_root && p->atom == m_clientList && !m_reparented.empty()) {
                // When several reparented windows are waiting, the lowest id is reported because
                // the set is ordered. Each window is reported only once, since it is erased here.
                found = Managed{*m_reparented.begin(), p->time};
                m_created.erase(found->window);
                m_reparented.erase(found->window);
            }
        }
        free(e);
        if (found)
            return found;
    }
    return std::nullopt;
}

bool WindowWatch::createdWindowVanished() {
    for (const xcb_window_t w : m_created) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, w), nullptr);
        // A failed attributes request means the window no longer exists. Windows already reported
        // by nextManaged were erased and are not checked.
        const bool gone = reply == nullptr;
        free(reply);
        if (gone)
            return true;
    }
    return false;
}

void WindowWatch::watchTitle(xcb_window_t window) {
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // This replaces any event mask this connection had set on the window, and the round trip after
    // it ensures later title changes are reported.
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::optional<uint32_t> WindowWatch::nextTitleChange(xcb_window_t window, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (xcb_generic_event_t* e = next(msLeft(deadline))) {
        std::optional<uint32_t> time;
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // Either WM_NAME or _NET_WM_NAME counts, whichever one the program writes.
            if (p->window == window && (p->atom == XCB_ATOM_WM_NAME || p->atom == m_netWmName))
                time = p->time;
        }
        free(e);
        if (time)
            return time;
    }
    return std::nullopt;
}

std::optional<uint32_t> WindowWatch::nextGone(xcb_window_t window, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each client list change costs one extra request to read the list anew, and a window that is
    // not listed at the call is reported at the first change after it.
    while (xcb_generic_event_t* e = next(msLeft(deadline))) {
        std::optional<uint32_t> time;
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // Nothing else changes the list meanwhile, so the first change that leaves the
            // window out is the one that took it off.
            if (p->window == m_root && p->atom == m_clientList && !inClientList(window))
                time = p->time;
        }
        free(e);
        if (time)
            return time;
    }
    return std::nullopt;
}
