#pragma once

#include "platform/Platform.h"

#include <memory>

// The Linux set: the X11 window system, the XDG settings and registry, the lock file and
// the local socket, the Qt toolkit, code page 936 through iconv, POSIX files.
class LinuxPlatform : public Platform {
public:
    // Null, after saying so, when there is no display.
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
    struct Parts;
    explicit LinuxPlatform(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> m_parts;
};
