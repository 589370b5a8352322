// Windows of another program on a Wayland compositor, for the tests: native xdg-shell
// toplevels made, retitled and destroyed on command, one command a line on standard input:
//   open <name> <app-id> <title...>           a toplevel, mapped; answers "opened <name>"
//   child <name> <parent> <app-id> <title...> the same with <parent> as its parent
//   title <name> <title...>                   a new title; answers "titled <name>"
//   destroy <name>                            the program closes it; answers "destroyed <name>"
//   sync                                      answers "synced" once the compositor has
//                                             handled everything before
//   quit                                      ends it
// Each close request the compositor sends prints "close <name> <us>", with the time in
// microseconds since the window was last mapped or retitled; the windows never close
// themselves. Commands come, and answers go, over the socket named by --fd N.
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kSize = 64;

struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
};

// Sends one line whole.
void say(int io, const std::string& line) {
    const std::string whole = line + "\n";
    [[maybe_unused]] const ssize_t n = write(io, whole.data(), whole.size());
}

struct Window {
    int io = -1;
    std::string name;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    // When the compositor was sent the window's latest title.
    std::chrono::steady_clock::time_point changedAt;

    ~Window() {
        if (toplevel)
            xdg_toplevel_destroy(toplevel);
        if (xdgSurface)
            xdg_surface_destroy(xdgSurface);
        if (surface)
            wl_surface_destroy(surface);
        if (buffer)
            wl_buffer_destroy(buffer);
    }
};

void configureSurface(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* w = static_cast<Window*>(data);
    xdg_surface_ack_configure(surface, serial);
    w->configured = true;
}
const xdg_surface_listener surfaceListener = {configureSurface};

void configureToplevel(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void closeToplevel(void* data, xdg_toplevel*) {
    const auto* w = static_cast<Window*>(data);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - w->changedAt)
                        .count();
    say(w->io, "close " + w->name + " " + std::to_string(us));
}
// Bound at version 1: the later events never come.
void configureBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener = {configureToplevel, closeToplevel, configureBounds,
                                                capabilities};

void ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wmBaseListener = {ping};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name))
        g->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name)) {
        g->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(g->wmBase, &wmBaseListener, nullptr);
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

// A grey square to show: a toplevel is mapped once it has content.
wl_buffer* greyBuffer(wl_shm* shm) {
    const int stride = kSize * 4;
    const int bytes = stride * kSize;
    const int fd = memfd_create("wayland-test-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0)
        return nullptr;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels != MAP_FAILED) {
        std::memset(pixels, 0x80, bytes);
        munmap(pixels, bytes);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kSize, kSize, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

class Client {
public:
    explicit Client(int io) : m_io(io) {}

    bool connect() {
        m_display = wl_display_connect(nullptr);
        if (!m_display)
            return false;
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &registryListener, &m_globals);
        wl_display_roundtrip(m_display);
        return m_globals.compositor && m_globals.shm && m_globals.wmBase;
    }

    // Reads and answers commands until standard input ends or the compositor goes.
    int run() {
        std::string pending;
        while (true) {
            while (wl_display_prepare_read(m_display) != 0)
                wl_display_dispatch_pending(m_display);
            wl_display_flush(m_display);
            pollfd fds[2] = {{wl_display_get_fd(m_display), POLLIN, 0}, {m_io, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                wl_display_cancel_read(m_display);
                return 1;
            }
            if (fds[0].revents) {
                if (wl_display_read_events(m_display) < 0)
                    return 1;
            } else {
                wl_display_cancel_read(m_display);
            }
            if (wl_display_dispatch_pending(m_display) < 0)
                return 1;
            if (fds[1].revents && !readCommands(pending))
                return 0;
        }
    }

private:
    // False at the end of the commands: the socket's end, or quit.
    bool readCommands(std::string& pending) {
        char chunk[4096];
        const ssize_t n = read(m_io, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "quit")
                return false;
            handle(line);
        }
        return true;
    }

    static std::string rest(std::istringstream& in) {
        std::string text;
        std::getline(in >> std::ws, text);
        return text;
    }

    void handle(const std::string& line) {
        std::istringstream in(line);
        std::string command, name;
        in >> command >> name;
        if (command == "open" || command == "child") {
            std::string parent, appId;
            if (command == "child")
                in >> parent;
            in >> appId;
            open(name, appId, rest(in), parent);
        } else if (command == "title" && m_windows.count(name)) {
            Window& w = *m_windows[name];
            xdg_toplevel_set_title(w.toplevel, rest(in).c_str());
            wl_surface_commit(w.surface);
            sent(w);
            wl_display_roundtrip(m_display);
            say(m_io, "titled " + name);
        } else if (command == "destroy") {
            m_windows.erase(name);
            wl_display_roundtrip(m_display);
            say(m_io, "destroyed " + name);
        } else if (command == "sync") {
            wl_display_roundtrip(m_display);
            say(m_io, "synced");
        } else {
            say(m_io, "error " + line);
        }
    }

    // The change goes to the compositor now; its time is the start of the close's delay.
    void sent(Window& w) {
        wl_display_flush(m_display);
        w.changedAt = std::chrono::steady_clock::now();
    }

    void open(const std::string& name, const std::string& appId, const std::string& title,
              const std::string& parent) {
        auto w = std::make_unique<Window>();
        w->io = m_io;
        w->name = name;
        w->surface = wl_compositor_create_surface(m_globals.compositor);
        w->xdgSurface = xdg_wm_base_get_xdg_surface(m_globals.wmBase, w->surface);
        xdg_surface_add_listener(w->xdgSurface, &surfaceListener, w.get());
        w->toplevel = xdg_surface_get_toplevel(w->xdgSurface);
        xdg_toplevel_add_listener(w->toplevel, &toplevelListener, w.get());
        xdg_toplevel_set_app_id(w->toplevel, appId.c_str());
        xdg_toplevel_set_title(w->toplevel, title.c_str());
        if (!parent.empty() && m_windows.count(parent))
            xdg_toplevel_set_parent(w->toplevel, m_windows[parent]->toplevel);
        wl_surface_commit(w->surface);
        while (!w->configured && wl_display_dispatch(m_display) >= 0) {
        }
        w->buffer = greyBuffer(m_globals.shm);
        wl_surface_attach(w->surface, w->buffer, 0, 0);
        wl_surface_commit(w->surface);
        sent(*w);
        m_windows[name] = std::move(w);
        wl_display_roundtrip(m_display);
        say(m_io, "opened " + name);
    }

    int m_io;
    wl_display* m_display = nullptr;
    Globals m_globals;
    std::map<std::string, std::unique_ptr<Window>> m_windows;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--fd") != 0) {
        std::fprintf(stderr, "usage: wayland_test_client --fd N\n");
        return 2;
    }
    const int io = std::atoi(argv[2]);
    Client client(io);
    if (!client.connect()) {
        std::fprintf(stderr, "wayland_test_client: no compositor with xdg-shell\n");
        return 2;
    }
    say(io, "ready");
    return client.run();
}
