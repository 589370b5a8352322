#pragma once

#include "platform/SettingsStore.h"

#include <functional>
#include <memory>

// The cases every settings store must pass, run on the one in memory, the XDG file and the
// Windows registry.
class SettingsStoreContract {
public:
    // One persistent place of the test's own while the world lives; open() gives a store over
    // it, and a second store is what a later process would see.
    struct World {
        virtual ~World() = default;
        virtual std::unique_ptr<SettingsStore> open() = 0;
    };
    using MakeWorld = std::function<std::unique_ptr<World>()>;

    // Every case, each in a world of its own.
    static void run(const MakeWorld& make);
};
