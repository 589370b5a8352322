/*
 * Tests AutoRun on a FakeRegistry with code page 936 text. AutoRun builds a logon command from the
 * AppInfo's directory, separator and file name plus " /auto", and names the machine Run value
 * after the base name. isAuto reads that value back, and cekAutoRun_Click writes or deletes it and
 * returns the box state to show. prepare seeds %APPDIR% and both Run keys, and ansiz gives the
 * bytes that a stored type 1 value holds. Each case starts from a fresh fake and checks that every
 * handle is closed and that reads and failed clicks change nothing.
 */
#include "registry/AutoRun.h"

#include "SystemCodec936.h"
#include "platform/fake/FakeRegistry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const std::string kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// The folder holds double-byte letters and a blank, so each command passes through code page 936
// and keeps an unquoted space.
const std::u16string kDir = u"/opt/墨枫 sentinel";
// With no separator given, the path is joined with '/', as the expected commands below show.
const AppInfo kApp(kDir, u"sentinel");

// Text as this program stores it: code page 936 and one NUL.
std::string ansiz(std::u16string_view text) {
    const SystemCodec936 codec;
    // The NUL is the one terminator a written type 1 value carries: u"ab" becomes the three bytes
    // 'a', 'b', NUL.
    return codec.encode(text) + '\0';
}

struct Entry {
    Reg::Handle root;
    std::string name;
    // This is the raw type number: the rows use 1 for text, 2 for REG_EXPAND_SZ, 3 for binary, 4
    // for a number and 7 for a multi-string.
    std::uint32_t type;
    std::string data;
};

// A registry with the machine's run key, and %APPDIR% naming the program's folder.
void prepare(FakeRegistry& fake, const std::optional<Entry>& entry, bool runKey = true) {
    const SystemCodec936 codec;
    // Rows holding "%APPDIR%/sentinel /auto" then expand to exactly the command of kApp.
    fake.environment["APPDIR"] = codec.encode(kDir);
    // Without the Run keys, opening the key fails, which the no-key cases rely on.
    if (runKey) {
        fake.putKey(Reg::HkeyLocalMachine, kRun);
        fake.putKey(Reg::HkeyCurrentUser, kRun);
    }
    // The entry goes straight into the fake as raw bytes, bypassing AutoRun and CReg.
    if (entry)
        fake.put(entry->root, kRun, entry->name, entry->type, entry->data);
}

TEST(AutoRun, TheLogonCommandIsTheExecutablesPathAndAuto) {
    const SystemCodec936 codec;
    EXPECT_EQ(kApp.baseName(), u"sentinel");
    FakeRegistry fake;
    EXPECT_EQ(AutoRun(fake, codec, kApp).logonCommand(), kDir + u"/sentinel /auto");
    // A directory that already ends with the separator gets no second one, so "/" gives
    // "/sentinel" and not "//sentinel".
    EXPECT_EQ(AutoRun(fake, codec, AppInfo(u"/", u"sentinel")).logonCommand(), u"/sentinel /auto");
    // On Windows: the directory, "\", the executable's file name and " /auto".
    const AppInfo windows(u"C:\\Program Files\\墨枫哨兵", u"sentinel.exe", u'\\');
    EXPECT_EQ(AutoRun(fake, codec, windows).logonCommand(),
              u"C:\\Program Files\\墨枫哨兵\\sentinel.exe /auto");
    EXPECT_EQ(AutoRun(fake, codec, AppInfo(u"C:\\", u"sentinel.exe", u'\\')).logonCommand(),
              u"C:\\sentinel.exe /auto");
    // The value is named after the base name: the file name without its extension.
    FakeRegistry other;
    prepare(other, std::nullopt);
    // The value name drops ".bin" and becomes "guard", while the stored command keeps the full
    // file name; the return of 1 means the box stays checked.
    EXPECT_EQ(AutoRun(other, codec, AppInfo(u"/opt", u"guard.bin")).cekAutoRun_Click(1), 1);
    ASSERT_NE(other.get(Reg::HkeyLocalMachine, kRun, "guard"), nullptr);
    EXPECT_EQ(other.get(Reg::HkeyLocalMachine, kRun, "guard")->data,
              ansiz(u"/opt/guard.bin /auto"));
}

struct IsAutoRow {
    const char* name;
    std::optional<Entry> entry;
    bool expected;
};

TEST(AutoRun, IsAutoComparesTheRenderedEntryInUpperCase) {
    const SystemCodec936 codec;
    const Reg::Handle lm = Reg::HkeyLocalMachine;
    // A value counts only if it meets every condition: it sits in the machine's key, it is named
    // after the base name in any case, it has type 1 or 2, and its text after expanding references
    // equals the command apart from letter case. Quotes, a trailing blank, another argument or
    // another type all fail.
    const std::vector<IsAutoRow> rows = {
        {"no entry", std::nullopt, false},
        {"this executable's command",
         Entry{lm, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /auto")}, true},
        {"another letter case",
         Entry{lm, "sentinel", 1, ansiz(u"/OPT/墨枫 SENTINEL/Sentinel /AUTO")}, true},
        {"the value's name in another case",
         Entry{lm, "SENTINEL", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /auto")}, true},
        {"REG_EXPAND_SZ that expands to the command",
         Entry{lm, "sentinel", 2, ansiz(u"%APPDIR%/sentinel /auto")}, true},
        {"REG_SZ references expand too",
         Entry{lm, "sentinel", 1, ansiz(u"%APPDIR%/sentinel /auto")}, true},
        {"quoted path", Entry{lm, "sentinel", 1, ansiz(u"\"/opt/墨枫 sentinel/sentinel\" /auto")},
         false},
        {"another directory (the program moved)",
         Entry{lm, "sentinel", 1, ansiz(u"/usr/bin/sentinel /auto")}, false},
        {"another argument", Entry{lm, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /autox")},
         false},
        {"no argument", Entry{lm, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel/sentinel")}, false},
        {"an added blank", Entry{lm, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /auto ")},
         false},
        {"the other platform's form",
         Entry{lm, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel\\sentinel.exe /auto")}, false},
        {"binary of the same bytes",
         Entry{lm, "sentinel", 3, ansiz(u"/opt/墨枫 sentinel/sentinel /auto")}, false},
        {"a number", Entry{lm, "sentinel", 4, std::string("\1\0\0\0", 4)}, false},
        {"a multi-string of the command",
         Entry{lm, "sentinel", 7, ansiz(u"/opt/墨枫 sentinel/sentinel /auto") + '\0'}, false},
        {"registered for the user only",
         Entry{Reg::HkeyCurrentUser, "sentinel", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /auto")},
         false},
        {"registered under another name",
         Entry{lm, "sentinel2", 1, ansiz(u"/opt/墨枫 sentinel/sentinel /auto")}, false},
    };
    for (const IsAutoRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeRegistry fake;
        prepare(fake, row.entry);
        // Counting changes before and after the call proves that isAuto only reads.
        const int before = fake.changes();
        EXPECT_EQ(AutoRun(fake, codec, kApp).isAuto(), row.expected);
        EXPECT_EQ(fake.changes(), before) << "isAuto writes nothing";
        EXPECT_EQ(fake.openHandles(), 0) << "every handle is closed";
    }
    // With no Run key at all, isAuto gives false rather than failing.
    FakeRegistry noKey;
    prepare(noKey, std::nullopt, false);
    EXPECT_FALSE(AutoRun(noKey, codec, kApp).isAuto());
}

// Letters of other scripts that code page 936 holds match in either case too.
TEST(AutoRun, IsAutoFoldsEveryLetterOfTheCodePage) {
    const SystemCodec936 codec;
    // The folder mixes Cyrillic, fullwidth and accented Latin letters, all of which must be
    // matched in either case.
    const AppInfo app(u"/opt/пароль ａｂ ā", u"sentinel");
    FakeRegistry fake;
    prepare(fake, Entry{Reg::HkeyLocalMachine, "sentinel", 1,
                        ansiz(u"/OPT/ПАРОЛЬ ＡＢ ā/SENTINEL /AUTO")});
    EXPECT_TRUE(AutoRun(fake, codec, app).isAuto());
    FakeRegistry other;
    prepare(other, Entry{Reg::HkeyLocalMachine, "sentinel", 1,
                         ansiz(u"/OPT/ПАРОЛЬ ＡＢ á/SENTINEL /AUTO")});
    // ā and á differ in their mark, so folding case must not make them equal.
    EXPECT_FALSE(AutoRun(other, codec, app).isAuto()) << "another tone is another letter";
}

struct ClickRow {
    const char* name;
    std::optional<Entry> before;
    bool denyWrites;
    bool runKey;
    // newValue is the box state handed to the click: 0 cleared, 1 checked, 2 greyed. shown is what
    // the click returns.
    int newValue;
    int shown;
    std::optional<std::string> after; // the entry's data afterwards, type 1
};

TEST(AutoRun, ClickWritesOrDeletesAndRevertsTheBoxOnFailure) {
    const SystemCodec936 codec;
    const Reg::Handle lm = Reg::HkeyLocalMachine;
    const std::string command = ansiz(u"/opt/墨枫 sentinel/sentinel /auto");
    const Entry old{lm, "sentinel", 1, ansiz(u"/old/place/sentinel /auto")};
    const Entry current{lm, "sentinel", 1, command};
    // Success keeps the new state. A failed check returns 0 and a failed clear returns 1,
    // including a clear when the entry is already gone. A greyed box returns 2 and touches
    // nothing.
    const std::vector<ClickRow> rows = {
        {"checking creates the entry", std::nullopt, false, true, 1, 1, command},
        {"checking after a move overwrites the old entry", old, false, true, 1, 1, command},
        {"checking without the right to write stays unchecked", std::nullopt, true, true, 1, 0,
         std::nullopt},
        {"checking without the right to write keeps an old entry", old, true, true, 1, 0, old.data},
        {"checking when the run key cannot be opened", std::nullopt, false, false, 1, 0,
         std::nullopt},
        {"clearing deletes the entry", current, false, true, 0, 0, std::nullopt},
        {"clearing when the entry is already gone shows checked", std::nullopt, false, true, 0, 1,
         std::nullopt},
        {"clearing without the right to write shows checked", current, true, true, 0, 1, command},
        {"a greyed box does nothing", current, false, true, 2, 2, command},
    };
    for (const ClickRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeRegistry fake;
        prepare(fake, row.before, row.runKey);
        // Writes are refused only after prepare, so the seeded entry still lands.
        fake.denyWrites = row.denyWrites;
        const int changesBefore = fake.changes();
        EXPECT_EQ(AutoRun(fake, codec, kApp).cekAutoRun_Click(row.newValue), row.shown);
        // Only the machine's key is inspected; no row expects a value under the user's key.
        const FakeRegistry::Value* v = fake.get(lm, kRun, "sentinel");
        if (row.after) {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->type, 1u);
            EXPECT_EQ(v->data, *row.after);
        } else {
            EXPECT_EQ(v, nullptr);
        }
        EXPECT_EQ(fake.openHandles(), 0);
        // A reversion is the box's state only: no second write or delete follows.
        if (row.shown != row.newValue) {
            EXPECT_EQ(fake.changes(), changesBefore);
        }
    }
}

// A program whose folder's name the code page cannot hold has no logon command that could be
// stored: checking fails, the box returns to unchecked, and no "?" entry is left behind.
TEST(AutoRun, AFolderNameTheCodePageCannotHoldIsNeverWritten) {
    const SystemCodec936 codec;
    for (const char16_t* dir : {u"/home/mu\u00f1oz", u"/opt/\u2713 tools", u"/srv/\U0001F600"}) {
        SCOPED_TRACE(codec.encode(dir));
        FakeRegistry fake;
        prepare(fake, std::nullopt);
        AutoRun run(fake, codec, AppInfo(dir, u"sentinel"));
        // Each folder holds a character the code page cannot hold, so the click returns 0 and no
        // value is created.
        EXPECT_EQ(run.cekAutoRun_Click(1), 0);
        EXPECT_EQ(fake.get(Reg::HkeyLocalMachine, kRun, "sentinel"), nullptr);
        EXPECT_FALSE(run.isAuto());
        EXPECT_EQ(fake.openHandles(), 0);
    }
}

TEST(AutoRun, TwoCopiesWithOneBaseNameShareTheEntry) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    prepare(fake, std::nullopt);
    AutoRun first(fake, codec, AppInfo(u"/a", u"sentinel"));
    AutoRun second(fake, codec, AppInfo(u"/b", u"sentinel"));
    EXPECT_EQ(first.cekAutoRun_Click(1), 1);
    EXPECT_TRUE(first.isAuto());
    // The second copy writes the same value name, overwriting the first copy's command.
    EXPECT_EQ(second.cekAutoRun_Click(1), 1);
    EXPECT_TRUE(second.isAuto());
    // The value now holds "/b/sentinel /auto", so the first copy no longer matches.
    EXPECT_FALSE(first.isAuto());
}

} // namespace
