// Reading list files from the disk, through the file system of the system the tests run on.
#include "keywords/ListFile.h"

#include "DiskFixtures.h"
#include "SystemCodec936.h"
#include "SystemFileSystem.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/MemorySource.h"
#include "platform/fake/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Result = ListFile::ReadResult;
using F = DiskFixtures;
using Lines = std::vector<std::u16string>;

const std::u16string kCannotOpen = u"无法打开文件";
const std::u16string kNotRecognised = u"无法识别的文件";

struct ReadCase {
    const char* name;
    Lines before;
    std::string bytes;
    Lines after;
    Result result;
    std::u16string message; // empty: none
};

std::vector<ReadCase> readCases(const Codec936& codec) {
    const std::string H = F::header(codec);
    const std::string E = "\r\n";
    const auto gbk = [&codec](std::u16string_view text) { return codec.encode(text); };
    const auto file = [&codec](const Lines& lines) { return F::file(codec, lines); };
    const std::u16string bad(1, char16_t(0xFFFD));
    return {
        {"a, empty, b, a, A",
         {},
         H + E + "a" + E + E + "b" + E + "a" + E + "A" + E,
         {u"a", u"b", u"A"},
         Result::Ok,
         {}},
        {"blanks kept",
         {},
         file({u" a", u"b ", u"  c  ", u"   ", u"\t"}),
         {u" a", u"b ", u"  c  ", u"   ", u"\t"},
         Result::Ok,
         {}},
        {"merge into a non-empty list",
         {u"b", u"x"},
         file({u"a", u"b", u"c", u"x", u"a"}),
         {u"b", u"x", u"a", u"c"},
         Result::Ok,
         {}},
        {"every line already there",
         {u"a", u"b"},
         file({u"b", u"a", u"b"}),
         {u"a", u"b"},
         Result::Ok,
         {}},
        {"exact and case-sensitive",
         {},
         file({u"a", u"A", u"ａ", u"a ", u" a"}),
         {u"a", u"A", u"ａ", u"a ", u" a"},
         Result::Ok,
         {}},
        {"chinese keywords",
         {},
         file({u"关键字", u"游戏", u"关键字"}),
         {u"关键字", u"游戏"},
         Result::Ok,
         {}},
        {"header with text after it",
         {},
         gbk(u"[墨枫哨兵1.00]附加 text") + E + "k" + E,
         {u"k"},
         Result::Ok,
         {}},
        {"prefix and closing bracket",
         {},
         gbk(u"[墨枫哨兵]") + E + "k" + E,
         {u"k"},
         Result::Ok,
         {}},
        {"prefix alone",
         {u"z"},
         gbk(u"[墨枫哨兵") + E + "k" + E,
         {u"z"},
         Result::NotRecognised,
         kNotRecognised},
        {"no opening bracket",
         {u"z"},
         gbk(u"墨枫哨兵1.00]") + E + "k" + E,
         {u"z"},
         Result::NotRecognised,
         kNotRecognised},
        {"another title",
         {},
         gbk(u"[墨枫哨1.00]") + E + "k" + E,
         {},
         Result::NotRecognised,
         kNotRecognised},
        {"empty first line", {}, E + H + E + "k" + E, {}, Result::NotRecognised, kNotRecognised},
        {"header in UTF-8",
         {},
         "[墨枫哨兵1.00]\r\nk\r\n",
         {},
         Result::NotRecognised,
         kNotRecognised},
        {"version 2.00",
         {u"z"},
         gbk(u"[墨枫哨兵2.00]") + E + "k" + E,
         {u"z"},
         Result::NewerVersion,
         u"文件需要更高版本的 墨枫哨兵2.00 才能打开"},
        {"version 1", {}, gbk(u"[墨枫哨兵1]") + E + "k" + E, {u"k"}, Result::Ok, {}},
        {"version 0.90", {}, gbk(u"[墨枫哨兵0.90]") + E + "k" + E, {u"k"}, Result::Ok, {}},
        {"version 1.01",
         {},
         gbk(u"[墨枫哨兵1.01]") + E + "k" + E,
         {},
         Result::NewerVersion,
         u"文件需要更高版本的 墨枫哨兵1.01 才能打开"},
        {"version with a blank",
         {},
         gbk(u"[墨枫哨兵 1.5]") + E + "k" + E,
         {},
         Result::NewerVersion,
         u"文件需要更高版本的 墨枫哨兵 1.5 才能打开"},
        {"version that is no number",
         {},
         gbk(u"[墨枫哨兵abcd]") + E + "k" + E,
         {u"k"},
         Result::Ok,
         {}},
        {"zero-byte file", {u"z"}, "", {u"z"}, Result::CannotOpen, kCannotOpen},
        {"header only", {u"z"}, H + E, {u"z"}, Result::Ok, {}},
        {"header without line end", {u"z"}, H, {u"z"}, Result::Ok, {}},
        {"LF-only file is one line", {u"z"}, H + "\na\nb\n", {u"z"}, Result::Ok, {}},
        {"LF-only file of a newer version",
         {},
         gbk(u"[墨枫哨兵2.00]") + "\na\n",
         {},
         Result::NewerVersion,
         u"文件需要更高版本的 墨枫哨兵2.00 才能打开"},
        {"lone CR line ends", {}, H + "\ra\rb\r\nc", {u"a", u"b", u"c"}, Result::Ok, {}},
        {"last line without end", {}, H + E + "a" + E + "b", {u"a", u"b"}, Result::Ok, {}},
        {"CR CR skips the empty line", {}, H + E + "a\r\rb", {u"a", u"b"}, Result::Ok, {}},
        {"lone LF kept in the keyword",
         {},
         H + E + "x\ny" + E + "\n" + E,
         {u"x\ny", u"\n"},
         Result::Ok,
         {}},
        // A double-byte lead at the end of a line shows as a replacement character; it never
        // vanishes into a shorter (and maybe repeated) keyword.
        {"cut double-byte character",
         {},
         H + E + "a\x81" + E + "a" + E + "\x81",
         {u"a" + bad, u"a", bad},
         Result::Ok,
         {}},
    };
}

class ListFileRead : public ::testing::Test {
protected:
    std::filesystem::path at(const char* name = "list.lst") const { return folder.path() / name; }
    std::u16string path(const char* name = "list.lst") const { return at(name).u16string(); }
    void expectMessage(const std::u16string& message) const {
        if (message.empty()) {
            EXPECT_TRUE(prompts.asked().empty());
            return;
        }
        ASSERT_EQ(prompts.asked().size(), 1u);
        const ScriptedPrompts::Asked& asked = prompts.asked().front();
        EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::Message);
        EXPECT_EQ(asked.text, message);
        EXPECT_EQ(asked.style, Msg::OkOnly);
        EXPECT_EQ(asked.caption, u"墨枫哨兵");
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    SystemFileSystem files;
    const SystemCodec936 codec;
    ListFile listFile{prompts, files, codec};
};

TEST_F(ListFileRead, EdgeCases) {
    for (const ReadCase& c : readCases(codec)) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        ASSERT_TRUE(F::write(at(), c.bytes));
        PlainKeywordList list(c.before);
        EXPECT_EQ(listFile.InputList(path(), list), c.result);
        EXPECT_EQ(list.entries(), c.after);
        expectMessage(c.message);
        // The file is only read.
        EXPECT_EQ(F::read(at()), c.bytes);
    }
}

TEST_F(ListFileRead, MissingFileOrFolderCannotBeOpened) {
    std::filesystem::create_directory(at("folder.lst"));
    for (const char* name : {"missing.lst", "folder.lst", "missing/list.lst"}) {
        SCOPED_TRACE(name);
        prompts.clear();
        PlainKeywordList list({u"z"});
        EXPECT_EQ(listFile.InputList(path(name), list), Result::CannotOpen);
        EXPECT_EQ(list.entries(), Lines{u"z"});
        expectMessage(kCannotOpen);
    }
}

TEST_F(ListFileRead, SameFileTwiceAddsOnce) {
    ASSERT_TRUE(F::write(at(), F::file(codec, {u"a", u"b"})));
    PlainKeywordList list({u"c"});
    EXPECT_EQ(listFile.InputList(path(), list), Result::Ok);
    EXPECT_EQ(listFile.InputList(path(), list), Result::Ok);
    EXPECT_EQ(list.entries(), (Lines{u"c", u"a", u"b"}));
    EXPECT_TRUE(prompts.asked().empty());
}

Lines numbered(int from, int count) {
    Lines lines;
    for (int i = from; i < from + count; ++i) {
        const std::string digits = std::to_string(i);
        lines.push_back(u"关键字" + std::u16string(digits.begin(), digits.end()));
    }
    return lines;
}

Lines joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The list holds at most 32,767 keywords (its index is a 16-bit signed number). A file with
// more fills it and says so, and the rest of the file is not even read.
TEST_F(ListFileRead, ListFillsUpAtItsIndexLimit) {
    const std::u16string tooMany =
        u"关键字列表最多只能容纳 32767 个关键字，文件中其余的关键字没有读入。";
    const struct {
        const char* name;
        int before;
        Lines lines;
        Result result;
        int count;
    } cases[] = {
        // Repeats and empty lines take no room.
        {"exactly full", 0, joined(joined(numbered(0, 32767), numbered(0, 5)), {u""}), Result::Ok,
         32767},
        {"one more", 0, numbered(0, 32768), Result::TooMany, 32767},
        {"merging into a list", 32760, numbered(50000, 100), Result::TooMany, 32767},
        {"a full list takes nothing new", 32767, numbered(40000, 1), Result::TooMany, 32767},
        {"a full list reads its own lines", 32767, numbered(0, 10), Result::Ok, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        PlainKeywordList list(numbered(0, c.before));
        ASSERT_TRUE(F::write(at(), F::file(codec, c.lines)));
        EXPECT_EQ(listFile.InputList(path(), list), c.result);
        EXPECT_EQ(list.count(), c.count);
        // The first keywords are the ones kept, in the file's order.
        if (c.before == 0) {
            EXPECT_EQ(list.entries(), Lines(c.lines.begin(), c.lines.begin() + c.count));
        }
        if (c.result == Result::TooMany) {
            ASSERT_EQ(prompts.asked().size(), 1u);
            EXPECT_EQ(prompts.asked().front().text, tooMany);
            EXPECT_EQ(prompts.asked().front().style, Msg::OkOnly | Msg::Exclamation);
            EXPECT_EQ(prompts.asked().front().caption, u"墨枫哨兵");
        } else {
            EXPECT_TRUE(prompts.asked().empty());
        }
    }

    // A huge file is left unread past the point where the list filled up.
    const std::string huge = F::file(codec, numbered(0, 200000));
    MemorySource device(huge);
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::TooMany);
    EXPECT_EQ(list.count(), 32767);
    EXPECT_LT(device.position(), huge.size() / 2);
}

// A first line that never ends (a large file of another kind) is refused from its start.
TEST_F(ListFileRead, HugeForeignFileIsRefusedFromItsStart) {
    MemorySource device(std::string(8 * 1024 * 1024, '\0'));
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::NotRecognised);
    EXPECT_LT(device.position(), 1024u * 1024u);
    expectMessage(kNotRecognised);
}

TEST_F(ListFileRead, ReadErrorKeepsWhatWasAdded) {
    MemorySource device(F::file(codec, {u"a", u"b", u"a"}) + "unfinished",
                        MemorySource::End::Fails);
    PlainKeywordList list({u"z"});
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::CannotOpen);
    EXPECT_EQ(list.entries(), (Lines{u"z", u"a", u"b"}));
    expectMessage(kCannotOpen);
}

TEST_F(ListFileRead, ReadErrorInTheHeader) {
    MemorySource device("[\xc4\xab", MemorySource::End::Fails);
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::CannotOpen);
    expectMessage(kCannotOpen);
}

TEST_F(ListFileRead, GetListVersion) {
    const auto gbk = [this](std::u16string_view text) { return codec.encode(text); };
    const struct {
        const char* name;
        std::string bytes;
        std::u16string version;
        bool ok;
    } cases[] = {
        {"list file", F::file(codec, {u"a"}), u"1.00", true},
        {"text after the header", gbk(u"[墨枫哨兵1.00]xyz\r\n"), u"1.00", true},
        {"short version", gbk(u"[墨枫哨兵1"), u"1", true},
        {"prefix alone", gbk(u"[墨枫哨兵\r\n"), u"", true},
        {"foreign text", "hello\r\n", u"", true},
        {"LF only", F::header(codec) + "\na\n", u"1.00", true},
        {"newer", gbk(u"[墨枫哨兵2.00]"), u"2.00", true},
        {"zero bytes", "", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(F::write(at(), c.bytes));
        bool ok = !c.ok;
        EXPECT_EQ(listFile.GetListVersion(path(), &ok), c.version);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = true;
    EXPECT_EQ(listFile.GetListVersion(path("missing.lst"), &ok), u"");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(ListFileRead, FileExists) {
    ASSERT_TRUE(F::write(at("empty.lst"), ""));
    ASSERT_TRUE(F::write(at("list.lst"), F::file(codec, {})));
    std::filesystem::create_directory(at("folder"));
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"list.lst", true}, {"empty.lst", true},         {"missing", false},
        {"folder", false},  {"missing/list.lst", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listFile.FileExists(path(c.name)), c.exists);
    }
}

} // namespace
