#include "platform/x11/WindowMaker.h"

#ifndef WINDOW_MAKER
#error "WINDOW_MAKER must name the helper program"
#endif

namespace {

std::string joined(const std::string& verb, const std::vector<std::string>& fields) {
    std::string line = verb;
    for (const std::string& f : fields)
        line += "\t" + f;
    return line;
}

} // namespace

WindowMaker::WindowMaker() {
    const bool started = m_helper.start({WINDOW_MAKER}, [this](const std::string& line) {
        if (line.rfind("closed ", 0) != 0)
            return false;
        noteClosed(line.substr(7));
        return true;
    });
    if (started && !sync())
        m_helper.close();
}

void WindowMaker::noteClosed(const std::string& windowAndDelay) {
    std::size_t end = 0;
    const auto window = static_cast<uint32_t>(std::stoul(windowAndDelay, &end));
    ++m_closed[window];
    if (end < windowAndDelay.size() && windowAndDelay[end] == '\t')
        m_latencyUs[window] = std::stol(windowAndDelay.substr(end + 1));
}

bool WindowMaker::send(const std::string& line) {
    return m_helper.send(line);
}

std::optional<std::string> WindowMaker::request(const std::string& line, int timeoutMs) {
    return m_helper.request(line, timeoutMs);
}

std::optional<std::string> WindowMaker::awaitReply(int timeoutMs) {
    return m_helper.nextAnswer(timeoutMs);
}

uint32_t WindowMaker::make(const std::vector<std::string>& fields) {
    const auto reply = request(joined("make", fields), 15000);
    if (!reply || reply->rfind("made ", 0) != 0)
        return 0;
    return static_cast<uint32_t>(std::stoul(reply->substr(5)));
}

bool WindowMaker::set(uint32_t window, const std::vector<std::string>& fields) {
    m_latencyUs.erase(window);
    return request(joined("set\t" + std::to_string(window), fields), 15000) == "done";
}

bool WindowMaker::destroy(uint32_t window) {
    return request("destroy\t" + std::to_string(window), 15000) == "done";
}

bool WindowMaker::sync() {
    return request("sync", 15000) == "done";
}

long WindowMaker::storm(int milliseconds) {
    return startStorm(milliseconds) ? finishStorm(milliseconds + 30000) : -1;
}

bool WindowMaker::startStorm(int milliseconds, bool managed) {
    return send("storm\t" + std::to_string(milliseconds) + (managed ? "\tmanaged" : ""));
}

long WindowMaker::finishStorm(int timeoutMs) {
    const auto reply = awaitReply(timeoutMs);
    if (!reply || reply->rfind("stormed ", 0) != 0)
        return -1;
    return std::stol(reply->substr(8));
}

bool WindowMaker::startFlicker(uint32_t window, int milliseconds, int perSecond,
                               const std::vector<std::string>& titles) {
    return send(joined("flicker\t" + std::to_string(window) + "\t" + std::to_string(milliseconds) +
                           "\t" + std::to_string(perSecond),
                       titles));
}

long WindowMaker::finishFlicker(int timeoutMs) {
    const auto reply = awaitReply(timeoutMs);
    if (!reply || reply->rfind("flickered ", 0) != 0)
        return -1;
    return std::stol(reply->substr(10));
}

std::optional<double> WindowMaker::waitCloseLatency(uint32_t window, int timeoutMs) {
    m_helper.pumpUntil([&] { return m_latencyUs.count(window) != 0; }, timeoutMs);
    const auto it = m_latencyUs.find(window);
    if (it == m_latencyUs.end())
        return std::nullopt;
    return static_cast<double>(it->second) / 1000.0;
}

bool WindowMaker::waitClosed(uint32_t window, int timeoutMs) {
    return m_helper.pumpUntil([&] { return m_closed.count(window) != 0; }, timeoutMs);
}

std::set<uint32_t> WindowMaker::closed() {
    m_helper.drain();
    std::set<uint32_t> out;
    for (const auto& [window, count] : m_closed)
        out.insert(window);
    return out;
}

int WindowMaker::closeCount(uint32_t window) {
    m_helper.drain();
    const auto it = m_closed.find(window);
    return it == m_closed.end() ? 0 : it->second;
}

int WindowMaker::waitExit(int timeoutMs) {
    if (!m_helper.child().waitFor(timeoutMs))
        return -1;
    return m_helper.child().exitCode();
}
