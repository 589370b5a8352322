#include "platform/wayland/WaylandClient.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef WAYLAND_TEST_CLIENT
#error "WAYLAND_TEST_CLIENT must name the helper program"
#endif

namespace {

using Clock = std::chrono::steady_clock;

int remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

WaylandClient::WaylandClient() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    const bool started =
        m_child.start({WAYLAND_TEST_CLIENT, "--fd", std::to_string(fds[1])}, {}, fds[1]);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return;
    }
    m_fd = fds[0];
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (m_answers.empty() && remaining(deadline) > 0 && pump(remaining(deadline))) {
    }
    if (m_answers.empty() || m_answers.front() != "ready") {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_answers.pop_front();
}

WaylandClient::~WaylandClient() {
    if (m_fd >= 0)
        close(m_fd);
    if (!m_child.waitFor(2000))
        m_child.terminate();
}

bool WaylandClient::pump(int timeoutMs) {
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return true;
    char chunk[4096];
    const ssize_t n = read(m_fd, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = m_buffer.find('\n')) != std::string::npos) {
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        if (line.rfind("close ", 0) == 0)
            noteClose(line.substr(6));
        else
            m_answers.push_back(std::move(line));
    }
    return true;
}

void WaylandClient::noteClose(const std::string& nameAndDelay) {
    const std::size_t space = nameAndDelay.find(' ');
    const std::string name = nameAndDelay.substr(0, space);
    ++m_closed[name];
    if (space != std::string::npos && !m_latencyMs.count(name))
        m_latencyMs[name] = std::stod(nameAndDelay.substr(space + 1)) / 1000.0;
}

bool WaylandClient::request(const std::string& line, const std::string& answer) {
    if (m_fd < 0)
        return false;
    const std::string whole = line + "\n";
    if (::send(m_fd, whole.data(), whole.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(whole.size()))
        return false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (remaining(deadline) > 0) {
        while (!m_answers.empty()) {
            const std::string got = m_answers.front();
            m_answers.pop_front();
            if (got == answer)
                return true;
        }
        if (!pump(remaining(deadline)))
            return false;
    }
    return false;
}

bool WaylandClient::open(const std::string& name, const std::string& appId,
                         const std::string& title) {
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
    pump(0);
    const auto it = m_closed.find(name);
    return it == m_closed.end() ? 0 : it->second;
}

bool WaylandClient::waitClosed(const std::string& name, int count, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (closeCount(name) < count) {
        if (remaining(deadline) == 0 || !pump(remaining(deadline)))
            return false;
    }
    return true;
}

std::optional<double> WaylandClient::waitCloseLatency(const std::string& name, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_latencyMs.count(name)) {
        if (remaining(deadline) == 0 || !pump(remaining(deadline)))
            return std::nullopt;
    }
    return m_latencyMs[name];
}
