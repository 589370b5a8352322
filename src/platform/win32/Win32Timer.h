#pragma once

#include "ui/Timer.h"

#include <cstdint>

class Win32EventLoop;

// A timer of Win32EventLoop (which says how it counts). A new interval or single-shot setting
// applies from the next start().
class Win32Timer final : public Timer {
public:
    explicit Win32Timer(Win32EventLoop& loop) : m_loop(loop) {}
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    void setHandler(std::function<void()> onTimer) override { m_handler = std::move(onTimer); }
    void setInterval(int milliseconds) override {
        m_interval = milliseconds < 0 ? 0 : milliseconds;
    }
    int interval() const override { return m_interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    void start() override;
    void stop() override;
    bool isActive() const override { return m_token != 0; }

private:
    friend class Win32EventLoop;
    // The loop has taken the arming that fired away (token 0) or armed the next period.
    void elapsed(std::uint32_t nextToken);

    Win32EventLoop& m_loop;
    std::function<void()> m_handler;
    int m_interval = 0;
    bool m_singleShot = false;
    std::uint32_t m_token = 0; // the arming in force; 0 while stopped
};
