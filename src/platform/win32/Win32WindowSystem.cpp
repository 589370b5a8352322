#include "platform/win32/Win32WindowSystem.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32WindowHandle.h"

#include <exception>
#include <iterator>

namespace {

// What the ANSI functions hold: an 80-byte title buffer and a 255-byte class name buffer,
// each with its NUL.
constexpr std::size_t kTitleBytes = 79;
constexpr std::size_t kClassNameBytes = 254;
// A class name has at most 256 characters.
constexpr int kClassNameUnits = 256;
// Each byte of a cut title takes at most two UTF-16 units (a pair of surrogates becomes one
// "?"), so this many units always hold the whole cut.
constexpr int kTitleUnits = 2 * kTitleBytes;

// The events that may bring a top-level window with a title into view, or give one a title.
constexpr DWORD kEvents[] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE};

HWND windowOf(WindowHandle handle) {
    return Win32WindowHandle::window(handle);
}

bool isTopLevel(HWND window) {
    return GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

struct Enumeration {
    const std::function<bool(WindowHandle)>& proc;
    std::exception_ptr failure;
};

// An exception must not cross user32's frames: it stops the enumeration and is thrown again
// after it.
BOOL CALLBACK visit(HWND window, LPARAM enumeration) {
    auto& e = *reinterpret_cast<Enumeration*>(enumeration);
    try {
        return e.proc(Win32WindowHandle::of(window)) ? TRUE : FALSE;
    } catch (...) {
        e.failure = std::current_exception();
        return FALSE;
    }
}

} // namespace

// The event hooks of one window system. A WINEVENTPROC gets no pointer of the caller's, so the
// hooks lead back to their window system through a list kept per thread: an out-of-context
// hook calls back on the thread that set it, so each thread's list holds just its own hooks.
class Win32WindowSystem::Hooks {
public:
    explicit Hooks(Win32WindowSystem& owner) {
        for (const DWORD event : kEvents) {
            const HWINEVENTHOOK hook =
                SetWinEventHook(event, event, nullptr, &onEvent, 0, 0,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
            if (!hook)
                continue;
            m_hooks.push_back(hook);
            entries().push_back({hook, &owner});
        }
    }
    ~Hooks() {
        for (const HWINEVENTHOOK hook : m_hooks) {
            UnhookWinEvent(hook);
            std::erase_if(entries(), [hook](const Entry& e) { return e.hook == hook; });
        }
    }
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;

private:
    struct Entry {
        HWINEVENTHOOK hook;
        Win32WindowSystem* owner;
    };

    static std::vector<Entry>& entries() {
        thread_local std::vector<Entry> list;
        return list;
    }

    static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD, HWND window, LONG object, LONG child,
                                 DWORD, DWORD) {
        if (object != OBJID_WINDOW || child != CHILDID_SELF || !window || !isTopLevel(window))
            return;
        // A hook already taken away may still have events on their way.
        for (const Entry& e : entries())
            if (e.hook == hook) {
                e.owner->heard(Win32WindowHandle::of(window));
                return;
            }
    }

    std::vector<HWINEVENTHOOK> m_hooks;
};

Win32WindowSystem::Win32WindowSystem(const Codec936& codec, EventLoop& loop)
    : m_codec(codec), m_batch(loop.createTimer()) {
    m_batch->setSingleShot(true);
    m_batch->setInterval(0);
    m_batch->setHandler([this] { report(); });
}

Win32WindowSystem::~Win32WindowSystem() = default;

void Win32WindowSystem::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    Enumeration e{proc, nullptr};
    ::EnumWindows(&visit, reinterpret_cast<LPARAM>(&e));
    if (e.failure)
        std::rethrow_exception(e.failure);
}

std::u16string Win32WindowSystem::GetClassName(WindowHandle window) {
    wchar_t name[kClassNameUnits + 1];
    const int n = GetClassNameW(windowOf(window), name, static_cast<int>(std::size(name)));
    return m_codec.cutToBytes(WideText::from(name, n > 0 ? static_cast<std::size_t>(n) : 0),
                              kClassNameBytes);
}

WindowHandle Win32WindowSystem::GetParent(WindowHandle window) {
    return Win32WindowHandle::of(::GetParent(windowOf(window)));
}

bool Win32WindowSystem::IsWindowVisible(WindowHandle window) {
    return ::IsWindowVisible(windowOf(window)) != 0;
}

std::u16string Win32WindowSystem::GetWindowText(WindowHandle window) {
    wchar_t text[kTitleUnits + 1];
    const int n = GetWindowTextW(windowOf(window), text, static_cast<int>(std::size(text)));
    return m_codec.cutToBytes(WideText::from(text, n > 0 ? static_cast<std::size_t>(n) : 0),
                              kTitleBytes);
}

std::uint32_t Win32WindowSystem::GetWindowProcessId(WindowHandle window) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(windowOf(window), &processId))
        return 0;
    return processId;
}

bool Win32WindowSystem::IsShellWindow(WindowHandle window) {
    (void)window;
    return false;
}

void Win32WindowSystem::PostClose(WindowHandle window) {
    const HWND target = windowOf(window);
    if (window == 0 || !IsWindow(target))
        return;
    PostMessageA(target, WM_CLOSE, 0, 0);
}

void Win32WindowSystem::setChangeListener(ChangeListener listener) {
    m_listener = std::move(listener);
    if (!m_listener) {
        m_hooks.reset();
        m_batch->stop();
        m_heard.clear();
        m_heardSet.clear();
    } else if (!m_hooks) {
        m_hooks = std::make_unique<Hooks>(*this);
    }
}

void Win32WindowSystem::heard(WindowHandle window) {
    if (!m_listener || !m_heardSet.insert(window).second)
        return;
    m_heard.push_back(window);
    if (!m_batch->isActive())
        m_batch->start();
}

void Win32WindowSystem::report() {
    std::vector<WindowHandle> windows;
    windows.swap(m_heard);
    m_heardSet.clear();
    // A copy: what the listener does may replace it.
    const ChangeListener listener = m_listener;
    for (const WindowHandle window : windows) {
        if (!m_listener)
            return;
        listener(window);
    }
}
