#pragma once

#include "support/ChildProcess.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A helper program of the tests, started with its end of a socket pair (--fd N appended to
// its arguments), that takes commands and answers them a line each. It may also send lines of
// its own at any time (a close request it received, say): the event handler takes those,
// and they never count as answers.
class HelperProcess {
public:
    using EventHandler = std::function<bool(const std::string& line)>;

    HelperProcess() = default;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    // Says quit, lets go of the socket, and waits a moment for the helper before ending it.
    ~HelperProcess();

    // handler: true for a line it took as an event.
    bool start(std::vector<std::string> argv, EventHandler handler = {});
    bool ok() const { return m_fd >= 0; }
    ChildProcess& child() { return m_child; }

    bool send(const std::string& line);
    // The next answer; nullopt when none came within the time or the helper is gone.
    std::optional<std::string> nextAnswer(int timeoutMs);
    // Sends a command and gives its answer.
    std::optional<std::string> request(const std::string& line, int timeoutMs);
    // Reads what has arrived, waiting at most timeoutMs for something; false at the end.
    bool pump(int timeoutMs);
    // Reads whatever has arrived, without waiting.
    void drain();
    // Pumps until the condition holds; false when it still does not after timeoutMs.
    bool pumpUntil(const std::function<bool()>& condition, int timeoutMs);
    // Lets go of the socket: the helper reads the end.
    void close();

private:
    ChildProcess m_child;
    int m_fd = -1;
    std::string m_buffer;
    std::deque<std::string> m_answers;
    EventHandler m_onEvent;
};
