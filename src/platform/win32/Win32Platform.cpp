/*
 * Builds the Windows Platform. One Parts object owns every service, and the accessors hand out
 * references to them. Members start in declaration order, so later ones take earlier ones in their
 * constructors (the toolkit takes the loop and codec, the shell the app's folder); they are
 * destroyed in reverse. Each action given to atEndFromOutside goes both to ProcessEnd and to
 * whenAsked, which Win32SessionEnd runs when the session asks about ending.
 */
#include "platform/win32/Win32Platform.h"

#include "common/AppInfo.h"
#include "platform/process/ProcessEnd.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32CommandLine.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32InstanceGuard.h"
#include "platform/win32/Win32MessagePump.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32SessionEnd.h"
#include "platform/win32/Win32SettingsStore.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Toolkit.h"
#include "platform/win32/Win32WakeUp.h"
#include "platform/win32/Win32WindowSystem.h"

#include <windows.h>

#include <vector>

namespace {

// The executable's folder and file name, from the system's own record of the module.
AppInfo executable() {
    // Starts with MAX_PATH characters and doubles the buffer while the name fills it, because a
    // length equal to the buffer's size means the name was cut.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::u16string full = WideText::from(path);
    const std::size_t slash = full.find_last_of(u"\\/");
    // With no separator, the folder is "." and the whole path is the file name.
    if (slash == std::u16string::npos)
        return AppInfo(u".", full, u'\\');
    return AppInfo(full.substr(0, slash), full.substr(slash + 1), u'\\');
}

} // namespace

// Built in this order, gone in the reverse one.
struct Win32Platform::Parts {
    std::u16string arguments = Win32CommandLine::argumentText();
    const AppInfo app = executable();
    Win32Codec936 codec;
    Win32FileSystem files;
    Win32Registry registry;
    Win32SettingsStore settings;
    Win32InstanceGuard instance;
    Win32EventLoop loop;
    Win32Toolkit toolkit{loop, codec};
    Win32WindowSystem windows{codec, loop};
    Win32Shell shell{codec, app.exeDir()};
    // The start-up window's text box is the address.
    Win32WakeUp wakeUp{[] { return Win32Toolkit::controlHandle("frmStart", "txtShow"); }, codec};
    ProcessEnd end;
    std::vector<Action> whenAsked;
    Win32SessionEnd session{[this] {
                                // The actions run newest first.
                                for (auto it = whenAsked.rbegin(); it != whenAsked.rend(); ++it)
                                    (*it)();
                            },
                            [this] { end.fromOutside(0); }};
};

// The arguments passed here go unused; Parts reads the command line itself through
// Win32CommandLine.
std::unique_ptr<Platform> Platform::create(int, char**) {
    return std::make_unique<Win32Platform>();
}

Win32Platform::Win32Platform() : m_parts(std::make_unique<Parts>()) {}

Win32Platform::~Win32Platform() = default;

WindowSystem& Win32Platform::windows() {
    return m_parts->windows;
}

RegistryApi& Win32Platform::registry() {
    return m_parts->registry;
}

SettingsStore& Win32Platform::settings() {
    return m_parts->settings;
}

InstanceGuard& Win32Platform::instance() {
    return m_parts->instance;
}

WakeUpChannel& Win32Platform::wakeUp() {
    return m_parts->wakeUp;
}

Toolkit& Win32Platform::toolkit() {
    return m_parts->toolkit;
}

Shell& Win32Platform::shell() {
    return m_parts->shell;
}

const Codec936& Win32Platform::codec() {
    return m_parts->codec;
}

FileSystem& Win32Platform::files() {
    return m_parts->files;
}

const AppInfo& Win32Platform::app() {
    return m_parts->app;
}

std::uint32_t Win32Platform::processId() {
    return GetCurrentProcessId();
}

std::u16string Win32Platform::arguments() {
    return m_parts->arguments;
}

void Win32Platform::endNow(int status) {
    m_parts->end.now(status);
}

void Win32Platform::atEveryEnd(Action action) {
    m_parts->end.atEveryEnd(std::move(action));
}

void Win32Platform::atEndFromOutside(Action action) {
    // The session asks before it ends: such an end too, except that the program goes on if
    // the session does.
    m_parts->whenAsked.push_back(action);
    // The action was copied into whenAsked before this move, so both hold it.
    m_parts->end.atEndFromOutside(std::move(action));
}

int Win32Platform::run() {
    // Returns WM_QUIT's exit code, or 1 if GetMessageW fails.
    return Win32MessagePump::run();
}
