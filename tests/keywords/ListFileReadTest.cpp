/*
 * Checks how ListFile reads list files into a PlainKeywordList, and which single prompt it shows.
 * Most tests write bytes into TestEnv's work folder and start a list from given entries. They then
 * call InputList and compare the result code, the final entries, the prompt and the file's bytes.
 * InputListFrom is driven through a MemorySource, which shows how far a read got and what a
 * failing source does. GetListVersion and FileExists are checked against files, folders and links.
 */
#include "keywords/ListFile.h"

#include "ListFixtures.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/MemorySource.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtText.h"
#include "support/TestEnv.h"

#include <QDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using Result = ListFile::ReadResult;
using F = ListFixtures;

// Short names for the tables.
constexpr auto& u = ListFixtures::text;
constexpr auto& us = ListFixtures::texts;

// Prompt texts the tests expect word for word; they pass through u before being compared with what
// ScriptedPrompts recorded.
const char* const kCannotOpen = "无法打开文件";
const char* const kNotRecognised = "无法识别的文件";

// One table row: the entries before the read, the file's bytes, the entries expected after it, and
// the result code with its prompt.
struct ReadCase {
    const char* name;
    QStringList before;
    QByteArray bytes;
    QStringList after;
    Result result;
    QString message; // empty: none
};

// Empty lines are skipped, but lines of blanks or tabs are kept. A line is added only if no entry
// matches it exactly, with case and width counting. Merged entries keep their order and new ones
// go at the end. The first line must be the GBK header with its opening bracket, prefix and
// closing bracket, and text after the bracket is ignored. Versions 1.01 and ' 1.5' are refused,
// while 1, 0.90 and 'abcd' pass. A refused file leaves the list as it was.
std::vector<ReadCase> readCases() {
    const QByteArray H = F::header();
    // CR LF and a lone CR end a line, but a lone LF does not. An LF-only file is therefore one
    // long header line: its version is still read, yet nothing after the bracket is added, so z
    // stays alone.
    const QByteArray E = "\r\n";
    return {
        {"a, empty, b, a, A",
         {},
         H + E + "a" + E + E + "b" + E + "a" + E + "A" + E,
         us({"a", "b", "A"}),
         Result::Ok,
         {}},
        {"blanks kept",
         {},
         F::file({" a", "b ", "  c  ", "   ", "\t"}),
         {" a", "b ", "  c  ", "   ", "\t"},
         Result::Ok,
         {}},
        {"merge into a non-empty list",
         us({"b", "x"}),
         F::file(us({"a", "b", "c", "x", "a"})),
         us({"b", "x", "a", "c"}),
         Result::Ok,
         {}},
        {"every line already there",
         us({"a", "b"}),
         F::file(us({"b", "a", "b"})),
         us({"a", "b"}),
         Result::Ok,
         {}},
        {"exact and case-sensitive",
         {},
         F::file(us({"a", "A", "ａ", "a ", " a"})),
         us({"a", "A", "ａ", "a ", " a"}),
         Result::Ok,
         {}},
        {"chinese keywords",
         {},
         F::file(us({"关键字", "游戏", "关键字"})),
         us({"关键字", "游戏"}),
         Result::Ok,
         {}},
        {"header with text after it",
         {},
         F::gbk("[墨枫哨兵1.00]附加 text") + E + "k" + E,
         us({"k"}),
         Result::Ok,
         {}},
        {"prefix and closing bracket",
         {},
         F::gbk("[墨枫哨兵]") + E + "k" + E,
         us({"k"}),
         Result::Ok,
         {}},
        {"prefix alone", us({"z"}), F::gbk("[墨枫哨兵") + E + "k" + E, us({"z"}),
         Result::NotRecognised, u(kNotRecognised)},
        {"no opening bracket", us({"z"}), F::gbk("墨枫哨兵1.00]") + E + "k" + E, us({"z"}),
         Result::NotRecognised, u(kNotRecognised)},
        {"another title",
         {},
         F::gbk("[墨枫哨1.00]") + E + "k" + E,
         {},
         Result::NotRecognised,
         u(kNotRecognised)},
        {"empty first line", {}, E + H + E + "k" + E, {}, Result::NotRecognised, u(kNotRecognised)},
        {"header in UTF-8",
         {},
         QByteArray("[墨枫哨兵1.00]\r\nk\r\n"),
         {},
         Result::NotRecognised,
         u(kNotRecognised)},
        {"version 2.00", us({"z"}), F::gbk("[墨枫哨兵2.00]") + E + "k" + E, us({"z"}),
         Result::NewerVersion, u("文件需要更高版本的 墨枫哨兵2.00 才能打开")},
        {"version 1", {}, F::gbk("[墨枫哨兵1]") + E + "k" + E, us({"k"}), Result::Ok, {}},
        {"version 0.90", {}, F::gbk("[墨枫哨兵0.90]") + E + "k" + E, us({"k"}), Result::Ok, {}},
        {"version 1.01",
         {},
         F::gbk("[墨枫哨兵1.01]") + E + "k" + E,
         {},
         Result::NewerVersion,
         u("文件需要更高版本的 墨枫哨兵1.01 才能打开")},
        {"version with a blank",
         {},
         F::gbk("[墨枫哨兵 1.5]") + E + "k" + E,
         {},
         Result::NewerVersion,
         u("文件需要更高版本的 墨枫哨兵 1.5 才能打开")},
        {"version that is no number",
         {},
         F::gbk("[墨枫哨兵abcd]") + E + "k" + E,
         us({"k"}),
         Result::Ok,
         {}},
        {"zero-byte file", us({"z"}), QByteArray(""), us({"z"}), Result::CannotOpen,
         u(kCannotOpen)},
        {"header only", us({"z"}), H + E, us({"z"}), Result::Ok, {}},
        {"header without line end", us({"z"}), H, us({"z"}), Result::Ok, {}},
        {"LF-only file is one line", us({"z"}), H + "\na\nb\n", us({"z"}), Result::Ok, {}},
        {"LF-only file of a newer version",
         {},
         F::gbk("[墨枫哨兵2.00]") + "\na\n",
         {},
         Result::NewerVersion,
         u("文件需要更高版本的 墨枫哨兵2.00 才能打开")},
        {"lone CR line ends", {}, H + "\ra\rb\r\nc", us({"a", "b", "c"}), Result::Ok, {}},
        {"last line without end", {}, H + E + "a" + E + "b", us({"a", "b"}), Result::Ok, {}},
        {"CR CR skips the empty line", {}, H + E + "a\r\rb", us({"a", "b"}), Result::Ok, {}},
        {"lone LF kept in the keyword",
         {},
         H + E + "x\ny" + E + "\n" + E,
         {"x\ny", "\n"},
         Result::Ok,
         {}},
        // A double-byte lead at the end of a line shows as a replacement character; it never
        // vanishes into a shorter (and maybe repeated) keyword.
        {"cut double-byte character",
         {},
         H + E + "a\x81" + E + "a" + E + "\x81",
         {QStringLiteral("a\uFFFD"), "a", QStringLiteral("\uFFFD")},
         Result::Ok,
         {}},
    };
}

// Each test gets its own TestEnv, whose work folder holds the files, and a ListFile bound to
// scripted prompts, PosixFileSystem and IconvCodec936.
class ListFileRead : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("list.lst")) const {
        return env.work() + QLatin1Char('/') + name;
    }
    TestEnv env;
    ScriptedPrompts prompts;
    PosixFileSystem files;
    const IconvCodec936 codec;
    ListFile listFile{prompts, files, codec};
};

// An empty message means no prompt at all. Otherwise there must be exactly one OkOnly message with
// that text and the fixed caption. Callers clear prompts first, since ScriptedPrompts keeps what
// earlier reads asked.
void expectMessages(const ScriptedPrompts& prompts, const QString& message) {
    if (message.isEmpty()) {
        EXPECT_TRUE(prompts.asked().empty());
        return;
    }
    ASSERT_EQ(prompts.asked().size(), 1u);
    const ScriptedPrompts::Asked& asked = prompts.asked().front();
    EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::Message);
    EXPECT_EQ(QtText::toQ(asked.text), message);
    EXPECT_EQ(asked.style, Msg::OkOnly);
    EXPECT_EQ(QtText::toQ(asked.caption), u("墨枫哨兵"));
}

// Every row reuses the same path and overwrites the file. SCOPED_TRACE names the row that failed.
TEST_F(ListFileRead, EdgeCases) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        ASSERT_TRUE(F::write(path(), c.bytes));
        PlainKeywordList list(QtText::fromQ(c.before));
        EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list), c.result);
        EXPECT_EQ(list.entries(), QtText::fromQ(c.after));
        expectMessages(prompts, c.message);
        // The file is only read.
        EXPECT_EQ(F::read(path()), c.bytes);
    }
}

// A missing file, a folder with a list-like name and a file below a missing folder all give
// CannotOpen and its prompt, and they leave the entry z untouched.
TEST_F(ListFileRead, MissingFileOrFolderCannotBeOpened) {
    QDir().mkpath(path(QStringLiteral("folder.lst")));
    for (const QString& name : {QStringLiteral("missing.lst"), QStringLiteral("folder.lst"),
                                QStringLiteral("missing/list.lst")}) {
        SCOPED_TRACE(name.toStdString());
        prompts.clear();
        PlainKeywordList list(QtText::fromQ(us({"z"})));
        EXPECT_EQ(listFile.InputList(QtText::fromQ(path(name)), list), Result::CannotOpen);
        EXPECT_EQ(list.entries(), QtText::fromQ(us({"z"})));
        expectMessages(prompts, u(kCannotOpen));
    }
}

// Opening a named pipe that has no writer would block. The test passes only if InputList returns
// CannotOpen instead of waiting.
TEST_F(ListFileRead, PipeIsRefusedWithoutWaiting) {
    const QString fifo = path(QStringLiteral("pipe.lst"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputList(QtText::fromQ(fifo), list), Result::CannotOpen);
    expectMessages(prompts, u(kCannotOpen));
}

// The second read adds nothing, because every line now matches an entry, and the order stays c, a,
// b.
TEST_F(ListFileRead, SameFileTwiceAddsOnce) {
    ASSERT_TRUE(F::write(path(), F::file(us({"a", "b"}))));
    PlainKeywordList list(QtText::fromQ(us({"c"})));
    EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list), Result::Ok);
    EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list), Result::Ok);
    EXPECT_EQ(list.entries(), QtText::fromQ(us({"c", "a", "b"})));
    EXPECT_TRUE(prompts.asked().empty());
}

// The list holds at most 32,767 keywords (its index is a 16-bit signed number). A file with
// more fills it and says so, and the rest of the file is not even read.
TEST_F(ListFileRead, ListFillsUpAtItsIndexLimit) {
    // Makes count distinct keywords numbered from 'from', so two ranges overlap exactly where
    // their numbers do.
    const auto numbered = [](int from, int count) {
        QStringList lines;
        for (int i = from; i < from + count; ++i)
            lines.append(QStringLiteral("关键字%1").arg(i));
        return lines;
    };
    const QString tooMany =
        u("关键字列表最多只能容纳 32767 个关键字，文件中其余的关键字没有读入。");
    // 'merging into a list' has room for only 7 of its 100 new keywords after 32760. 'a full list
    // reads its own lines' stays Ok because every line is already there.
    const struct {
        const char* name;
        int before;
        QStringList lines;
        Result result;
        int count;
    } cases[] = {
        // Repeats and empty lines take no room.
        {"exactly full", 0, numbered(0, 32767) + numbered(0, 5) + QStringList{QString()},
         Result::Ok, 32767},
        {"one more", 0, numbered(0, 32768), Result::TooMany, 32767},
        {"merging into a list", 32760, numbered(50000, 100), Result::TooMany, 32767},
        {"a full list takes nothing new", 32767, numbered(40000, 1), Result::TooMany, 32767},
        {"a full list reads its own lines", 32767, numbered(0, 10), Result::Ok, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        PlainKeywordList list(QtText::fromQ(numbered(0, c.before)));
        ASSERT_TRUE(F::write(path(), F::file(c.lines)));
        EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list), c.result);
        EXPECT_EQ(list.count(), c.count);
        // The first keywords are the ones kept, in the file's order.
        if (c.before == 0) {
            EXPECT_EQ(list.entries(), QtText::fromQ(c.lines.mid(0, c.count)));
        }
        // TooMany comes with one OkOnly and Exclamation message; every other outcome here shows
        // nothing.
        if (c.result == Result::TooMany) {
            ASSERT_EQ(prompts.asked().size(), 1u);
            EXPECT_EQ(QtText::toQ(prompts.asked().front().text), tooMany);
            EXPECT_EQ(prompts.asked().front().style, Msg::OkOnly | Msg::Exclamation);
            EXPECT_EQ(QtText::toQ(prompts.asked().front().caption), u("墨枫哨兵"));
        } else {
            EXPECT_TRUE(prompts.asked().empty());
        }
    }

    // A huge file is left unread past the point where the list filled up.
    QByteArray huge = F::file(numbered(0, 200000));
    // The limit is reached after 32767 of the 200000 lines, so a position below half the size
    // shows that reading stopped there.
    MemorySource device(huge.toStdString());
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::TooMany);
    EXPECT_EQ(list.count(), 32767);
    EXPECT_LT(device.position(), static_cast<std::size_t>(huge.size()) / 2);
}

// A first line that never ends (a large file of another kind) is refused from its start.
TEST_F(ListFileRead, HugeForeignFileIsRefusedFromItsStart) {
    // Eight MiB with no line end means the header line never ends. NotRecognised must still come
    // before 1 MiB has been consumed.
    QByteArray bytes(8 * 1024 * 1024, '\0');
    MemorySource device(bytes.toStdString());
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::NotRecognised);
    EXPECT_LT(device.position(), 1024u * 1024u);
    expectMessages(prompts, u(kNotRecognised));
}

TEST_F(ListFileRead, ReadErrorKeepsWhatWasAdded) {
    // End::Fails makes the source fail where its data runs out, here inside the unfinished last
    // line. The complete lines a and b stay added, the repeated a is skipped and the partial line
    // is dropped.
    MemorySource device((F::file(us({"a", "b", "a"})) + "unfinished").toStdString(),
                        MemorySource::End::Fails);
    PlainKeywordList list(QtText::fromQ(us({"z"})));
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::CannotOpen);
    EXPECT_EQ(list.entries(), QtText::fromQ(us({"z", "a", "b"})));
    expectMessages(prompts, u(kCannotOpen));
}

TEST_F(ListFileRead, ReadErrorInTheHeader) {
    // The source fails before the header line ends, and that counts as CannotOpen, not
    // NotRecognised.
    MemorySource device("[\xc4\xab", MemorySource::End::Fails);
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputListFrom(device, list), Result::CannotOpen);
    expectMessages(prompts, u(kCannotOpen));
}

// GetListVersion returns the text after the prefix, up to the bracket or the line's end. It
// returns it even for versions InputList refuses, and it returns empty for foreign text. ok turns
// false only for a zero-byte or missing file, and no prompt is shown.
TEST_F(ListFileRead, GetListVersion) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* version;
        bool ok;
    } cases[] = {
        {"list file", F::file(us({"a"})), "1.00", true},
        {"text after the header", F::gbk("[墨枫哨兵1.00]xyz\r\n"), "1.00", true},
        {"short version", F::gbk("[墨枫哨兵1"), "1", true},
        {"prefix alone", F::gbk("[墨枫哨兵\r\n"), "", true},
        {"foreign text", QByteArray("hello\r\n"), "", true},
        {"LF only", F::header() + "\na\n", "1.00", true},
        {"newer", F::gbk("[墨枫哨兵2.00]"), "2.00", true},
        {"zero bytes", QByteArray(""), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(F::write(path(), c.bytes));
        // Starting at the opposite of the expected value proves that GetListVersion set ok.
        bool ok = !c.ok;
        EXPECT_EQ(QtText::toQ(listFile.GetListVersion(QtText::fromQ(path()), &ok)), u(c.version));
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = true;
    EXPECT_EQ(listFile.GetListVersion(QtText::fromQ(path(QStringLiteral("missing.lst"))), &ok),
              u"");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompts.asked().empty());
}

// A regular file counts even when it is empty or reached through a link; a folder, a dangling link
// and missing paths do not.
TEST_F(ListFileRead, FileExists) {
    ASSERT_TRUE(F::write(path(QStringLiteral("empty.lst")), QByteArray("")));
    ASSERT_TRUE(F::write(path(QStringLiteral("list.lst")), F::file({})));
    QDir().mkpath(path(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("list.lst")), path(QStringLiteral("link.lst"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.lst")), path(QStringLiteral("dead.lst"))));
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"list.lst", true}, {"empty.lst", true}, {"link.lst", true},          {"missing", false},
        {"folder", false},  {"dead.lst", false}, {"missing/list.lst", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listFile.FileExists(QtText::fromQ(path(u(c.name)))), c.exists);
    }
}

} // namespace
