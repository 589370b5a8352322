#pragma once

#include "app/MainWindowServices.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeWindowSystem.h"
#include "platform/fake/RecordingShell.h"

#include <cstdint>

// The doubles a main window works with in every test: the windows it patrols, the registry
// and the shell. What the tests differ in (the prompts, the application, the files, the
// toolkit, the process) is given.
class MainWindowDoubles {
public:
    MainWindowServices services(Prompts& prompts, const AppInfo& app, const Codec936& codec,
                                FileSystem& files, Toolkit& toolkit, std::uint32_t processId);

    FakeWindowSystem windows;
    FakeRegistry registry;
    RecordingShell shell;
};
