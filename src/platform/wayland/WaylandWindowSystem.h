#pragma once

#include "platform/WindowSystem.h"
#include "platform/wayland/WaylandToplevels.h"
#include "ui/EventLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Codec936;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// The window system of a wlroots compositor (sway, Wayfire, labwc, Hyprland, river), through
// the foreign-toplevel protocol on a connection of its own.
//
// The toplevels are kept from the protocol's events (see WaylandToplevels); every call
// first reads what has arrived, and the event loop reads it as it comes once watch() has
// been called. A window's class is its app id, its owner the parent the compositor names
// (none where it names none), every listed toplevel is visible (a minimised one too) and
// its process is unknown (0). The program's own windows are told by the program's app id
// together with the exact title of one of its open windows. The close request is the
// protocol's "close". The change listener hears of each toplevel that is listed or retitled,
// at the "done" that completes the change.
class WaylandWindowSystem : public WindowSystem {
public:
    enum class Failure { None, NoCompositor, NoForeignToplevels };

    // Connects to the compositor (an empty name: $WAYLAND_DISPLAY) and reads its toplevels;
    // null when no compositor answers or it does not offer the protocol (why says which).
    static std::unique_ptr<WaylandWindowSystem> open(const Codec936& codec, Failure* why = nullptr,
                                                     const std::string& displayName = {});
    ~WaylandWindowSystem() override;
    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override;
    std::u16string GetClassName(WindowHandle window) override;
    WindowHandle GetParent(WindowHandle window) override;
    bool IsWindowVisible(WindowHandle window) override;
    std::u16string GetWindowText(WindowHandle window) override;
    std::uint32_t GetWindowProcessId(WindowHandle window) override;
    bool IsShellWindow(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle window) override;
    void PostClose(WindowHandle window) override;
    void setChangeListener(ChangeListener listener) override;

    // The program's own app id and the titles of its open windows, asked at each question.
    void setOwnWindows(std::u16string appId,
                       std::function<std::vector<std::u16string>()> openTitles);
    // Reads the events as they arrive, from the loop (which must outlive this object or the
    // watch).
    void watch(EventLoop& loop);
    // Reads whatever has arrived, without waiting, and tells the listener of the changes.
    void processEvents();
    // Waits until the compositor has answered everything sent so far and reads its answers.
    bool roundTrip();

    // Runs once when the connection to the compositor is lost. The default prints one line
    // to standard error and ends the process at once; after a handler that returns, every
    // call does nothing and enumerates nothing.
    void setConnectionLostHandler(std::function<void()> handler);
    void reportLostConnection() const;
    bool connectionLost() const { return m_lost; }
    // The protocol version in use (3 where the compositor offers it).
    std::uint32_t protocolVersion() const { return m_version; }
    const std::string& displayName() const { return m_displayName; }

private:
    WaylandWindowSystem(wl_display* display, const Codec936& codec, std::string displayName);
    bool bindManager();
    void listenTo(zwlr_foreign_toplevel_handle_v1* handle);
    void heard(WindowHandle window);
    void tellListener();
    void checkConnection(int result);
    const WaylandToplevels::Toplevel* listed(WindowHandle window);

    // The protocol's callbacks.
    struct Callbacks;

    wl_display* m_display;
    const Codec936& m_codec;
    std::string m_displayName;
    wl_registry* m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    std::uint32_t m_version = 0;
    WaylandToplevels m_toplevels;
    std::unique_ptr<EventLoop::Watch> m_watch;
    ChangeListener m_onChange;
    std::vector<WindowHandle> m_heard;
    std::u16string m_ownAppId;
    std::function<std::vector<std::u16string>()> m_openTitles;
    std::function<void()> m_onLost;
    bool m_lost = false;
};
