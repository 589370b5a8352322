/*
 * Keeps windows in a map by handle, plus a vector of handles for the enumeration order. Both must
 * change together, as addWindow, removeWindow and clearWindows do. Enumerations walk a copy of the
 * order, so callbacks and the visit hook may reshape the desktop. Each per-window query goes
 * through answer, which records the call when recording is on and reads one field. PostClose logs
 * the request and removes windows marked as obedient. clearRecords empties the logs and counters
 * but leaves the windows alone.
 */
#include "platform/fake/FakeWindowSystem.h"

#include <algorithm>
#include <unordered_set>

WindowHandle FakeWindowSystem::addWindow(Window window) {
    if (window.handle == 0) {
        // Skips handles a test gave explicitly. For example, with 0x1000 already added, an
        // automatic window gets 0x1001.
        while (m_windows.contains(m_nextHandle))
            ++m_nextHandle;
        window.handle = m_nextHandle++;
    }
    // A handle already present keeps its place in the order; only a new handle is appended.
    if (!m_windows.contains(window.handle))
        m_order.push_back(window.handle);
    m_windows.insert_or_assign(window.handle, window);
    return window.handle;
}

bool FakeWindowSystem::removeWindow(WindowHandle handle) {
    if (m_windows.erase(handle) == 0)
        return false;
    // The map erase succeeded, so the handle is in the order and find cannot return end.
    m_order.erase(std::find(m_order.begin(), m_order.end(), handle));
    return true;
}

void FakeWindowSystem::clearWindows() {
    m_windows.clear();
    m_order.clear();
}

FakeWindowSystem::Window* FakeWindowSystem::window(WindowHandle handle) {
    auto it = m_windows.find(handle);
    return it == m_windows.end() ? nullptr : &it->second;
}

const FakeWindowSystem::Window* FakeWindowSystem::window(WindowHandle handle) const {
    auto it = m_windows.find(handle);
    return it == m_windows.end() ? nullptr : &it->second;
}

void FakeWindowSystem::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    ++m_enumerations;
    // Iterating a copy keeps the loop valid when the callback or hook changes m_order.
    const std::vector<WindowHandle> snapshot = m_order;
    for (WindowHandle h : snapshot) {
        const bool goOn = proc(h);
        // The hook runs even for the window whose callback asked to stop, before the loop breaks.
        if (m_visitHook)
            m_visitHook(h);
        if (!goOn)
            break;
    }
}

void FakeWindowSystem::EnumSomeWindows(const std::vector<WindowHandle>& windows,
                                       const std::function<bool(WindowHandle)>& proc) {
    // The names are logged as passed, before filtering, so the log keeps duplicates and handles
    // that name no window.
    m_partials.push_back(windows);
    // Those of the given windows that are there, each once, in enumeration order.
    const std::unordered_set<WindowHandle> wanted(windows.begin(), windows.end());
    const std::vector<WindowHandle> snapshot = m_order;
    for (WindowHandle h : snapshot) {
        // A handle named twice is visited only once, because the set drops duplicates and the
        // order comes from m_order.
        if (!wanted.count(h))
            continue;
        const bool goOn = proc(h);
        if (m_visitHook)
            m_visitHook(h);
        if (!goOn)
            break;
    }
}

void FakeWindowSystem::notifyChanged(WindowHandle window) {
    if (m_listener) {
        // A copy, so that a listener that replaces itself is not destroyed while it runs.
        const ChangeListener listener = m_listener;
        listener(window);
    }
}

template <typename T>
T FakeWindowSystem::answer(Query query, WindowHandle handle, T Window::*fact) {
    record(query, handle);
    const Window* w = window(handle);
    // T{} gives an empty string, handle 0, false or pid 0.
    return w ? w->*fact : T{};
}

std::u16string FakeWindowSystem::GetClassName(WindowHandle handle) {
    return answer(Query::ClassName, handle, &Window::className);
}

WindowHandle FakeWindowSystem::GetParent(WindowHandle handle) {
    return answer(Query::Parent, handle, &Window::owner);
}

bool FakeWindowSystem::IsWindowVisible(WindowHandle handle) {
    return answer(Query::Visible, handle, &Window::visible);
}

std::u16string FakeWindowSystem::GetWindowText(WindowHandle handle) {
    return answer(Query::Title, handle, &Window::title);
}

std::uint32_t FakeWindowSystem::GetWindowProcessId(WindowHandle handle) {
    return answer(Query::ProcessId, handle, &Window::pid);
}

bool FakeWindowSystem::IsShellWindow(WindowHandle handle) {
    return answer(Query::Shell, handle, &Window::shell);
}

bool FakeWindowSystem::IsOwnWindow(WindowHandle handle) {
    return answer(Query::Own, handle, &Window::own);
}

void FakeWindowSystem::PostClose(WindowHandle handle) {
    // The request is logged even when the handle names no window.
    m_closeRequests.push_back(handle);
    const Window* w = window(handle);
    // Other windows stay until the test removes them.
    if (w && w->closesOnRequest)
        removeWindow(handle);
}

int FakeWindowSystem::closeRequestCount(WindowHandle handle) const {
    return static_cast<int>(std::count(m_closeRequests.begin(), m_closeRequests.end(), handle));
}

int FakeWindowSystem::queryCount(Query query, WindowHandle handle) const {
    return static_cast<int>(std::count_if(m_queries.begin(), m_queries.end(), [&](const Call& c) {
        return c.query == query && c.window == handle;
    }));
}

int FakeWindowSystem::queryCount(Query query) const {
    return static_cast<int>(std::count_if(m_queries.begin(), m_queries.end(),
                                          [&](const Call& c) { return c.query == query; }));
}

void FakeWindowSystem::clearRecords() {
    m_enumerations = 0;
    m_partials.clear();
    m_closeRequests.clear();
    m_queries.clear();
}

void FakeWindowSystem::record(Query query, WindowHandle handle) {
    // With recording off, queryCount only sees calls recorded earlier.
    if (m_recordQueries)
        m_queries.push_back({query, handle});
}
