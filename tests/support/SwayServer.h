#pragma once

#include "support/ChildProcess.h"

#include <string>
#include <vector>

// A private wlroots compositor for one test: headless sway with Xwayland, ended when this
// object goes. sway refuses to run as root, so it runs as the user nobody, in a runtime
// folder of its own that belongs to nobody; the test and its clients reach it as root
// through the socket's full path. The test's own WAYLAND_DISPLAY names that path while this
// object lives, and comes back afterwards.
class SwayServer {
public:
    SwayServer();
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    bool ok() const { return m_ok; }
    // The full path of the compositor's socket, as WAYLAND_DISPLAY takes it.
    const std::string& socketPath() const { return m_socket; }
    // The X display of its Xwayland (":N"), which starts with the first X client. Only its
    // own user may connect: X clients run as nobody (see asNobody).
    const std::string& xDisplay() const { return m_xDisplay; }
    // The command line that runs argv as the compositor's user.
    static std::vector<std::string> asNobody(const std::vector<std::string>& argv);
    // Whether sway still runs.
    bool running() { return m_sway.running(); }
    // Ends the compositor, as a crash would, and waits for it.
    void kill();

private:
    bool makeFolder();
    bool writeConfig() const;
    bool waitUntilReady();

    ChildProcess m_sway;
    std::string m_folder;
    std::string m_runtime;
    std::string m_socket;
    std::string m_xDisplay;
    std::string m_saved;
    bool m_hadDisplay = false;
    bool m_ok = false;
};
