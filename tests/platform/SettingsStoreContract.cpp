/*
 * A contract that any settings store backend runs through run(), supplying a factory of Worlds.
 * Each case gets a fresh World, traced by the case name, and opens stores from it. Most cases
 * write through one store and read through a store opened later, so they check what a new store
 * sees as well as what the writing store sees.
 */
#include "platform/SettingsStoreContract.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application name most cases write under; it is not ASCII.
const std::u16string kTitle = u"墨枫哨兵";

struct Entry {
    std::u16string app, section, key, value;
};

// Prints an entry as UTF-8 in the form "app [section] key=value", for failure traces.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << Text::toUtf8(e.app) << " [" << Text::toUtf8(e.section) << "] " << Text::toUtf8(e.key)
        << "=" << Text::toUtf8(e.value);
}

using World = SettingsStoreContract::World;

struct Case {
    const char* name;
    std::function<void(World&)> check;
};

// Each case runs on its own World, so no case sees another's entries.
const std::vector<Case> kCases = {
    {"an absent entry reads empty",
     [](World& w) {
         const auto store = w.open();
         EXPECT_EQ(store->GetSetting(kTitle, u"lgpw", u"hwnd"), u"");
         // Both an unwritten key and an unwritten application read as the empty string.
         EXPECT_EQ(store->GetSetting(u"never written", u"lgpw", u"Tip"), u"");
     }},
    {"a value reads back, in this store and in the next",
     [](World& w) {
         // The temporary store is gone at the end of this statement, before the next open.
         w.open()->SaveSetting(kTitle, u"lgpw", u"hwnd", u"12345");
         EXPECT_EQ(w.open()->GetSetting(kTitle, u"lgpw", u"hwnd"), u"12345");
         const auto store = w.open();
         store->SaveSetting(kTitle, u"lgpw", u"hwnd", u"678");
         EXPECT_EQ(store->GetSetting(kTitle, u"lgpw", u"hwnd"), u"678");
     }},
    {"section and key are matched without regard to case",
     [](World& w) {
         {
             // The braces end this store's life, so the reads below go through a store opened
             // afterwards.
             const auto store = w.open();
             store->SaveSetting(kTitle, u"lgPw", u"EnDoor", u"7645A6");
             store->SaveSetting(kTitle, u"lgpw", u"hwnd", u"99");
             // A later write in other case replaces the same entry.
             store->SaveSetting(kTitle, u"LGPW", u"HWND", u"100");
         }
         const auto store = w.open();
         EXPECT_EQ(store->GetSetting(kTitle, u"lgpw", u"Endoor"), u"7645A6");
         EXPECT_EQ(store->GetSetting(kTitle, u"LgPw", u"hWnD"), u"100");
         // Case folding covers section and key only; another application still sees nothing.
         EXPECT_EQ(store->GetSetting(u"other", u"lgpw", u"hwnd"), u"");
     }},
    {"an empty value replaces a value and reads as absent",
     [](World& w) {
         const auto store = w.open();
         store->SaveSetting(kTitle, u"lgPw", u"EnDoor", u"7645A6");
         // Writing an empty value then reads through a new store exactly like an entry never
         // written.
         store->SaveSetting(kTitle, u"lgPw", u"EnDoor", u"");
         EXPECT_EQ(w.open()->GetSetting(kTitle, u"lgPw", u"Endoor"), u"");
     }},
    {"applications and keys keep their entries apart",
     [](World& w) {
         const auto store = w.open();
         store->SaveSetting(kTitle, u"lgpw", u"Tip", u"title's");
         // The same section and key under two applications hold separate values.
         store->SaveSetting(u"/opt/sentinel", u"lgpw", u"Tip", u"directory's");
         store->SaveSetting(kTitle, u"lgpw", u"hwnd", u"42");
         const auto next = w.open();
         EXPECT_EQ(next->GetSetting(kTitle, u"lgpw", u"Tip"), u"title's");
         EXPECT_EQ(next->GetSetting(u"/opt/sentinel", u"lgpw", u"Tip"), u"directory's");
         EXPECT_EQ(next->GetSetting(kTitle, u"lgpw", u"hwnd"), u"42");
         // A key written only under kTitle stays absent under the other application.
         EXPECT_EQ(next->GetSetting(u"/opt/sentinel", u"lgpw", u"hwnd"), u"");
     }},
    // The last two are directories whose names code page 936 cannot tell apart ("?" for ñ and
    // ö): two places, each with its own hint.
    {"any text serves as names and values",
     [](World& w) {
         // Rows put =, [, ], ;, backslashes and line breaks into every part, and one row is
         // entirely empty.
         const std::vector<Entry> table = {
             {u"/opt/sentinel dir", u"lgpw", u"Tip", u"我的提示"},
             {u"C:\\Program Files\\墨枫", u"lgpw", u"Tip", u"a=b/c"},
             {u"/x:y/[z]", u"sec]tion", u"k=e/y", u"line1\nline2\r\\end"},
             {u"", u"", u"", u""},
             {u"; not a comment", u"[", u"=", u"\\n literally"},
             {u"C:\\Peña", u"lgpw", u"Tip", u"ñ ✓ 😀 beyond code page 936"},
             {u"C:\\Peöa", u"lgpw", u"Tip", u"another folder"},
         };
         {
             const auto store = w.open();
             for (const Entry& e : table)
                 store->SaveSetting(e.app, e.section, e.key, e.value);
         }
         const auto fresh = w.open();
         for (const Entry& e : table) {
             SCOPED_TRACE(::testing::PrintToString(e));
             EXPECT_EQ(fresh->GetSetting(e.app, e.section, e.key), e.value);
         }
     }},
    {"long values come back whole",
     [](World& w) {
         // 3000 consecutive code units counting up from 一, saved and read back unchanged.
         std::u16string value;
         for (int i = 0; i < 3000; ++i)
             value += static_cast<char16_t>(u'一' + i);
         w.open()->SaveSetting(kTitle, u"lgpw", u"long", value);
         EXPECT_EQ(w.open()->GetSetting(kTitle, u"lgpw", u"long"), value);
     }},
};

} // namespace

// Makes a new World for each case and holds it until that case's check returns.
void SettingsStoreContract::run(const MakeWorld& make) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<World> world = make();
        c.check(*world);
    }
}
