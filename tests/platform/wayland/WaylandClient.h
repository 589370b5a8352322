#pragma once

#include "support/HelperProcess.h"

#include <map>
#include <optional>
#include <string>

// Drives a wayland_test_client process on the current WAYLAND_DISPLAY: native toplevels of
// another program, and the close requests they receive. Windows are named by the test, each
// name a single word; titles may hold anything but a line break.
class WaylandClient {
public:
    WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    bool ok() const { return m_helper.ok(); }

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
    // Sends the command and waits for its answer.
    bool request(const std::string& line, const std::string& answer);
    void noteClose(const std::string& nameAndDelay);

    HelperProcess m_helper;
    std::map<std::string, int> m_closed;
    // The delay of the first close request after each window's latest change.
    std::map<std::string, double> m_latencyMs;
};
