#pragma once

#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/PatrolScheduler.h"
#include "patrol/WindowChecks.h"
#include "patrol/WindowSearch.h"
#include "ui/EventLoop.h"

#include <memory>
#include <string>
#include <vector>

// The patrol as the main window runs it, on this thread's event loop: the 500 ms timer, and
// each window the backend reports checked at once (a whole pass for a change it cannot pin to
// a window), either or both. It spares the windows of this process.
class Win32Patrol {
public:
    struct Options {
        std::vector<std::u16string> keywords;
        bool timer = false;
        bool listen = false;
    };

    Win32Patrol(WindowSystem& windows, const Codec936& codec, EventLoop& loop,
                const Options& options);
    ~Win32Patrol();
    Win32Patrol(const Win32Patrol&) = delete;
    Win32Patrol& operator=(const Win32Patrol&) = delete;

    // Checks of reported windows that have run.
    std::uint64_t checks() const { return m_checks.checks(); }

private:
    class Host : public PatrolHost {
    public:
        std::u16string mainCaption() const override;
        std::uint32_t ownProcessId() const override;
    };

    WindowSystem& m_windows;
    Host m_host;
    PlainKeywordList m_list;
    WindowSearch m_search;
    PatrolPass m_pass;
    PatrolScheduler m_extra;
    WindowChecks m_checks;
    std::unique_ptr<Timer> m_tick;
};
