#pragma once

#include <string>

// Per-user persistent text values addressed by application name, section and key.
// Section and key are matched without regard to case; any text, a path included, may
// serve as application name. Every read has an empty default, so absent equals empty.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::u16string GetSetting(const std::u16string& appName, const std::u16string& section,
                                      const std::u16string& key) = 0;
    virtual void SaveSetting(const std::u16string& appName, const std::u16string& section,
                             const std::u16string& key, const std::u16string& value) = 0;
};
