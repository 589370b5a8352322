/*
 * Holds a table of CReg cases shared by every registry behind CReg. run takes each case in turn
 * and builds a fresh World from the factory. It wraps that World's RegistryApi in a CReg with the
 * given codec and opens or creates kTestKey under the current user into world->key. It then runs
 * the case's check and expects closing that key to return 0. The cases cover how the two readers
 * treat a terminating NUL, how ValueOutput renders each type, which values SetValue converts or
 * refuses, subkey trees, enumeration, default values, the zero handle and long values.
 */
#include "registry/CRegEdgeCases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::u16string kTestKey = u"Software\\SentinelTest";

std::string bytes(std::initializer_list<int> list) {
    return CRegEdgeCases::bytes(list);
}

// Stores raw bytes with a type, bypassing every conversion.
void store(CReg& reg, CRegEdgeCases::World& w, std::u16string_view name, std::uint32_t type,
           const std::string& data) {
    // The type goes with the bytes unchanged and the length is the whole data, so no terminator is
    // added or dropped.
    ASSERT_TRUE(reg.SetBinaryValue(w.key, name, static_cast<std::int32_t>(type), data,
                                   static_cast<std::int32_t>(data.size())));
}

// A value stored as raw bytes, and what each reader gives of it.
struct Stored {
    std::u16string name;
    std::uint32_t type;
    std::string bytes;
    std::string byGetValue;
    std::string byIndex;     // the only value, so at index 0
    std::u16string rendered; // by ValueOutput, from either reader's bytes
};

// Stores the value, then reads it with GetValue and with GetValueByIndex.
void expectBothReaders(CReg& reg, CRegEdgeCases::World& w, const Stored& s) {
    store(reg, w, s.name, s.type, s.bytes);
    const auto type = static_cast<std::int32_t>(s.type);
    std::string value;
    std::int32_t typeRead = 0;
    ASSERT_TRUE(reg.GetValue(w.key, s.name, value, typeRead));
    EXPECT_EQ(value, s.byGetValue);
    EXPECT_EQ(typeRead, type);
    // Both readers' bytes must render the same text, though they may differ by a trailing NUL.
    EXPECT_EQ(reg.ValueOutput(value, typeRead), s.rendered) << "by GetValue";
    std::u16string name;
    ASSERT_TRUE(reg.GetValueByIndex(w.key, 0, name, value, typeRead));
    EXPECT_EQ(name, s.name);
    EXPECT_EQ(value, s.byIndex);
    EXPECT_EQ(typeRead, type);
    EXPECT_EQ(reg.ValueOutput(value, typeRead), s.rendered) << "by GetValueByIndex";
}

struct EdgeCase {
    const char* name;
    std::function<void(CReg&, CRegEdgeCases::World&)> check;
};

const std::vector<EdgeCase> kEdgeCases = {
    {"missing value gives false and leaves the out-parameters",
     [](CReg& reg, CRegEdgeCases::World& w) {
         std::string value = "keep";
         std::int32_t type = 77;
         // A false result leaves both out-parameters exactly as they were.
         EXPECT_FALSE(reg.GetValue(w.key, u"nothing here", value, type));
         EXPECT_EQ(value, "keep");
         EXPECT_EQ(type, 77);
     }},
    {"abc is three bytes by GetValue and four by GetValueByIndex",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // "abc" plus its NUL is four bytes. GetValue drops the one trailing NUL and gives three
         // bytes, while GetValueByIndex keeps all four. ValueOutput stops at the NUL either way.
         expectBothReaders(
             reg, w,
             {u"text", Reg::TypeSz, std::string("abc", 4), "abc", std::string("abc", 4), u"abc"});
     }},
    {"multi-string renders each string with \", \" by both readers",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // "a", NUL, "b", NUL, NUL is five bytes, and GetValue drops one NUL to give four. Each
         // rendered string is followed by ", ", giving "a, b, ".
         expectBothReaders(reg, w,
                           {u"multi", Reg::TypeMultiSz, std::string("a\0b\0\0", 5),
                            std::string("a\0b\0", 4), std::string("a\0b\0\0", 5), u"a, b, "});
     }},
    {"binary renders two upper-case digits per byte",
     [](CReg& reg, CRegEdgeCases::World&) {
         EXPECT_EQ(reg.ValueOutput(bytes({0x0A, 0xFF, 0x00}), 3), u"0AFF00");
         EXPECT_EQ(reg.ValueOutput({}, 3), u"");
     }},
    {"DWORD 1 and -1 for types 4 and 5",
     [](CReg& reg, CRegEdgeCases::World&) {
         // Types 4 and 5 are both read as a signed little-endian 32-bit number. Four 0xFF bytes
         // give -1, and bytes 00 00 00 01 are 0x01000000, which is 16777216.
         for (std::int32_t type : {4, 5}) {
             EXPECT_EQ(reg.ValueOutput(bytes({1, 0, 0, 0}), type), u"1") << type;
             EXPECT_EQ(reg.ValueOutput(bytes({0xFF, 0xFF, 0xFF, 0xFF}), type), u"-1") << type;
         }
         // No byte swap for type 5.
         EXPECT_EQ(reg.ValueOutput(bytes({0, 0, 0, 1}), 5), u"16777216");
     }},
    {"%HOME% expands, plain and double-byte text come back unchanged",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // The reference is replaced by the world's home, and rendering stops at the trailing NUL.
         EXPECT_EQ(reg.ValueOutput(std::string("%HOME%/x\0", 9), 1), w.home() + u"/x");
         EXPECT_EQ(reg.ValueOutput("%HOME%", 2), w.home());
         EXPECT_EQ(reg.ValueOutput("no reference", 1), u"no reference");
         EXPECT_EQ(reg.ValueOutput(std::string("\xc4\xab\xb7\xe3\xc9\xda\xb1\xf8\0", 9), 1),
                   u"墨枫哨兵");
         // A reference to an unset variable stays in the text as written.
         EXPECT_EQ(reg.ValueOutput("%NO_SUCH_VARIABLE_HERE%", 1), u"%NO_SUCH_VARIABLE_HERE%");
     }},
    {"types 0, 6 and 8 render empty",
     [](CReg& reg, CRegEdgeCases::World&) {
         for (std::int32_t type : {0, 6, 8})
             EXPECT_EQ(reg.ValueOutput("abc", type), u"") << type;
     }},
    {"SetValue type 4 stores 12 from \"12\" and nothing from \"x\"",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // For type 4, the text "12" becomes the number 12, stored as 0C 00 00 00; "x" is no
         // number, so nothing is written.
         ASSERT_TRUE(reg.SetValue(w.key, u"n", 4, u"12", 0));
         std::string value;
         std::int32_t type = 0;
         ASSERT_TRUE(reg.GetValue(w.key, u"n", value, type));
         EXPECT_EQ(value, bytes({12, 0, 0, 0}));
         EXPECT_EQ(type, 4);
         EXPECT_FALSE(reg.SetValue(w.key, u"x", 4, u"x", 0));
         EXPECT_FALSE(reg.GetValue(w.key, u"x", value, type));
     }},
    {"SetValue type 3 with length 0 or an element 256 stores nothing",
     [](CReg& reg, CRegEdgeCases::World& w) {
         const std::vector<int> ok = {1, 2, 3};
         // Length 0 is refused, and so is an element of 256, which lies outside 0 to 255. Length 2
         // stores just the first two elements.
         EXPECT_FALSE(reg.SetValue(w.key, u"b0", 3, ok, 0));
         EXPECT_FALSE(reg.SetValue(w.key, u"b256", 3, std::vector<int>{1, 256, 3}, 3));
         std::string value;
         std::int32_t type = 0;
         EXPECT_FALSE(reg.GetValue(w.key, u"b0", value, type));
         EXPECT_FALSE(reg.GetValue(w.key, u"b256", value, type));
         ASSERT_TRUE(reg.SetValue(w.key, u"b2", 3, ok, 2));
         ASSERT_TRUE(reg.GetValue(w.key, u"b2", value, type));
         EXPECT_EQ(value, bytes({1, 2}));
     }},
    {"DeleteSubkeyTree removes two levels, and fails on a missing key",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // Each key holds a value and "tree\\b" has a child of its own, so the delete must clear
         // values and keys at every level.
         for (const char16_t* path : {u"tree\\a\\a1", u"tree\\a\\a2", u"tree\\b", u"tree\\b\\b1"}) {
             Reg::Handle h = 0;
             ASSERT_TRUE(reg.CreatKey(w.key, path, h));
             ASSERT_TRUE(reg.SetValue(h, u"v", 1, u"x", 0));
             reg.CloseKey(h);
         }
         EXPECT_TRUE(reg.DeleteSubkeyTree(w.key, u"tree"));
         Reg::Handle h = 0;
         EXPECT_EQ(reg.OpenKey(w.key, u"tree", h), Reg::ErrorFileNotFound);
         // Once the tree is gone, a second delete fails just like one on a path that never
         // existed.
         EXPECT_FALSE(reg.DeleteSubkeyTree(w.key, u"tree"));
         EXPECT_FALSE(reg.DeleteSubkeyTree(w.key, u"never\\was"));
     }},
    {"GetSubkeyByIndex past the end gives false and keeps the name",
     [](CReg& reg, CRegEdgeCases::World& w) {
         Reg::Handle h = 0;
         ASSERT_TRUE(reg.CreatKey(w.key, u"one", h));
         reg.CloseKey(h);
         ASSERT_TRUE(reg.CreatKey(w.key, u"two", h));
         reg.CloseKey(h);
         std::u16string name = u"keep";
         // Of the two subkeys, index 1 gives "two".
         ASSERT_TRUE(reg.GetSubkeyByIndex(w.key, 1, name));
         EXPECT_EQ(name, u"two");
         name = u"keep";
         // Past the end, the call returns false and leaves the name as it was.
         EXPECT_FALSE(reg.GetSubkeyByIndex(w.key, 2, name));
         EXPECT_EQ(name, u"keep");
     }},
    {"an empty value and a text holding only its NUL read as empty and true",
     [](CReg& reg, CRegEdgeCases::World& w) {
         // A zero-length binary value still reads as true, with empty data and type 3.
         store(reg, w, u"empty", Reg::TypeBinary, {});
         store(reg, w, u"nul", Reg::TypeSz, std::string(1, '\0'));
         std::string value = "x";
         std::int32_t type = 0;
         ASSERT_TRUE(reg.GetValue(w.key, u"empty", value, type));
         EXPECT_TRUE(value.empty());
         EXPECT_EQ(type, 3);
         value = "x";
         ASSERT_TRUE(reg.GetValue(w.key, u"nul", value, type));
         // GetValue drops the lone NUL, so the text reads as empty.
         EXPECT_TRUE(value.empty());
     }},
    {"default values are written and read as text",
     [](CReg& reg, CRegEdgeCases::World& w) {
         std::u16string text = u"keep";
         // A missing subkey gives false and leaves the text unchanged.
         EXPECT_FALSE(reg.GetDefaultValue(w.key, u"absent", text));
         EXPECT_EQ(text, u"keep");
         ASSERT_TRUE(reg.SetDefaultValue(w.key, u"withdefault", u"默认 value"));
         ASSERT_TRUE(reg.GetDefaultValue(w.key, u"withdefault", text));
         EXPECT_EQ(text, u"默认 value");
         // A key whose default is unset reads as empty text.
         ASSERT_TRUE(reg.GetDefaultValue(w.key, u"", text));
         EXPECT_EQ(text, u"");
     }},
    {"a handle of 0 fails every operation in the ordinary way",
     [](CReg& reg, CRegEdgeCases::World&) {
         std::string value;
         std::int32_t type = 0;
         std::u16string text;
         Reg::Handle h = 0;
         // The boolean calls give false, OpenKey and CloseKey return a nonzero code, and the
         // handle out-parameter stays 0.
         EXPECT_FALSE(reg.GetValue(0, u"x", value, type));
         EXPECT_FALSE(reg.GetValueByIndex(0, 0, text, value, type));
         EXPECT_FALSE(reg.GetSubkeyByIndex(0, 0, text));
         EXPECT_FALSE(reg.GetDefaultValue(0, u"", text));
         EXPECT_FALSE(reg.SetValue(0, u"x", 1, u"a", 0));
         EXPECT_FALSE(reg.SetBinaryValue(0, u"x", 3, "a", 1));
         EXPECT_FALSE(reg.SetDefaultValue(0, u"x", u"a"));
         EXPECT_FALSE(reg.DelValue(0, u"x"));
         EXPECT_FALSE(reg.DeleteSubkeyTree(0, u"x"));
         EXPECT_FALSE(reg.CreatKey(0, u"x", h));
         EXPECT_NE(reg.OpenKey(0, u"x", h), 0);
         EXPECT_NE(reg.CloseKey(0), 0);
         EXPECT_EQ(h, 0u);
     }},
    {"values of every length are read whole by both readers",
     [](CReg& reg, CRegEdgeCases::World& w) {
         std::string big;
         // 7 shares no factor with 256, so the 5000 bytes cycle through all 256 byte values, NUL
         // included.
         for (int i = 0; i < 5000; ++i)
             big += static_cast<char>(i * 7);
         store(reg, w, u"big", Reg::TypeBinary, big);
         std::string value;
         std::int32_t type = 0;
         ASSERT_TRUE(reg.GetValue(w.key, u"big", value, type));
         EXPECT_EQ(value, big);
         std::u16string name;
         ASSERT_TRUE(reg.GetValueByIndex(w.key, 0, name, value, type));
         EXPECT_EQ(value, big);
     }},
};

} // namespace

std::string CRegEdgeCases::bytes(std::initializer_list<int> list) {
    // Each int is cast to char, so only its low eight bits remain: 255 becomes byte 0xFF, and 256
    // would become 0.
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

void CRegEdgeCases::run(const MakeWorld& make, const Codec936& codec) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps one case's values out of the next, which the index 0 reads
        // depend on.
        const std::unique_ptr<World> world = make();
        CReg reg(world->api(), codec);
        // The key opened here is the w.key that each check uses, and it is closed after the check.
        ASSERT_TRUE(reg.CreatKey(Reg::HkeyCurrentUser, kTestKey, world->key));
        c.check(reg, *world);
        EXPECT_EQ(reg.CloseKey(world->key), 0);
    }
}
