/*
 * Tests FileDialogs over scripted prompts. Each parameterized case runs once for the open dialog
 * and once for the save dialog, checking which request fields the module fills, which it keeps
 * from the caller, and what it asks the prompts to show. ScriptedPrompts records every question in
 * asked() and answers a file question with what answerFile gave, cancelling when nothing was
 * given. The plain tests check FilterPairs and MakeFilter, which convert between the NUL-separated
 * filter string and description-pattern pairs.
 */
#include "keywords/FileDialogs.h"

#include "platform/fake/ScriptedPrompts.h"
#include "SystemCodec936.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char16_t kNul = u'\0';

std::u16string nuls(std::size_t n) {
    return std::u16string(n, kNul);
}

// The module's string form of a filter: description, pattern, description, pattern, each followed
// by one NUL.
std::u16string listFilter() {
    return std::u16string(u"列表文件(*.lst)") + kNul + u"*.lst" + kNul + u"所有文件" + kNul +
           u"*.*" + kNul;
}

using Show = std::int32_t (FileDialogs::*)(FileDialogs::Request&);

// One dialog kind: the member function to call, whether the prompt should be a save prompt, the
// title used when the caller sets none, and the flags the module always sets.
struct Kind {
    const char* name;
    Show show;
    bool save;
    const char16_t* title;
    std::uint32_t flags;
};

const Kind kKinds[] = {
    {"open", &FileDialogs::ShowOpenDialog, false, u"打开", 0x80100C},
    {"save", &FileDialogs::ShowSaveDialog, true, u"保存", 0x80100E},
};

// The module over scripted prompts, and one request to it.
class FileDialogsKinds : public ::testing::TestWithParam<Kind> {
protected:
    // Shows the kind of dialog under test for the request.
    std::int32_t show() { return (dialogs.*GetParam().show)(request); }

    ScriptedPrompts prompts;
    const SystemCodec936 codec;
    // Declared after prompts and codec, so both exist before dialogs is constructed with them.
    FileDialogs dialogs{prompts, codec};
    FileDialogs::Request request;
};

TEST_P(FileDialogsKinds, CallerSettingOnlyTheFilterGetsEveryDefault) {
    const Kind& kind = GetParam();
    request.lpstrFilter = listFilter();

    const std::int32_t result = show();

    EXPECT_EQ(result, 0); // scripted prompts cancel by default
    EXPECT_EQ(request.lStructSize, 76u);
    EXPECT_EQ(request.nMaxFile, 255u);
    EXPECT_EQ(request.lpstrFile, nuls(256));
    EXPECT_EQ(request.lpstrTitle, std::u16string(kind.title));
    EXPECT_EQ(request.Flags, kind.flags);
    EXPECT_EQ(request.lpstrDefExt, std::u16string(u"*") + kNul);
    EXPECT_EQ(request.lpstrFilter, listFilter());
    EXPECT_EQ(request.nFilterIndex, 0u);
    EXPECT_EQ(request.hwndOwner, 0u);
    EXPECT_TRUE(request.lpstrInitialDir.empty());
    EXPECT_EQ(FileDialogs::ChosenPath(request), u"");

    // What the chooser was asked to show.
    ASSERT_EQ(prompts.asked().size(), 1u);
    const auto& asked = prompts.asked().front();
    EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::File);
    EXPECT_EQ(asked.file.save, kind.save);
    EXPECT_EQ(asked.file.title, std::u16string(kind.title));
    EXPECT_EQ(asked.file.maxFile, 255);
    EXPECT_EQ(asked.file.flags, kind.flags);
    EXPECT_EQ(asked.file.defaultExt, u"*");
    // The chooser gets the filter already split into pairs, not the NUL-separated string.
    const FileDialogs::Filters pairs = {{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}};
    EXPECT_EQ(asked.file.filters, pairs);
}

TEST_P(FileDialogsKinds, EmptyFilterGetsTheSingleAllFilesPair) {
    show();

    // The default filter's string ends with two NULs beyond the pattern's own, one more than
    // MakeFilter adds.
    EXPECT_EQ(request.lpstrFilter,
              std::u16string(u"所有文件 (*.*)") + kNul + u"*.*" + kNul + kNul + kNul);
    ASSERT_EQ(prompts.asked().size(), 1u);
    const FileDialogs::Filters pairs = {{u"所有文件 (*.*)", u"*.*"}};
    EXPECT_EQ(prompts.asked().front().file.filters, pairs);
}

TEST_P(FileDialogsKinds, FieldsSetByTheCallerAreKept) {
    const Kind& kind = GetParam();
    const std::u16string filter = std::u16string(u"文本(*.txt)") + kNul + u"*.txt" + kNul;
    // A caller's buffer longer than 256 characters is left untouched when the dialog is cancelled.
    const std::u16string buffer = u"a.txt" + nuls(300);
    request.lpstrFilter = filter;
    request.lpstrTitle = u"选一个文件";
    request.lpstrFile = buffer;
    request.lpstrDefExt = u"txt";
    // Values chosen to differ from every default, so any field the module overwrites shows.
    request.nMaxFile = 9;
    request.Flags = 0x1;
    request.lStructSize = 3;

    show();

    EXPECT_EQ(request.lpstrFilter, filter);
    EXPECT_EQ(request.lpstrTitle, u"选一个文件");
    EXPECT_EQ(request.lpstrFile, buffer); // cancelled: the buffer is as it was
    EXPECT_EQ(request.lpstrDefExt, u"txt");
    // Always set by the module, whatever the caller put there.
    EXPECT_EQ(request.nMaxFile, 255u);
    EXPECT_EQ(request.Flags, kind.flags);
    EXPECT_EQ(request.lStructSize, 76u);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().file.title, u"选一个文件");
    EXPECT_EQ(prompts.asked().front().file.defaultExt, u"txt");
}

TEST_P(FileDialogsKinds, ChosenPathComesBackInTheBufferFollowedByNuls) {
    prompts.answerFile(u"/home/用户/列表.lst");
    request.lpstrFilter = listFilter();

    EXPECT_NE(show(), 0);

    EXPECT_EQ(request.lpstrFile.size(), 256u);
    EXPECT_EQ(FileDialogs::ChosenPath(request), u"/home/用户/列表.lst");
    // The path fills characters 0 to 14 and its terminator 15, so from 16 on the 256-character
    // buffer holds 240 NULs.
    EXPECT_EQ(request.lpstrFile.substr(16), nuls(240));
    // Both offsets count characters, not GBK bytes: after the third slash the name starts at
    // character 9, and the extension after the dot at 12.
    EXPECT_EQ(request.nFileOffset, 9);     // "列表.lst"
    EXPECT_EQ(request.nFileExtension, 12); // "lst"
}

TEST_P(FileDialogsKinds, CancelGivesZeroAndAnEmptyPath) {
    // An empty answer is how the scripted chooser cancels.
    prompts.answerFile(u"");
    request.lpstrFilter = listFilter();

    EXPECT_EQ(show(), 0);
    EXPECT_EQ(request.lpstrFile, nuls(256));
    EXPECT_TRUE(FileDialogs::ChosenPath(request).empty());
}

// A path longer than the buffer cannot be handed back; a truncated one would name another
// file, so the caller sees nothing chosen rather than a wrong path.
TEST_P(FileDialogsKinds, PathBeyondTheCapacityIsNotHandedBackCut) {
    struct Case {
        std::u16string path;
        bool fits;
    };
    const std::u16string dir = u"/tmp/";
    // The limit counts GBK bytes: dir is 5 bytes, so 249 'a's make 254 plus the NUL and fit, 250
    // do not; 124 two-byte '字' make 5 + 248 = 253 and fit, while 125 make 255.
    const Case cases[] = {
        {dir + std::u16string(254 - dir.size(), u'a'), true},        // 254 bytes + NUL
        {dir + std::u16string(255 - dir.size(), u'a'), false},       // no room for the NUL
        {dir + std::u16string((254 - dir.size()) / 2, u'字'), true}, // two bytes each in GBK
        {dir + std::u16string((254 - dir.size()) / 2 + 1, u'字'), false},
    };
    for (const Case& c : cases) {
        prompts.answerFile(c.path);
        // Reset for every case, so a path left in the buffer by the previous case cannot pass for
        // this one's.
        request = {};
        const std::int32_t result = show();
        EXPECT_EQ(result != 0, c.fits) << c.path.size();
        EXPECT_EQ(FileDialogs::ChosenPath(request), c.fits ? c.path : std::u16string())
            << c.path.size();
    }
}

// The name field makes the test names end in open and save instead of a number.
INSTANTIATE_TEST_SUITE_P(Both, FileDialogsKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialogs, FilterPairsStopAtTheClosingEmptyDescription) {
    struct Case {
        std::u16string filter;
        FileDialogs::Filters pairs;
    };
    const std::u16string a = std::u16string(u"A") + kNul + u"*.a" + kNul;
    // The third case shows a doubled NUL ending the list, so the B pair after it is never read.
    const Case cases[] = {
        {u"", {}},
        {listFilter(), {{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}}},
        {a + kNul + u"B" + kNul + u"*.b" + kNul, {{u"A", u"*.a"}}},
        // A description without its pattern is no pair.
        {a + u"B", {{u"A", u"*.a"}}},
        // The last pattern needs no NUL of its own.
        {std::u16string(u"A") + kNul + u"*.a", {{u"A", u"*.a"}}},
        // Nor a description without one.
        {u"A", {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FileDialogs::FilterPairs(cases[i].filter), cases[i].pairs) << "case " << i;
}

TEST(FileDialogs, MakeFilterEndsEveryPartAndTheWhole) {
    // MakeFilter adds one NUL after the last pair, where listFilter stops.
    EXPECT_EQ(FileDialogs::MakeFilter({{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}}),
              listFilter() + kNul);
}

} // namespace
