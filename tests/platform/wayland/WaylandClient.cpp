/*
 * Drives the helper client through a HelperProcess: each command goes out as one line, and the
 * blocking calls wait for the answer that matches it. The filter given at start takes the client's
 * unsolicited "close <name> <us>" lines aside, so they never arrive as answers. m_closed counts
 * every close request per window, while m_latencyMs keeps only the first close delay after each
 * open, child or retitle. Those three calls erase the window's entry before sending, so a later
 * close measures the new change.
 */
#include "platform/wayland/WaylandClient.h"

#ifndef WAYLAND_TEST_CLIENT
#error "WAYLAND_TEST_CLIENT must name the helper program"
#endif

WaylandClient::WaylandClient() {
    // The filter returns true for the lines it consumes; 6 is the length of "close ", so only
    // "<name> <us>" reaches noteClose.
    const bool started = m_helper.start({WAYLAND_TEST_CLIENT}, [this](const std::string& line) {
        if (line.rfind("close ", 0) != 0)
            return false;
        noteClose(line.substr(6));
        return true;
    });
    // Unless the first answer within 10 s is "ready", the helper is closed and ok() then reports
    // false.
    if (started && m_helper.nextAnswer(10000) != "ready")
        m_helper.close();
}

// Example: "w1 12345" adds one to w1's count and, if none is stored yet, records 12345 us / 1000 =
// 12.345 ms; without a space only the count grows.
void WaylandClient::noteClose(const std::string& nameAndDelay) {
    const std::size_t space = nameAndDelay.find(' ');
    const std::string name = nameAndDelay.substr(0, space);
    ++m_closed[name];
    if (space != std::string::npos && !m_latencyMs.count(name))
        m_latencyMs[name] = std::stod(nameAndDelay.substr(space + 1)) / 1000.0;
}

bool WaylandClient::request(const std::string& line, const std::string& answer) {
    // Answers to earlier commands that timed out are passed over.
    if (!m_helper.send(line))
        return false;
    // Stops at the first matching answer, or fails once nextAnswer yields none.
    while (const auto got = m_helper.nextAnswer(10000))
        if (*got == answer)
            return true;
    return false;
}

bool WaylandClient::open(const std::string& name, const std::string& appId,
                         const std::string& title) {
    // The old delay must go, or waitCloseLatency would report a close that came before this
    // change.
    m_latencyMs.erase(name);
    return request("open " + name + " " + appId + " " + title, "opened " + name);
}

bool WaylandClient::openChild(const std::string& name, const std::string& parent,
                              const std::string& appId, const std::string& title) {
    m_latencyMs.erase(name);
    return request("child " + name + " " + parent + " " + appId + " " + title, "opened " + name);
}

bool WaylandClient::retitle(const std::string& name, const std::string& title) {
    m_latencyMs.erase(name);
    return request("title " + name + " " + title, "titled " + name);
}

bool WaylandClient::destroy(const std::string& name) {
    return request("destroy " + name, "destroyed " + name);
}

bool WaylandClient::sync() {
    return request("sync", "synced");
}

int WaylandClient::closeCount(const std::string& name) {
    m_helper.drain();
    const auto it = m_closed.find(name);
    return it == m_closed.end() ? 0 : it->second;
}

bool WaylandClient::waitClosed(const std::string& name, int count, int timeoutMs) {
    // For an unknown name, operator[] inserts a zero count, so the predicate simply stays false
    // until that window's closes arrive.
    return m_helper.pumpUntil([&] { return m_closed[name] >= count; }, timeoutMs);
}

std::optional<double> WaylandClient::waitCloseLatency(const std::string& name, int timeoutMs) {
    if (!m_helper.pumpUntil([&] { return m_latencyMs.count(name) != 0; }, timeoutMs))
        return std::nullopt;
    return m_latencyMs[name];
}
