/*
 * Makes forms over the shared look, and finds windows of the calling thread by walking its
 * top-level windows. The constructor registers the standard common control classes before any form
 * is made.
 */
#include "platform/win32/Win32Toolkit.h"

#include "platform/win32/Win32Form.h"
#include "platform/win32/WindowText.h"

#include <commctrl.h>

namespace {

// Calls visit for each top-level window of the calling thread until it returns false. The lambda
// captures nothing, so it converts to the callback and reaches visit through the LPARAM.
template <typename Visit> void eachThreadWindow(Visit visit) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            return (*reinterpret_cast<Visit*>(context))(window) ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&visit));
}

} // namespace

Win32Toolkit::Win32Toolkit(EventLoop& loop, const Codec936& codec, int dpi)
    : m_loop(loop), m_look(Win32Twips(dpi)), m_prompts(*this, codec) {
    // The controls of the common controls library that the manifest asks for.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

std::unique_ptr<Form> Win32Toolkit::createForm(const FormSpec& spec) {
    return std::make_unique<Win32Form>(m_look, spec);
}

std::vector<std::u16string> Win32Toolkit::openWindowTitles() const {
    std::vector<std::u16string> titles;
    eachThreadWindow([&titles](HWND window) {
        // Only the visible ones, in the order the system lists them.
        if (IsWindowVisible(window))
            titles.push_back(WindowText::of(window));
        return true;
    });
    return titles;
}

HWND Win32Toolkit::controlHandle(std::string_view form, std::string_view control) {
    HWND found = nullptr;
    eachThreadWindow([&](HWND window) {
        const Win32Form* owner = Win32Form::of(window);
        // Windows that Win32Form::of gives no form for are passed over.
        if (owner && owner->name() == form)
            found = owner->controlHandle(control);
        // The walk stops at the first form of that name that has the control; a form of the name
        // without it lets the walk go on.
        return found == nullptr;
    });
    return found;
}
