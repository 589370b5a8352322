#pragma once

#include "common/AppInfo.h"
#include "common/Codec936.h"
#include "platform/FileSystem.h"
#include "ui/Prompts.h"
#include "platform/RegistryApi.h"
#include "platform/Shell.h"
#include "platform/WindowSystem.h"
#include "ui/Toolkit.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

// What the main window works with, given by whoever makes it; every part outlives the
// window. Tests put doubles here.
struct MainWindowServices {
    WindowSystem& windows;
    Prompts& prompts;
    RegistryApi& registry;
    const AppInfo& app;
    // Code page 936, as the system's ANSI interface uses it.
    const Codec936& codec;
    // Where KeyList.dat and the list files the user names are read and written.
    FileSystem& files;
    // The windows, their event loop and the About box's mail link.
    Toolkit& toolkit;
    Shell& shell;
    // The program's own process, whose windows the patrol spares.
    std::uint32_t processId;
    // The "密码设置" button; nothing happens while it is empty.
    std::function<void()> setPassword = {};
    // Ends the whole process at once, running no further handling of any window.
    std::function<void()> endProcess = [] { std::_Exit(0); };
};
