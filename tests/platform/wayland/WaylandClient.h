#pragma once

#include "support/ChildProcess.h"

#include <deque>
#include <map>
#include <optional>
#include <string>

// Drives a wayland_test_client process on the current WAYLAND_DISPLAY: native toplevels of
// another program, and the close requests they receive. Windows are named by the test.
class WaylandClient {
public:
    WaylandClient();
    ~WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    bool ok() const { return m_fd >= 0; }
    // Window names are single words; titles may hold anything but a line break.

    // Each waits for the client's answer: the window is mapped, retitled or gone as far as
    // the compositor is concerned.
    bool open(const std::string& name, const std::string& appId, const std::string& title);
    bool openChild(const std::string& name, const std::string& parent, const std::string& appId,
                   const std::string& title);
    bool retitle(const std::string& name, const std::string& title);
    bool destroy(const std::string& name);
    bool sync();

    // How many close requests the window has received so far.
    int closeCount(const std::string& name);
    // Waits until the window has received at least count close requests.
    bool waitClosed(const std::string& name, int count = 1, int timeoutMs = 10000);
    // The time from the window's latest mapping or title change to the close request that
    // followed it, in milliseconds, as the client measured it; nullopt when none came after
    // that change within the time.
    std::optional<double> waitCloseLatency(const std::string& name, int timeoutMs = 10000);

private:
    bool request(const std::string& line, const std::string& answer);
    void noteClose(const std::string& nameAndDelay);
    // Reads what has arrived, waiting at most timeoutMs; false at the end.
    bool pump(int timeoutMs);

    ChildProcess m_child;
    int m_fd = -1;
    std::string m_buffer;
    std::deque<std::string> m_answers;
    std::map<std::string, int> m_closed;
    // The delay of the first close request after each window's latest change.
    std::map<std::string, double> m_latencyMs;
};
