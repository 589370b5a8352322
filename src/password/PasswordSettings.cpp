/*
 * Reads and writes the password's stored form and its hint as two separate settings in the store,
 * each call going to the store directly.
 */
#include "password/PasswordSettings.h"

#include "common/AppInfo.h"
#include "platform/SettingsStore.h"

PasswordSettings::PasswordSettings(SettingsStore& store, std::u16string exeDir)
    : m_store(store), m_exeDir(std::move(exeDir)) {}

std::u16string PasswordSettings::storedForm() const {
    return m_store.GetSetting(AppInfo::title(), u"lgPw", u"Endoor");
}

std::u16string PasswordSettings::hint() const {
    return m_store.GetSetting(m_exeDir, u"lgpw", u"Tip");
}

void PasswordSettings::saveStoredForm(const std::u16string& storedForm) {
    m_store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor", storedForm);
}

void PasswordSettings::saveHint(const std::u16string& hint) {
    m_store.SaveSetting(m_exeDir, u"lgpw", u"Tip", hint);
}
