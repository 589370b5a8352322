#include "platform/win32/Win32Timer.h"

#include "platform/win32/Win32EventLoop.h"

Win32Timer::~Win32Timer() {
    stop();
}

void Win32Timer::start() {
    stop();
    m_token = m_loop.arm(*this, m_interval);
}

void Win32Timer::stop() {
    if (m_token == 0)
        return;
    m_loop.disarm(m_token);
    m_token = 0;
}

void Win32Timer::elapsed(std::uint32_t nextToken) {
    m_token = nextToken;
    // A copy: the handler may destroy this timer, and with it m_handler.
    const std::function<void()> handler = m_handler;
    if (handler)
        handler();
}
