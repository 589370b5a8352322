/*
 * Runs the shared settings contract on the memory store, and checks that it counts writes.
 */
#include "platform/fake/MemorySettingsStore.h"

#include "platform/SettingsStoreContract.h"

#include <gtest/gtest.h>

namespace {

// A later store over the same entries in memory.
class View final : public SettingsStore {
public:
    // Forwards every call to one store held by reference, so each store a world opens sees the
    // same entries; the world's store must outlive its views.
    explicit View(SettingsStore& store) : m_store(store) {}
    std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                              const std::u16string& key) override {
        return m_store.GetSetting(app, section, key);
    }
    void SaveSetting(const std::u16string& app, const std::u16string& section,
                     const std::u16string& key, const std::u16string& value) override {
        m_store.SaveSetting(app, section, key, value);
    }

private:
    SettingsStore& m_store;
};

struct MemoryWorld : SettingsStoreContract::World {
    MemorySettingsStore store;
    std::unique_ptr<SettingsStore> open() override { return std::make_unique<View>(store); }
};

TEST(MemorySettingsStore, PassesTheSettingsContract) {
    SettingsStoreContract::run([] { return std::make_unique<MemoryWorld>(); });
}

TEST(MemorySettingsStore, CountsWrites) {
    MemorySettingsStore store;
    EXPECT_EQ(store.writeCount(), 0);
    store.GetSetting(u"a", u"s", u"k");
    store.SaveSetting(u"a", u"s", u"k", u"v");
    store.SaveSetting(u"a", u"s", u"k", u"v");
    // Reads are not counted, and an identical write counts again, giving 2.
    EXPECT_EQ(store.writeCount(), 2);
}

} // namespace
