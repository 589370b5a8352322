/*
 * Keeps settings as a flat list of entries searched in order by find, which both GetSetting and
 * SaveSetting use. The app name must match exactly, while section and key match ignoring letter
 * case. Entries are added only when find fails, so there is at most one entry per such triple.
 */
#include "platform/fake/MemorySettingsStore.h"

#include "common/LetterCase.h"

bool MemorySettingsStore::Entry::isAt(const std::u16string& appName,
                                      const std::u16string& sectionName,
                                      const std::u16string& keyName) const {
    // Saving under section "Main" and key "Width" and then reading "main"/"WIDTH" finds that same
    // entry.
    return app == appName && LetterCase::equalIgnoringCase(section, sectionName) &&
           LetterCase::equalIgnoringCase(key, keyName);
}

MemorySettingsStore::Entry* MemorySettingsStore::find(const std::u16string& app,
                                                      const std::u16string& section,
                                                      const std::u16string& key) {
    for (Entry& e : m_entries)
        if (e.isAt(app, section, key))
            return &e;
    return nullptr;
}

std::u16string MemorySettingsStore::GetSetting(const std::u16string& appName,
                                               const std::u16string& section,
                                               const std::u16string& key) {
    const Entry* e = find(appName, section, key);
    // A missing entry reads as empty text, just like a saved empty value.
    return e ? e->value : std::u16string();
}

void MemorySettingsStore::SaveSetting(const std::u16string& appName, const std::u16string& section,
                                      const std::u16string& key, const std::u16string& value) {
    // Counted before the lookup, so rewriting an existing value still counts as a write.
    ++m_writes;
    if (Entry* e = find(appName, section, key))
        e->value = value;
    else
        m_entries.push_back({appName, section, key, value});
}
