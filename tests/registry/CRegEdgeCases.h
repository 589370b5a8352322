#pragma once

#include "registry/CReg.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

// The cases every registry behind CReg must pass, run on the fake and on the real files.
class CRegEdgeCases {
public:
    // One registry to run the cases on, with a key of the test's own opened under the user.
    struct World {
        virtual ~World() = default;
        virtual RegistryApi& api() = 0;
        // What %HOME% expands to in this registry.
        virtual std::u16string home() = 0;
        Reg::Handle key = 0;
    };
    using MakeWorld = std::function<std::unique_ptr<World>()>;

    // Every case, each in a world of its own and under a key of its own.
    static void run(const MakeWorld& make, const Codec936& codec);

    static std::string bytes(std::initializer_list<int> list);
};
