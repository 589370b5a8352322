#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

// How the maker makes a window: by default a visible overlapped window of the maker's own
// class that is destroyed by a close request.
struct MadeWindowOptions {
    bool hidden = false;
    bool stubborn = false; // ignores WM_CLOSE
    std::string owner;     // a pop-up owned by the window of that name
    std::string parent;    // a child window of the window of that name
    std::string className;

    MadeWindowOptions& asHidden() {
        hidden = true;
        return *this;
    }
    MadeWindowOptions& asStubborn() {
        stubborn = true;
        return *this;
    }
    MadeWindowOptions& ownedBy(const std::string& name) {
        owner = name;
        return *this;
    }
    MadeWindowOptions& childOf(const std::string& name) {
        parent = name;
        return *this;
    }
    MadeWindowOptions& ofClass(const std::string& name) {
        className = name;
        return *this;
    }
};

// Drives a win32_window_maker process, started from beside the test's executable: top-level
// windows of another process, made as the test asks, and the close requests they receive.
// Windows are named by the test; titles are UTF-8. A request waits for the maker's answer
// without running this thread's messages (the maker never waits for this process); the waits
// for close requests run them, so that a patrol on this thread goes on meanwhile.
class WindowMakerClient {
public:
    using Options = MadeWindowOptions;

    WindowMakerClient();
    ~WindowMakerClient();
    WindowMakerClient(const WindowMakerClient&) = delete;
    WindowMakerClient& operator=(const WindowMakerClient&) = delete;

    bool ok() const { return m_process != nullptr; }
    std::uint32_t processId() const { return m_processId; }

    // The new window's handle; 0 when it was not made.
    WindowHandle open(const std::string& name, const std::string& title,
                      const Options& options = Options());
    bool retitle(const std::string& name, const std::string& title);
    // Retitles the window count times in a row, the last time to the title itself.
    bool flicker(const std::string& name, int count, const std::string& title);
    bool show(const std::string& name);
    bool destroy(const std::string& name);
    // The maker answers, then runs no messages for the given time.
    bool hang(int milliseconds);
    // Waits until the maker has run every message posted to it before now.
    bool sync();

    // How many close requests the window has received, as far as the maker has told.
    int closeCount(const std::string& name);
    // Waits, running this thread's messages, until the window has received count requests.
    bool waitClosed(const std::string& name, int count = 1, int timeoutMs = 10000);
    // The time from the window's opening or latest retitle to the close request that
    // followed it, in milliseconds, as the maker measured it; nullopt when none came within
    // the time. Runs this thread's messages meanwhile.
    std::optional<double> waitCloseLatency(const std::string& name, int timeoutMs = 10000);

private:
    bool start();
    std::optional<std::string> request(const std::string& line, int timeoutMs = 10000);
    bool requestOk(const std::string& line);
    // Reads whatever has arrived, without waiting; false once the maker has gone.
    bool drain();
    void note(const std::string& line);
    // From now on only close requests after this moment give the window a latency.
    void changed(const std::string& name) { m_latencyMs.erase(name); }

    void* m_process = nullptr;
    void* m_toMaker = nullptr;
    void* m_fromMaker = nullptr;
    std::uint32_t m_processId = 0;
    std::string m_buffer;
    std::deque<std::string> m_answers;
    std::map<std::string, int> m_closed;
    std::map<std::string, double> m_latencyMs;
};
