/*
 * Checks which application name, section and key PasswordSettings uses to read and write the
 * stored form and the hint. It does this by logging every store call in the order it is made.
 */
#include "password/PasswordSettings.h"
#include "common/AppInfo.h"
#include "common/Text.h"
#include "platform/fake/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Call {
    bool write;
    std::u16string app, section, key, value;
    bool operator==(const Call&) const = default;
};

// Lets gtest print a Call in failure messages, with each UTF-16 part converted to UTF-8.
void PrintTo(const Call& c, std::ostream* os) {
    *os << (c.write ? "write " : "read ") << Text::toUtf8(c.app) << " [" << Text::toUtf8(c.section)
        << "] " << Text::toUtf8(c.key) << "=" << Text::toUtf8(c.value);
}

// Records the exact names used, and keeps values with the store's rules.
class RecordingStore : public MemorySettingsStore {
public:
    std::vector<Call> calls;
    std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                              const std::u16string& key) override {
        // A read is logged with an empty value, because its result is only known after delegating.
        calls.push_back({false, app, section, key, {}});
        return MemorySettingsStore::GetSetting(app, section, key);
    }
    void SaveSetting(const std::u16string& app, const std::u16string& section,
                     const std::u16string& key, const std::u16string& value) override {
        calls.push_back({true, app, section, key, value});
        MemorySettingsStore::SaveSetting(app, section, key, value);
    }
};

TEST(PasswordSettings, NamesOfTheTwoEntries) {
    RecordingStore store;
    const std::u16string dir = u"/opt/sentinel";
    PasswordSettings settings(store, dir);
    settings.saveStoredForm(u"7645A6");
    settings.saveHint(u"hint");
    EXPECT_EQ(settings.storedForm(), u"7645A6");
    EXPECT_EQ(settings.hint(), u"hint");
    const std::u16string title = AppInfo::title();
    // Both writes come first, then both reads. The stored form is read as Endoor though it was
    // written as EnDoor, so its value comes back only because the store matches names regardless
    // of case.
    const std::vector<Call> expected = {
        {true, title, u"lgPw", u"EnDoor", u"7645A6"},
        {true, dir, u"lgpw", u"Tip", u"hint"},
        {false, title, u"lgPw", u"Endoor", {}},
        {false, dir, u"lgpw", u"Tip", {}},
    };
    EXPECT_EQ(store.calls, expected);
}

} // namespace
