// Writing list files to the disk, through the file system of the system the tests run on.
#include "keywords/ListFile.h"

#include "DiskFixtures.h"
#include "SystemCodec936.h"
#include "SystemFileSystem.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using F = DiskFixtures;
using Lines = std::vector<std::u16string>;
using Names = std::vector<std::string>;

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

class ListFileWrite : public ::testing::Test {
protected:
    fs::path at(const char* name = "KeyList.dat") const { return folder.path() / name; }
    std::u16string path(const char* name = "KeyList.dat") const { return at(name).u16string(); }
    void expectFailureMessage() const {
        ASSERT_EQ(prompts.asked().size(), 1u);
        const ScriptedPrompts::Asked& asked = prompts.asked().front();
        EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::Message);
        EXPECT_EQ(asked.text, u"导出列表失败！无法创建文件。");
        EXPECT_EQ(asked.style, Msg::OkOnly | Msg::Critical);
        EXPECT_EQ(asked.caption, u"墨枫哨兵");
    }
    bool save(const Lines& entries, const char* name = "KeyList.dat") {
        return listFile.OutputList(path(name), PlainKeywordList(entries));
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    SystemFileSystem files;
    const SystemCodec936 codec;
    ListFile listFile{prompts, files, codec};
};

TEST_F(ListFileWrite, BytesOfTheFile) {
    const struct {
        const char* name;
        Lines entries;
        std::string hex;
    } cases[] = {
        // The header alone: 14 bytes and CR LF.
        {"empty list", {}, "5bc4abb7e3c9dab1f8312e30305d0d0a"},
        {"ascii",
         {u"a", u"bc"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "610d0a"
         "62630d0a"},
        {"blanks and repeats kept",
         {u" a ", u"a", u"a"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "2061200d0a"
         "610d0a"
         "610d0a"},
        {"chinese",
         {u"墨枫"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "c4abb7e30d0a"},
        {"LF inside an entry",
         {u"x\ny"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "780a790d0a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(listFile.ListBytes(PlainKeywordList(c.entries))), c.hex);
        ASSERT_TRUE(save(c.entries));
        EXPECT_EQ(hex(F::read(at()).value_or("unreadable")), c.hex);
    }
    EXPECT_TRUE(prompts.asked().empty());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(F::names(folder.path()), Names{"KeyList.dat"});
}

TEST_F(ListFileWrite, EmptyListIsTheSixteenHeaderBytes) {
    ASSERT_TRUE(save({}));
    EXPECT_EQ(F::read(at()), F::header(codec) + "\r\n");
    EXPECT_EQ(F::read(at()).value_or("").size(), 16u);
}

TEST_F(ListFileWrite, RoundTrip) {
    ASSERT_TRUE(save({u"a", u"关键字", u" b ", u"a", u"x\ny", u"A", u"关键字"}));
    PlainKeywordList back;
    EXPECT_EQ(listFile.InputList(path(), back), ListFile::ReadResult::Ok);
    EXPECT_EQ(back.entries(), (Lines{u"a", u"关键字", u" b ", u"x\ny", u"A"}));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(ListFileWrite, ReplacesTheWholeOldFile) {
    ASSERT_TRUE(F::write(at(), F::file(codec, {u"old1", u"old2", u"old3", u"a very long line"})));
    ASSERT_TRUE(save({u"new"}));
    EXPECT_EQ(F::read(at()), F::file(codec, {u"new"}));
}

// The new file keeps the old one's permissions, made writable by its owner: on Linux the
// mode bits, on Windows the read-only attribute, which is cleared.
TEST_F(ListFileWrite, OverAReadOnlyFileWithItsPermissions) {
    const struct {
        const char* name;
        fs::perms before;
    } cases[] = {
        {"read-only", kReadOnly},
        {"owner only", fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        ASSERT_TRUE(F::write(at(), F::file(codec, {u"old"})));
        fs::permissions(at(), c.before);
        EXPECT_TRUE(save({u"new"}));
        EXPECT_EQ(F::read(at()), F::file(codec, {u"new"}));
        EXPECT_TRUE(prompts.asked().empty());
        EXPECT_EQ(F::mode(at()), F::modeAsKept(folder.path(), c.before | fs::perms::owner_write));
        EXPECT_EQ(F::names(folder.path()), Names{"KeyList.dat"});
    }
}

// Places where no file can be put, for an administrator too: a folder at the file's path, a
// path below a regular file, a folder that does not exist.
TEST_F(ListFileWrite, WhereNoFileCanBeMade) {
    fs::create_directory(at("folder.lst"));
    ASSERT_TRUE(F::write(at("folder.lst") / "inside", "kept"));
    ASSERT_TRUE(F::write(at("plain"), "plain"));
    for (const char* name : {"folder.lst", "plain/KeyList.dat", "missing/KeyList.dat"}) {
        SCOPED_TRACE(name);
        prompts.clear();
        EXPECT_FALSE(save({u"new"}, name));
        expectFailureMessage();
    }
    EXPECT_TRUE(fs::is_directory(at("folder.lst")));
    EXPECT_EQ(F::read(at("folder.lst") / "inside"), "kept");
    EXPECT_EQ(F::read(at("plain")), "plain");
    EXPECT_EQ(F::names(folder.path()), (Names{"folder.lst", "plain"}));
}

class KeepAside : public ListFileWrite {};

TEST_F(KeepAside, MovesTheBytesBeside) {
    const std::string unread = "[墨枫哨兵9.99]\r\n\x81\xff stays\r\n";
    ASSERT_TRUE(F::write(at(), unread));
    ASSERT_TRUE(F::write(at("KeyList.dat.bak"), "an older copy"));
    EXPECT_TRUE(listFile.KeepAside(path()));
    EXPECT_EQ(F::read(at("KeyList.dat.bak")), unread);
    EXPECT_FALSE(fs::exists(at()));
    EXPECT_TRUE(prompts.asked().empty());

    // The next save then writes the store anew and leaves the copy.
    ASSERT_TRUE(save({u"new"}));
    EXPECT_EQ(F::read(at("KeyList.dat.bak")), unread);
    EXPECT_EQ(F::names(folder.path()), (Names{"KeyList.dat", "KeyList.dat.bak"}));
}

// The copy keeps the store's permissions, and takes the place of a read-only older copy.
TEST_F(KeepAside, KeepsThePermissions) {
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_TRUE(F::write(at(), "secret"));
    fs::permissions(at(), ownerOnly);
    ASSERT_TRUE(F::write(at("KeyList.dat.bak"), "older"));
    fs::permissions(at("KeyList.dat.bak"), kReadOnly);
    EXPECT_TRUE(listFile.KeepAside(path()));
    EXPECT_EQ(F::read(at("KeyList.dat.bak")), "secret");
    EXPECT_EQ(F::mode(at("KeyList.dat.bak")), F::modeAsKept(folder.path(), ownerOnly));
}

TEST_F(KeepAside, NothingToKeep) {
    EXPECT_FALSE(listFile.KeepAside(path()));
    fs::create_directory(at("folder"));
    EXPECT_FALSE(listFile.KeepAside(path("folder")));
    EXPECT_EQ(F::names(folder.path()), Names{"folder"});
}

// The main window compares a chosen file with its store through these.
TEST_F(ListFileWrite, AbsolutePathAndSameFile) {
    EXPECT_EQ(files.absolutePath(u"list.lst"), fs::absolute("list.lst").u16string());
    EXPECT_EQ(files.absolutePath(path()), path());

    ASSERT_TRUE(F::write(at("a.lst"), "a"));
    ASSERT_TRUE(F::write(at("b.lst"), "b"));
    fs::create_directory(at("sub"));
    const std::u16string roundabout = (at("sub") / ".." / "a.lst").u16string();
    const struct {
        const char* name;
        std::u16string first, second;
        bool same;
    } cases[] = {
        {"one path", path("a.lst"), path("a.lst"), true},
        {"through a folder and back", path("a.lst"), roundabout, true},
        {"two files", path("a.lst"), path("b.lst"), false},
        {"one missing", path("a.lst"), path("missing.lst"), false},
        {"the same missing file", path("missing.lst"), path("missing.lst"), true},
        {"two missing files", path("missing.lst"), path("gone.lst"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.sameFile(c.first, c.second), c.same);
        EXPECT_EQ(files.sameFile(c.second, c.first), c.same);
    }
}

} // namespace
