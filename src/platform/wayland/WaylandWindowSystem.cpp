/*
 * Implements the window system over a Wayland connection with the wlr foreign-toplevel protocol:
 * Callbacks turns protocol events into calls on WaylandToplevels, handles returned by done are
 * queued in m_heard, and tellListener passes them to the change listener after each read or round
 * trip. open connects and binds the manager; watch then has the event loop call processEvents
 * whenever the socket is readable. After a loss every query answers as if nothing exists.
 */
#include "platform/wayland/WaylandWindowSystem.h"

#include "common/AppInfo.h"
#include "common/Codec936.h"
#include "common/Text.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

constexpr std::uint32_t kNewestVersion = 3;
// What the platform's ANSI title buffer holds without its NUL.
constexpr std::size_t kTitleBytes = 79;

} // namespace

// The protocol's events, each handed to the backend that listens.
struct WaylandWindowSystem::Callbacks {
    static WaylandWindowSystem& self(void* data) {
        return *static_cast<WaylandWindowSystem*>(data);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        WaylandWindowSystem& s = self(data);
        // Only the first manager global is bound; later ones and other interfaces are ignored, as
        // strcmp is nonzero on a mismatch.
        if (s.m_manager || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name))
            return;
        s.m_version = std::min(version, kNewestVersion);
        s.m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, s.m_version));
        zwlr_foreign_toplevel_manager_v1_add_listener(s.m_manager, &managerListener, data);
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle) {
        self(data).listenTo(handle);
    }
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        // The compositor will announce no more toplevels.
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        self(data).m_manager = nullptr;
    }

    static void title(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* text) {
        self(data).m_toplevels.setTitle(handle, text ? text : "");
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* text) {
        self(data).m_toplevels.setAppId(handle, text ? text : "");
    }
    static void output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    // Minimised or not, a listed toplevel counts as visible.
    static void state(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}
    static void done(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        WaylandWindowSystem& s = self(data);
        // done returns 0 when there is nothing to tell, so heard runs only for a first listing or
        // a new title.
        if (const WindowHandle changed = s.m_toplevels.done(handle))
            s.heard(changed);
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        // The entry is dropped before the protocol object is destroyed, so its key no longer names
        // anything stored.
        self(data).m_toplevels.closed(handle);
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
    static void parent(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                       zwlr_foreign_toplevel_handle_v1* parent) {
        self(data).m_toplevels.setParent(handle, parent);
    }

    static constexpr wl_registry_listener registryListener = {global, globalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener = {toplevel,
                                                                                  finished};
    // The order must follow the protocol's events; output fills both the output-enter and
    // output-leave slots.
    static constexpr zwlr_foreign_toplevel_handle_v1_listener handleListener = {
        title, appId, output, output, state, done, closed, parent};
};

std::unique_ptr<WaylandWindowSystem> WaylandWindowSystem::open(const Codec936& codec, Failure* why,
                                                               const std::string& displayName) {
    // why may be null; the failure is then written to a local.
    Failure ignored;
    Failure& failure = why ? *why : ignored;
    failure = Failure::NoCompositor;
    wl_display* display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
    if (!display)
        return nullptr;
    std::string name = displayName;
    if (name.empty()) {
        const char* env = std::getenv("WAYLAND_DISPLAY");
        // Without an explicit name, the name used in messages follows WAYLAND_DISPLAY, falling
        // back to wayland-0 when it is unset or empty.
        name = env && *env ? env : "wayland-0";
    }
    std::unique_ptr<WaylandWindowSystem> system(
        new WaylandWindowSystem(display, codec, std::move(name)));
    if (!system->bindManager()) {
        // A loss during binding means no compositor; a live connection without the manager means
        // the protocol is not offered.
        failure = system->m_lost ? Failure::NoCompositor : Failure::NoForeignToplevels;
        return nullptr;
    }
    failure = Failure::None;
    return system;
}

WaylandWindowSystem::WaylandWindowSystem(wl_display* display, const Codec936& codec,
                                         std::string displayName)
    : m_display(display), m_codec(codec), m_displayName(std::move(displayName)) {
    // The default loss handler reports and ends the process at once with _Exit, which runs no
    // destructors or atexit handlers.
    m_onLost = [this] {
        reportLostConnection();
        std::_Exit(EXIT_FAILURE);
    };
}

bool WaylandWindowSystem::bindManager() {
    // Nobody else hears of a loss while the connection is being made.
    m_onLost = [] {};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Callbacks::registryListener, this);
    // The first round trip names the globals, the second brings the toplevels there now,
    // each with its facts and its "done".
    const bool answered = roundTrip() && m_manager && roundTrip();
    m_onLost = [this] {
        reportLostConnection();
        std::_Exit(EXIT_FAILURE);
    };
    return answered && m_manager;
}

WaylandWindowSystem::~WaylandWindowSystem() {
    // The watch lets go of the socket before the connection closes it; the protocol objects
    // go before the connection.
    m_watch.reset();
    for (const WaylandToplevels::Key key : m_toplevels.keys())
        zwlr_foreign_toplevel_handle_v1_destroy(
            static_cast<zwlr_foreign_toplevel_handle_v1*>(const_cast<void*>(key)));
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandWindowSystem::listenTo(zwlr_foreign_toplevel_handle_v1* handle) {
    m_toplevels.announce(handle);
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Callbacks::handleListener, this);
}

void WaylandWindowSystem::reportLostConnection() const {
    const std::string line = Text::toUtf8(AppInfo::title()) + "：与 Wayland 混成器 " +
                             m_displayName + " 的连接已断开，程序结束。\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void WaylandWindowSystem::setConnectionLostHandler(std::function<void()> handler) {
    m_onLost = std::move(handler);
}

void WaylandWindowSystem::checkConnection(int result) {
    // Only the first failure acts: a negative result or a protocol error marks the connection
    // lost, drops queued notices and runs the loss handler once.
    if (m_lost || (result >= 0 && wl_display_get_error(m_display) == 0))
        return;
    m_lost = true;
    m_heard.clear();
    m_onLost();
}

void WaylandWindowSystem::watch(EventLoop& loop) {
    m_watch = loop.watchReadable(wl_display_get_fd(m_display), [this] { processEvents(); });
}

void WaylandWindowSystem::processEvents() {
    if (m_lost)
        return;
    // Events already queued go first: only an empty queue may be read into.
    while (wl_display_prepare_read(m_display) != 0) {
        // A loss while dispatching returns at once; no read was prepared, so there is none to
        // cancel.
        checkConnection(wl_display_dispatch_pending(m_display));
        if (m_lost)
            return;
    }
    // EAGAIN only means the socket is full and the rest stays queued; any other error cancels the
    // prepared read before the loss is reported.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        checkConnection(-1);
        return;
    }
    pollfd readable{wl_display_get_fd(m_display), POLLIN, 0};
    // A zero timeout keeps this from blocking: it reads only when data is there, else cancels,
    // since every prepared read must end in one or the other.
    if (::poll(&readable, 1, 0) > 0) {
        checkConnection(wl_display_read_events(m_display));
    } else {
        wl_display_cancel_read(m_display);
    }
    if (!m_lost)
        checkConnection(wl_display_dispatch_pending(m_display));
    // After a loss this calls nobody, since checkConnection emptied m_heard.
    tellListener();
}

bool WaylandWindowSystem::roundTrip() {
    if (m_lost)
        return false;
    checkConnection(wl_display_roundtrip(m_display));
    tellListener();
    return !m_lost;
}

void WaylandWindowSystem::heard(WindowHandle window) {
    // Without a listener nothing is recorded; a handle heard twice before telling is recorded
    // once.
    if (m_onChange && std::find(m_heard.begin(), m_heard.end(), window) == m_heard.end())
        m_heard.push_back(window);
}

void WaylandWindowSystem::tellListener() {
    // The listener only takes note; it may set another listener or none meanwhile.
    std::vector<WindowHandle> heard;
    // Swapping empties m_heard first, so handles heard while the listener runs wait for the next
    // call, and a listener set meanwhile receives the rest of this batch.
    heard.swap(m_heard);
    for (const WindowHandle window : heard)
        if (m_onChange && !m_lost)
            m_onChange(window);
}

void WaylandWindowSystem::setChangeListener(ChangeListener listener) {
    m_onChange = std::move(listener);
    m_heard.clear();
}

void WaylandWindowSystem::setOwnWindows(std::u16string appId,
                                        std::function<std::vector<std::u16string>()> openTitles) {
    m_ownAppId = std::move(appId);
    m_openTitles = std::move(openTitles);
}

const WaylandToplevels::Toplevel* WaylandWindowSystem::listed(WindowHandle window) {
    // After a loss, every query below answers as if the handle names nothing.
    return m_lost ? nullptr : m_toplevels.find(window);
}

void WaylandWindowSystem::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    // Events are read before the enumeration, never during it: the list stays as it is
    // while proc runs.
    processEvents();
    if (m_lost)
        return;
    m_toplevels.visit([&proc](const WaylandToplevels::Toplevel& t) { return proc(t.handle); });
}

std::u16string WaylandWindowSystem::GetClassName(WindowHandle window) {
    const WaylandToplevels::Toplevel* t = listed(window);
    return t ? Text::fromUtf8(t->appId) : std::u16string();
}

WindowHandle WaylandWindowSystem::GetParent(WindowHandle window) {
    // A parent that is gone owns nothing.
    const WaylandToplevels::Toplevel* t = listed(window);
    // E.g. a toplevel whose parent handle 5 was closed gives 0, since handle 5 no longer finds
    // anything.
    return t && t->parent && listed(t->parent) ? t->parent : 0;
}

bool WaylandWindowSystem::IsWindowVisible(WindowHandle window) {
    return listed(window) != nullptr;
}

std::u16string WaylandWindowSystem::GetWindowText(WindowHandle window) {
    const WaylandToplevels::Toplevel* t = listed(window);
    // The title is converted from UTF-8 and cut to at most kTitleBytes bytes as the codec encodes
    // it.
    return t ? m_codec.cutToBytes(Text::fromUtf8(t->title), kTitleBytes) : std::u16string();
}

std::uint32_t WaylandWindowSystem::GetWindowProcessId(WindowHandle) {
    // No process id is kept for toplevels, so every handle gives 0.
    return 0;
}

bool WaylandWindowSystem::IsShellWindow(WindowHandle) {
    // Panels and desktops are layer surfaces, never toplevels.
    return false;
}

bool WaylandWindowSystem::IsOwnWindow(WindowHandle window) {
    const WaylandToplevels::Toplevel* t = listed(window);
    // A toplevel is ours only if its app id equals the one from setOwnWindows and its title is
    // among those openTitles returns now; an empty app id or no callback matches nothing.
    if (!t || m_ownAppId.empty() || !m_openTitles || Text::fromUtf8(t->appId) != m_ownAppId)
        return false;
    const std::vector<std::u16string> titles = m_openTitles();
    return std::find(titles.begin(), titles.end(), Text::fromUtf8(t->title)) != titles.end();
}

void WaylandWindowSystem::PostClose(WindowHandle window) {
    // Only listed toplevels are closed; one announced but without a done yet is left alone.
    if (m_lost || !m_toplevels.find(window))
        return;
    auto* handle =
        static_cast<zwlr_foreign_toplevel_handle_v1*>(const_cast<void*>(m_toplevels.keyOf(window)));
    zwlr_foreign_toplevel_handle_v1_close(handle);
    // Sent now, never waited for; a full socket sends it with the next flush.
    wl_display_flush(m_display);
}
