/*
 * Assembles the patrol: a keyword list and a window search feed one pass, and the nested host
 * gives that pass this program's caption and process id. The 500 ms timer runs whole passes, while
 * the change listener hands reported windows to m_checks, whose second callback asks the scheduler
 * for a whole pass.
 */
#include "platform/win32/Win32Patrol.h"

#include "common/AppInfo.h"

#include <windows.h>

std::u16string Win32Patrol::Host::mainCaption() const {
    return AppInfo::mainCaption();
}

std::uint32_t Win32Patrol::Host::ownProcessId() const {
    return GetCurrentProcessId();
}

Win32Patrol::Win32Patrol(WindowSystem& windows, const Codec936& codec, EventLoop& loop,
                         const Options& options)
    : m_windows(windows), m_list(options.keywords), m_search(windows, codec),
      m_pass(m_search, m_list, m_host), m_extra(loop, [this] { m_pass.run(); }),
      m_checks(
          loop, [this](const std::vector<WindowHandle>& changed) { m_pass.check(changed); },
          [this] { m_extra.changed(); }),
      m_tick(loop.createTimer()) {
    m_tick->setInterval(500);
    m_tick->setHandler([this] { m_pass.run(); });
    if (options.timer)
        m_tick->start();
    if (options.listen)
        m_windows.setChangeListener([this](WindowHandle window) { m_checks.changed(window); });
}

Win32Patrol::~Win32Patrol() {
    // The listener's lambda holds this, so it is cleared before the members it reaches are
    // destroyed.
    m_windows.setChangeListener({});
}
