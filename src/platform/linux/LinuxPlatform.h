#pragma once

#include "platform/Platform.h"

#include <memory>

// The Linux set: the window system of a wlroots compositor or of an X display, chosen at the
// start, the XDG settings and registry, the lock file and the local socket, the Qt toolkit,
// code page 936 through iconv, POSIX files.
class LinuxPlatform : public Platform {
public:
    // Null, after saying so, when there is no desktop whose windows it can guard.
    static std::unique_ptr<LinuxPlatform> open(int argc, char** argv);
    ~LinuxPlatform() override;

    WindowSystem& windows() override;
    RegistryApi& registry() override;
    SettingsStore& settings() override;
    InstanceGuard& instance() override;
    WakeUpChannel& wakeUp() override;
    Toolkit& toolkit() override;
    Shell& shell() override;
    const Codec936& codec() override;
    FileSystem& files() override;
    const AppInfo& app() override;
    std::uint32_t processId() override;
    std::u16string arguments() override;
    [[noreturn]] void endNow(int status) override;
    void atEveryEnd(Action action) override;
    void atEndFromOutside(Action action) override;
    int run() override;

private:
    struct Desktop;
    struct Parts;
    explicit LinuxPlatform(std::unique_ptr<Parts> parts);
    // Hears of the loss of the desktop, and on Wayland reads it from the loop and tells it
    // the program's own windows.
    void attachDesktop();

    std::unique_ptr<Parts> m_parts;
};
