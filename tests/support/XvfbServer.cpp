/*
 * Starts a private Xvfb display for tests, optionally with openbox on it, and points DISPLAY at it
 * until destruction restores or removes the old value. Xvfb picks a free display number and writes
 * it to a pipe named with -displayfd; the constructor reads that number, and m_ok stays false if
 * none comes. Manager readiness is judged by polling the root window for a property. Screenshots
 * go through an external import command.
 */
#include "support/XvfbServer.h"

#include "support/X11Connection.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Opens a fresh connection on each call, so it yields false while the server is unreachable.
bool rootHasProperty(const std::string& display, const char* name) {
    const X11Connection x(display);
    if (!x.ok())
        return false;
    const xcb_atom_t atom = x.atom(name, true);
    return atom != XCB_ATOM_NONE && x.property(x.root(), atom, XCB_ATOM_ANY, 1).has_value();
}

} // namespace

XvfbServer::XvfbServer(bool withWindowManager, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset stops the server from resetting whenever its last client leaves, which each
    // short-lived X11Connection does.
    if (!m_server.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                         "-nolisten", "tcp", "-noreset"},
                        {}, fds[1], "/dev/null")) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    // Closing the parent's write end lets read see end of file once Xvfb's copy closes, ending the
    // loop instead of waiting out the deadline.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll(&p, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
            // Xvfb ends the number with a newline; a read may return only part of it.
            if (number.find('\n') != std::string::npos)
                break;
        }
    }
    close(fds[0]);
    // For example, "99\n" becomes "99" and then the display ":99".
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    if (number.empty())
        return;
    m_display = ":" + number;
    if (const char* old = getenv("DISPLAY")) {
        m_hadDisplay = true;
        m_savedDisplay = old;
    }
    setenv("DISPLAY", m_display.c_str(), 1);
    m_ok = true;
    // m_ok then also requires the window manager to have started.
    if (withWindowManager)
        m_ok = startWindowManager();
}

XvfbServer::~XvfbServer() {
    m_wm.terminate();
    m_server.terminate();
    if (m_hadDisplay)
        setenv("DISPLAY", m_savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

bool XvfbServer::startWindowManager() {
    if (m_display.empty())
        return false;
    if (!m_wm.start({"openbox", "--sm-disable"}, {"DISPLAY=" + m_display}, -1, "/dev/null"))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // The presence of _OB_THEME on the root is taken as the sign that openbox is ready.
        if (rootHasProperty(m_display, "_OB_THEME"))
            return true;
        // Gives up early when openbox has already exited, rather than waiting 20 seconds.
        if (!m_wm.running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void XvfbServer::stopWindowManager() {
    m_wm.terminate();
}

bool XvfbServer::screenshot(const std::string& pngPath) const {
    ChildProcess shot;
    if (!shot.start({"import", "-display", m_display, "-window", "root", pngPath}, {}, -1,
                    "/dev/null"))
        return false;
    // Fails on a timeout or a nonzero exit code.
    return shot.waitFor(30000) && shot.exitCode() == 0;
}
