#include "common/AppInfo.h"
#include "password/PassTransform.h"
#include "password/PasswordSettings.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/xdg/IniSettingsStore.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// On the real per-user file: the password shares its section with the wake-up address,
// whatever the case; the hint belongs to the executable's directory, so a moved program
// keeps its password and loses its hint; an emptied password setting means no password.
TEST(PasswordSettings, OnThePerUserFile) {
    TestEnv env;
    const IconvCodec936 codec;
    const PassTransform transform(codec);
    IniSettingsStore store;
    const std::u16string here = u"/home/用户/程序";
    store.SaveSetting(AppInfo::title(), u"lgpw", u"hwnd", u"4242");
    {
        PasswordSettings settings(store, here);
        EXPECT_TRUE(settings.storedForm().empty());
        EXPECT_TRUE(settings.hint().empty());
        settings.saveStoredForm(*transform.EncodePass(u"abc"));
        settings.saveHint(u"三个字母");
    }
    IniSettingsStore again;
    PasswordSettings settings(again, here);
    EXPECT_TRUE(transform.CheckPass(u"abc", settings.storedForm()));
    EXPECT_EQ(settings.hint(), u"三个字母");
    EXPECT_EQ(again.GetSetting(AppInfo::title(), u"LGPW", u"hwnd"), u"4242");

    PasswordSettings moved(again, here + u"2");
    EXPECT_EQ(moved.storedForm(), settings.storedForm());
    EXPECT_TRUE(moved.hint().empty());

    again.SaveSetting(AppInfo::title(), u"LgPw", u"ENDOOR", u"");
    EXPECT_TRUE(PasswordSettings(again, here).storedForm().empty());
    EXPECT_TRUE(transform.CheckPass(u"", PasswordSettings(again, here).storedForm()));
}

} // namespace
