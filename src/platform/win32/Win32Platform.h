#pragma once

#include "platform/Platform.h"

#include <memory>

// The Windows set: the window system over user32 with its event hook, the registry and the
// settings under HKEY_CURRENT_USER, the named mutex and the wake-up through txtShow, the Win32
// toolkit on the thread's message queue, code page 936 through the system's conversion, the
// W file functions.
class Win32Platform : public Platform {
public:
    Win32Platform();
    ~Win32Platform() override;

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
    std::unique_ptr<Parts> m_parts;
};
