#include "registry/CReg.h"

#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtText.h"
#include "platform/xdg/XdgRegistry.h"
#include "registry/CRegEdgeCases.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct RealWorld : CRegEdgeCases::World {
    TestEnv env;
    std::unique_ptr<XdgRegistry> registry = std::make_unique<XdgRegistry>();
    RegistryApi& api() override { return *registry; }
    std::u16string home() override { return QtText::fromQ(qEnvironmentVariable("HOME")); }
};

// The same cases as on the fake, on the real files in a private tree.
TEST(CRegEdgeCases, OnTheXdgFiles) {
    const IconvCodec936 codec;
    CRegEdgeCases::run([] { return std::make_unique<RealWorld>(); }, codec);
}

} // namespace
