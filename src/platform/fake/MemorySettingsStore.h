#pragma once

#include "platform/SettingsStore.h"

#include <vector>

// Settings in memory, with the store's rules (case-insensitive section and key), and a
// count of writes so tests can tell that nothing was written.
class MemorySettingsStore : public SettingsStore {
public:
    std::u16string GetSetting(const std::u16string& appName, const std::u16string& section,
                              const std::u16string& key) override;
    void SaveSetting(const std::u16string& appName, const std::u16string& section,
                     const std::u16string& key, const std::u16string& value) override;

    int writeCount() const { return m_writes; }

private:
    struct Entry {
        std::u16string app, section, key, value;
        bool isAt(const std::u16string& appName, const std::u16string& sectionName,
                  const std::u16string& keyName) const;
    };
    Entry* find(const std::u16string& app, const std::u16string& section,
                const std::u16string& key);

    std::vector<Entry> m_entries;
    int m_writes = 0;
};
