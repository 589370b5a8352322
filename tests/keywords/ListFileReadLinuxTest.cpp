// Reading list files where only Linux has the things to read: pipes and symbolic links, which
// anyone may make there (on Windows making a link takes a privilege).
#include "keywords/ListFile.h"

#include "DiskFixtures.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ListFileReadOnLinux : public ::testing::Test {
protected:
    std::filesystem::path at(const char* name) const { return folder.path() / name; }

    TempFolder folder;
    ScriptedPrompts prompts;
    PosixFileSystem files;
    const IconvCodec936 codec;
    ListFile listFile{prompts, files, codec};
};

TEST_F(ListFileReadOnLinux, PipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(at("pipe.lst").c_str(), 0600), 0);
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputList(at("pipe.lst").u16string(), list),
              ListFile::ReadResult::CannotOpen);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().text, u"无法打开文件");
}

TEST_F(ListFileReadOnLinux, FileExistsFollowsLinks) {
    ASSERT_TRUE(DiskFixtures::write(at("list.lst"), DiskFixtures::file(codec, {})));
    std::filesystem::create_symlink(at("list.lst"), at("link.lst"));
    std::filesystem::create_symlink(at("gone.lst"), at("dead.lst"));
    EXPECT_TRUE(listFile.FileExists(at("link.lst").u16string()));
    EXPECT_FALSE(listFile.FileExists(at("dead.lst").u16string()));
}

} // namespace
