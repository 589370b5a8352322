#pragma once

#include "platform/SettingsStore.h"

// The per-user settings where the system's own settings functions keep them:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, a REG_SZ
// value named by the key, so existing installations keep their password and hint. The
// registry matches key and value names without regard to case. An application name that is a
// path ("C:\Program Files\墨枫") is a path of keys there, as those functions make it.
//
// Names and values go through the W functions: a directory may hold any character, and the
// ANSI functions would turn what code page 936 lacks into "?", so two directories could share
// one hint.
class Win32SettingsStore final : public SettingsStore {
public:
    std::u16string GetSetting(const std::u16string& appName, const std::u16string& section,
                              const std::u16string& key) override;
    void SaveSetting(const std::u16string& appName, const std::u16string& section,
                     const std::u16string& key, const std::u16string& value) override;

    // The key below HKEY_CURRENT_USER that holds the section's values.
    static std::u16string sectionKey(const std::u16string& appName, const std::u16string& section);
};
