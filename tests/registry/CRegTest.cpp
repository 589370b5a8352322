/*
 * Runs the shared CReg edge cases on FakeRegistry, then tests CReg alone with code page 936. It
 * covers how ValueOutput renders each type and bounds expansions, and how SetValue turns text,
 * numbers and integer arrays into each type or refuses without writing. It also covers the number
 * grammar SetValue accepts and the edges of SetBinaryValue, GetValue, GetValueByIndex and
 * DeleteSubkeyTree. Most tests are tables run under SCOPED_TRACE. Each SetValue row uses a fresh
 * fake whose changes() count proves that a refusal wrote nothing.
 */
#include "registry/CReg.h"

#include "SystemCodec936.h"
#include "common/Text.h"
#include "platform/fake/FakeRegistry.h"
#include "registry/CRegEdgeCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> list) {
    return CRegEdgeCases::bytes(list);
}

struct FakeWorld : CRegEdgeCases::World {
    FakeRegistry fake;
    // %HOME% must expand to the same text that home() reports.
    FakeWorld() { fake.environment["HOME"] = "/home/tester"; }
    RegistryApi& api() override { return fake; }
    std::u16string home() override { return u"/home/tester"; }
};

TEST(CRegEdgeCases, OnTheFakeRegistry) {
    const SystemCodec936 codec;
    // The factory gives every case a new fake, as run requires.
    CRegEdgeCases::run([] { return std::make_unique<FakeWorld>(); }, codec);
}

std::u16string repeated(std::u16string_view text, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct OutputRow {
    const char* name;
    std::string data;
    std::int32_t type;
    std::u16string expected;
};

TEST(CRegValueOutput, RendersEachType) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    // A=1 drives the expansion rows below.
    fake.environment["A"] = "1";
    CReg reg(fake, codec);
    // 40000 bytes is more than the 32767 that binary rendering shows.
    const std::string bigBinary(40000, '\x01');
    // In "%B%A%", the unknown %B% is kept as "%B" and its closing percent starts "%A%", which
    // expands to 1, giving "%B1". Binary renders two digits per byte for at most 32767 bytes,
    // which is 65534 characters. A DWORD needs at least four bytes and ignores any beyond them.
    // Empty strings inside a multi-string still get their ", ".
    const std::vector<OutputRow> rows = {
        {"text stops at its NUL", std::string("ab\0cd", 5), 1, u"ab"},
        {"expand type expands too", "%A%%A%", 2, u"11"},
        {"unknown reference kept, next one still expands", "%B%A%", 1, u"%B1"},
        {"lone percent kept", "50%", 1, u"50%"},
        {"binary of one byte", bytes({0x5}), 3, u"05"},
        {"binary capped at 32767 bytes", bigBinary, 3, repeated(u"01", 32767)},
        {"DWORD uses only the first four bytes", bytes({2, 0, 0, 0, 9, 9}), 4, u"2"},
        {"DWORD of fewer than four bytes is no number", bytes({1, 0}), 4, u""},
        {"most negative DWORD", bytes({0, 0, 0, 0x80}), 4, u"-2147483648"},
        {"multi-string keeps empty strings inside", std::string("a\0\0b\0\0", 6), 7, u"a, , b, "},
        {"empty multi-string", std::string("\0\0", 2), 7, u""},
        {"multi-string of double-byte text", std::string("\xc4\xab\0\xb7\xe3\0", 6), 7,
         u"墨, 枫, "},
        {"REG_LINK", "abc", 6, u""},
        {"type 8", "abc", 8, u""},
        {"negative type", "abc", -1, u""},
    };
    for (const OutputRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reg.ValueOutput(row.data, row.type), row.expected);
    }
}

TEST(CRegValueOutput, ExpansionLongerThanTheFirstBufferComesBackWhole) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    const std::string longValue(2000, 'z');
    fake.environment["LONG"] = longValue;
    CReg reg(fake, codec);
    // The 2000-character expansion comes back whole.
    EXPECT_EQ(reg.ValueOutput("<%LONG%>", 1), u"<" + Text::fromUtf8(longValue) + u">");
    // And is held to the 16-bit limit of the callers.
    fake.environment["HUGE"] = std::string(40000, 'y');
    // The 40000-character expansion is cut to exactly kMaxExpandedChars characters.
    EXPECT_EQ(reg.ValueOutput("%HUGE%", 1).size(), std::size_t(CReg::kMaxExpandedChars));
}

struct SetRow {
    const char* name;
    std::int32_t type;
    // value holds text, a number or an integer array; len is the element count, which only the
    // binary rows use.
    CReg::Data value;
    std::int16_t len;
    bool ok;
    std::string stored; // with the type given
};

// Writes one row's value into a fresh registry and checks what was stored.
void expectStored(const SetRow& row) {
    SCOPED_TRACE(row.name);
    const SystemCodec936 codec;
    FakeRegistry fake;
    CReg reg(fake, codec);
    EXPECT_EQ(reg.SetValue(Reg::HkeyCurrentUser, u"v", row.type, row.value, row.len), row.ok);
    // The empty subkey path reads the value set directly on the root handle.
    const FakeRegistry::Value* v = fake.get(Reg::HkeyCurrentUser, "", "v");
    if (!row.ok) {
        EXPECT_EQ(v, nullptr);
        // A refused row must leave no value and no change of any kind.
        EXPECT_EQ(fake.changes(), 0);
        return;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, static_cast<std::uint32_t>(row.type));
    EXPECT_EQ(v->data, row.stored);
}

TEST(CRegSetValue, ConvertsOrRefuses) {
    // Text gains one NUL, and a multi-string gains one more. A number given for types 1 and 2 is
    // stored as its decimal text. Binary takes elements from 0 to 255 and a length within the
    // array. Types 0, 6 and 9, and text the code page cannot hold, are all refused.
    const std::vector<SetRow> rows = {
        {"text", 1, u"abc", 0, true, std::string("abc", 4)},
        {"text in code page 936", 1, u"墨枫", 0, true, std::string("\xc4\xab\xb7\xe3\0", 5)},
        {"number as text", 2, 42, 0, true, std::string("42", 3)},
        {"negative number as text", 1, -7, 0, true, std::string("-7", 3)},
        {"empty text", 1, u"", 0, true, std::string(1, '\0')},
        {"multi-string text gets one more NUL", 7, std::u16string(u"a\0b\0", 4), 0, true,
         std::string("a\0b\0\0", 5)},
        {"array is no text", 1, std::vector<int>{1, 2}, 0, false, {}},
        {"DWORD from a number", 4, -2, 0, true, bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"DWORD from blanks around a number", 4, u" 7 ", 0, true, bytes({7, 0, 0, 0})},
        {"DWORD rounds half to even", 4, u"2.5", 0, true, bytes({2, 0, 0, 0})},
        {"DWORD from hexadecimal", 5, u"&H10", 0, true, bytes({16, 0, 0, 0})},
        {"DWORD too large", 4, u"2147483648", 0, false, {}},
        {"DWORD from empty text", 4, u"", 0, false, {}},
        {"DWORD from an array", 4, std::vector<int>{1}, 0, false, {}},
        {"binary from numbers", 3, std::vector<int>{0, 255, 16}, 3, true, bytes({0, 255, 16})},
        {"binary of both bounds", 3, std::vector<int>{255, 0}, 2, true, bytes({255, 0})},
        {"binary from an array of byte values", 3, std::vector<int>{'x', 'y', 'z'}, 2, true, "xy"},
        {"binary element below 0", 3, std::vector<int>{-1}, 1, false, {}},
        {"binary length beyond the array", 3, std::vector<int>{1, 2}, 3, false, {}},
        {"binary negative length", 3, std::vector<int>{1}, -1, false, {}},
        {"binary from text", 3, u"ab", 2, false, {}},
        {"binary from a number", 3, 5, 1, false, {}},
        {"REG_LINK is never written", 6, u"a", 0, false, {}},
        {"unknown type is never written", 9, u"a", 0, false, {}},
        {"type 0 is never written", 0, u"a", 0, false, {}},
        // Nothing is stored as "?" in place of what the code page cannot hold.
        {"text the code page cannot hold", 1, u"/home/mu\u00f1oz/sentinel /auto", 0, false, {}},
        {"expandable text with an emoji", 2, u"%APPDIR%\U0001F600", 0, false, {}},
        {"multi-string text with a check mark", 7, u"a\u2713", 0, false, {}},
    };
    for (const SetRow& row : rows)
        expectStored(row);
    // A value name the code page cannot hold is refused as well.
    const SystemCodec936 codec;
    FakeRegistry fake;
    // The refusal covers the value's name as well as its data.
    EXPECT_FALSE(CReg(fake, codec).SetValue(Reg::HkeyCurrentUser, u"gu\u00f1rd", 1, u"x", 0));
    EXPECT_EQ(fake.changes(), 0);
}

// Text read as a number keeps the grammar of the platform's conversions: blanks of any
// kind around it, "&H" and "&O" patterns, digits grouped in threes, fractions and exponents
// rounded half to even, and nothing beyond 32 bits.
TEST(CRegSetValue, NumbersFromText) {
    struct NumberRow {
        std::u16string text;
        std::optional<std::int32_t> number;
    };
    // Halves round to even: "3.5" gives 4, "-2.5" gives -2 and "-2147483648.5" gives -2147483648,
    // but "2147483647.5" rounds to 2147483648 and overflows. Digit groups must be exactly three
    // long, so "1,00" fails. Hexadecimal and octal take 32 bits and wrap, so "&HFFFFFFFF" and
    // "&O37777777777" are -1, while "&H100000000" needs 33 bits and fails.
    const std::vector<NumberRow> rows = {
        {u"+5", 5},
        {u"-5", -5},
        {u"--5", std::nullopt},
        {u"0010", 10},
        {u"-0", 0},
        {u"\t9\u3000", 9},
        {u"\u00a09", 9},
        {u"\u180e9", std::nullopt},
        {u"+ 7", std::nullopt},
        {u"12abc", std::nullopt},
        {u"0x10", std::nullopt},
        {u"1e3", 1000},
        {u"1E+03", 1000},
        {u"1e-3", 0},
        {u"1e", std::nullopt},
        {u"1e400", std::nullopt},
        {u"3.5", 4},
        {u"-2.5", -2},
        {u".5", 0},
        {u"5.", 5},
        {u".", std::nullopt},
        {u"1,000", 1000},
        {u"-1,000,000", -1000000},
        {u"12,345.6", 12346},
        {u"1,00", std::nullopt},
        {u"1234,567", std::nullopt},
        {u",5", std::nullopt},
        {u"inf", std::nullopt},
        {u"nan", std::nullopt},
        {u"１２", std::nullopt},
        {u"2147483647", 2147483647},
        {u"2147483647.4", 2147483647},
        {u"2147483647.5", std::nullopt},
        {u"-2147483648", -2147483647 - 1},
        {u"-2147483648.5", -2147483647 - 1},
        {u"-2147483649", std::nullopt},
        {u"&h10", 16},
        {u"&H 10", 16},
        {u"&H+10", 16},
        {u"&H0x10", 16},
        {u"&H-1", std::nullopt},
        {u"&H\u300010", std::nullopt},
        {u"&HFFFFFFFF", -1},
        {u"&H00000000FFFFFFFF", -1},
        {u"&H100000000", std::nullopt},
        {u"&H", std::nullopt},
        {u"&O17", 15},
        {u"&o+017", 15},
        {u"&O8", std::nullopt},
        {u"&O37777777777", -1},
        {u"&O40000000000", std::nullopt},
        {u"&B101", std::nullopt},
        {u"&H1F.5", std::nullopt},
    };
    for (const NumberRow& row : rows) {
        // The expected bytes are little-endian: -5 gives FB FF FF FF, since shifting a negative
        // number right keeps its sign bits here.
        const std::string stored =
            row.number ? bytes({*row.number & 0xFF, (*row.number >> 8) & 0xFF,
                                (*row.number >> 16) & 0xFF, (*row.number >> 24) & 0xFF})
                       : std::string();
        // The row's name is its text in UTF-8, and name outlives the call that uses its c_str.
        const std::string name = Text::toUtf8(row.text);
        // The row uses type 4 and length 0, and it succeeds exactly when a number is expected.
        expectStored({name.c_str(), 4, row.text, 0, row.number.has_value(), stored});
    }
}

TEST(CRegSetBinaryValue, WritesExactlyTheGivenBytesOrNothing) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    CReg reg(fake, codec);
    // The four bytes are stored as given, embedded NUL included and no terminator added, even with
    // type 1.
    EXPECT_TRUE(reg.SetBinaryValue(Reg::HkeyCurrentUser, u"b", 1, std::string("ab\0c", 4), 4));
    EXPECT_EQ(fake.get(Reg::HkeyCurrentUser, "", "b")->data, std::string("ab\0c", 4));
    // Length 0 takes none of the data and stores an empty value, which counts as success.
    EXPECT_TRUE(reg.SetBinaryValue(Reg::HkeyCurrentUser, u"zero", 3, "ab", 0));
    EXPECT_EQ(fake.get(Reg::HkeyCurrentUser, "", "zero")->data, std::string());
    const int before = fake.changes();
    // A length past the data or below zero is refused before anything is written.
    EXPECT_FALSE(reg.SetBinaryValue(Reg::HkeyCurrentUser, u"over", 3, "ab", 3));
    EXPECT_FALSE(reg.SetBinaryValue(Reg::HkeyCurrentUser, u"neg", 3, "ab", -1));
    EXPECT_EQ(fake.changes(), before);
}

TEST(CRegGetValue, TextWithoutTerminatorKeepsItsLastCharacter) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    // The stored text is three bytes with no NUL, and GetValue must not drop the last byte as it
    // would drop a terminator.
    fake.put(Reg::HkeyCurrentUser, "", "t", Reg::TypeSz, "abc");
    CReg reg(fake, codec);
    std::string value;
    std::int32_t type = 0;
    ASSERT_TRUE(reg.GetValue(Reg::HkeyCurrentUser, u"t", value, type));
    EXPECT_EQ(value, "abc");
}

TEST(CRegGetValueByIndex, NamesLongerThan255BytesGiveFalse) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    // A name of 255 bytes can be read, while one of 256 bytes makes its index give false.
    fake.put(Reg::HkeyCurrentUser, "", std::string(255, 'n'), Reg::TypeSz, "a");
    fake.put(Reg::HkeyCurrentUser, "", std::string(256, 'm'), Reg::TypeSz, "b");
    CReg reg(fake, codec);
    std::u16string name;
    std::string value;
    std::int32_t type = 0;
    ASSERT_TRUE(reg.GetValueByIndex(Reg::HkeyCurrentUser, 0, name, value, type));
    EXPECT_EQ(name, std::u16string(255, u'n'));
    EXPECT_FALSE(reg.GetValueByIndex(Reg::HkeyCurrentUser, 1, name, value, type));
    // Index 2 lies past both values, and -1 is no index.
    EXPECT_FALSE(reg.GetValueByIndex(Reg::HkeyCurrentUser, 2, name, value, type));
    EXPECT_FALSE(reg.GetValueByIndex(Reg::HkeyCurrentUser, -1, name, value, type));
}

TEST(CRegDeleteSubkeyTree, OnePassWhereThePlatformDeletesTrees) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    // With deletesTrees set, the fake removes a whole tree in one call.
    fake.deletesTrees = true;
    fake.putKey(Reg::HkeyCurrentUser, "t\\a\\b");
    CReg reg(fake, codec);
    const int before = fake.calls();
    EXPECT_TRUE(reg.DeleteSubkeyTree(Reg::HkeyCurrentUser, u"t"));
    EXPECT_FALSE(fake.hasKey(Reg::HkeyCurrentUser, "t"));
    EXPECT_EQ(fake.calls() - before, 3); // open, delete, close: no recursion
    EXPECT_EQ(fake.openHandles(), 0);
}

TEST(CRegDeleteSubkeyTree, ClosesEveryHandleAndStopsWhereAKeyCannotGo) {
    const SystemCodec936 codec;
    FakeRegistry fake;
    fake.putKey(Reg::HkeyCurrentUser, "t\\a\\b");
    fake.putKey(Reg::HkeyCurrentUser, "t\\c");
    // With writes refused, the delete fails at the first key it cannot remove.
    fake.denyWrites = true;
    CReg reg(fake, codec);
    EXPECT_FALSE(reg.DeleteSubkeyTree(Reg::HkeyCurrentUser, u"t"));
    // The deepest key survives, so the failed pass leaves the tree in place.
    EXPECT_TRUE(fake.hasKey(Reg::HkeyCurrentUser, "t\\a\\b"));
    EXPECT_EQ(fake.openHandles(), 0);
    fake.denyWrites = false;
    // Once writes are allowed, the same call removes the whole tree.
    EXPECT_TRUE(reg.DeleteSubkeyTree(Reg::HkeyCurrentUser, u"t"));
    EXPECT_EQ(fake.openHandles(), 0);
}

} // namespace
