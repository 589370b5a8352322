#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AppInfo;
class Codec936;
class FileSystem;
class InstanceGuard;
class RegistryApi;
class SettingsStore;
class Shell;
class Toolkit;
class WakeUpChannel;
class WindowSystem;

// Everything the program takes from its desktop, built by the desktop's own folder; the
// program asks for it once, at its start, and it lives until the process ends.
class Platform {
public:
    using Action = std::function<void()>;

    virtual ~Platform() = default;

    // The desktop's set, or null after one clear line on the error output that says what
    // the program needs and did not find (a display, say).
    static std::unique_ptr<Platform> create(int argc, char** argv);

    virtual WindowSystem& windows() = 0;
    virtual RegistryApi& registry() = 0;
    virtual SettingsStore& settings() = 0;
    virtual InstanceGuard& instance() = 0;
    virtual WakeUpChannel& wakeUp() = 0;
    virtual Toolkit& toolkit() = 0;
    virtual Shell& shell() = 0;
    virtual const Codec936& codec() = 0;
    virtual FileSystem& files() = 0;
    // The executable's folder and file name.
    virtual const AppInfo& app() = 0;
    virtual std::uint32_t processId() = 0;
    // The whole argument text after the program's own path.
    virtual std::u16string arguments() = 0;

    // The program's own immediate end, running no window's handling.
    [[noreturn]] virtual void endNow(int status) = 0;
    // Runs at every end (the last added first).
    virtual void atEveryEnd(Action action) = 0;
    // Runs first at an end that comes from outside (a signal, the loss of the display, the
    // end of the session), when nobody may be there to answer.
    virtual void atEndFromOutside(Action action) = 0;
    // Runs the event loop; returns only if the loop ends by itself.
    virtual int run() = 0;
};
