#include "support/HelperProcess.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

bool HelperProcess::start(std::vector<std::string> argv, EventHandler handler) {
    m_onEvent = std::move(handler);
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    argv.push_back("--fd");
    argv.push_back(std::to_string(fds[1]));
    const bool started = m_child.start(argv, {}, fds[1]);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return false;
    }
    m_fd = fds[0];
    return true;
}

HelperProcess::~HelperProcess() {
    if (m_fd >= 0) {
        // The helper may be gone already; that is no signal for the test.
        send("quit");
        close();
    }
    if (!m_child.waitFor(2000))
        m_child.terminate();
}

void HelperProcess::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool HelperProcess::send(const std::string& line) {
    if (m_fd < 0)
        return false;
    const std::string out = line + "\n";
    return ::send(m_fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
}

bool HelperProcess::pump(int timeoutMs) {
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
        if (!m_onEvent || !m_onEvent(line))
            m_answers.push_back(std::move(line));
    }
    return true;
}

void HelperProcess::drain() {
    while (m_fd >= 0) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !pump(0))
            break;
    }
}

bool HelperProcess::pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (remaining(deadline) == 0 || !pump(remaining(deadline)))
            return condition();
    }
    return true;
}

std::optional<std::string> HelperProcess::nextAnswer(int timeoutMs) {
    if (!pumpUntil([this] { return !m_answers.empty(); }, timeoutMs))
        return std::nullopt;
    std::string answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> HelperProcess::request(const std::string& line, int timeoutMs) {
    if (!send(line))
        return std::nullopt;
    return nextAnswer(timeoutMs);
}
