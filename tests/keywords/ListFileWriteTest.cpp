/*
 * Checks how ListFile writes a keyword list and how it moves a stored list aside. ListBytes gives
 * the exact bytes, and OutputList puts them on disk by writing a temporary file through
 * PosixFileSteps and then committing it over the old file. FailingSteps, handed to a
 * PosixFileSystem, makes one of those steps fail. The tests then show that a failed save leaves
 * the old bytes, the mode and the folder as they were, with one Critical prompt. KeepAside moves
 * the store to a .bak name beside it, and with Links::Refuse links at those names are handled as
 * links, never followed.
 */
#include "keywords/ListFile.h"

#include "ListFixtures.h"
#include "TmpfsMount.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/MemorySource.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtText.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using F = ListFixtures;

// Short names for the tables.
constexpr auto& u = ListFixtures::text;
constexpr auto& us = ListFixtures::texts;

// Only the nine owner, group and other bits are kept. QFileInfo also reports permissions for the
// user running the test, and the comparisons leave those out.
const QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
QFileDevice::Permissions mode(const QString& path) {
    return QFileInfo(path).permissions() & kModeBits;
}
const QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Steps that fail where the test says: on writing (a full disk), or after the temporary file
// is written but before it takes the old file's place. What the folder held at that moment
// is kept for the test.
class FailingSteps : public PosixFileSteps {
public:
    // Nowhere passes every step through, while Write and Commit pick the step that fails.
    enum class Where { Nowhere, Write, Commit };
    explicit FailingSteps(Where where, QString folder = {})
        : m_where(where), m_folder(std::move(folder)) {}

    // Writes half the bytes and reports failure, leaving a partly written temporary file as a full
    // disk would.
    bool write(int fd, const std::string& bytes) override {
        if (m_where == Where::Write) {
            PosixFileSteps::write(fd, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return PosixFileSteps::write(fd, bytes);
    }
    // Records the folder's files and the temporary file's bytes, then fails without replacing the
    // target. The test can then check the old file while the new bytes were complete.
    bool commit(int fd, const std::string& temporary, const std::string& target) override {
        if (m_where != Where::Commit)
            return PosixFileSteps::commit(fd, temporary, target);
        for (const QString& name : F::names(m_folder))
            during.append({name, F::read(m_folder + QLatin1Char('/') + name)});
        // The temporary file may have no name yet; read it through its handle.
        written = F::read(QStringLiteral("/proc/self/fd/%1").arg(fd));
        return false;
    }

    QList<QPair<QString, QByteArray>> during; // name and bytes of each file in the folder
    QByteArray written;                       // the temporary file's bytes

private:
    Where m_where;
    QString m_folder;
};

// Same setup as the read tests, with KeyList.dat as the default name.
class ListFileWrite : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("KeyList.dat")) const {
        return env.work() + QLatin1Char('/') + name;
    }
    // Every failed save shows exactly this one message box, so callers clear prompts between
    // attempts.
    void expectFailureMessage() const {
        ASSERT_EQ(prompts.asked().size(), 1u);
        const ScriptedPrompts::Asked& asked = prompts.asked().front();
        EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::Message);
        EXPECT_EQ(QtText::toQ(asked.text), u("导出列表失败！无法创建文件。"));
        EXPECT_EQ(asked.style, Msg::OkOnly | Msg::Critical);
        EXPECT_EQ(QtText::toQ(asked.caption), u("墨枫哨兵"));
    }

    TestEnv env;
    ScriptedPrompts prompts;
    PosixFileSystem files;
    const IconvCodec936 codec;
    ListFile listFile{prompts, files, codec};
};

// Each row's ListBytes is compared as hex with the table and then saved to the same path, so each
// save also replaces the previous row's file. Entries are written as they are, each followed by CR
// LF: repeats and blanks stay, and an LF inside an entry is not turned into a line end.
TEST_F(ListFileWrite, BytesOfTheFile) {
    const struct {
        const char* name;
        QStringList entries;
        QByteArray hex;
    } cases[] = {
        // The header alone: 14 bytes and CR LF.
        {"empty list", {}, "5bc4abb7e3c9dab1f8312e30305d0d0a"},
        {"ascii",
         {"a", "bc"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "610d0a"
         "62630d0a"},
        {"blanks and repeats kept",
         {" a ", "a", "a"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "2061200d0a"
         "610d0a"
         "610d0a"},
        {"chinese", us({"墨枫"}),
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "c4abb7e30d0a"},
        {"LF inside an entry",
         {"x\ny"},
         "5bc4abb7e3c9dab1f8312e30305d0d0a"
         "780a790d0a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainKeywordList list(QtText::fromQ(c.entries));
        EXPECT_EQ(QByteArray::fromStdString(listFile.ListBytes(list)).toHex(), c.hex);
        ASSERT_TRUE(listFile.OutputList(QtText::fromQ(path()), list));
        EXPECT_EQ(F::read(path()).toHex(), c.hex);
    }
    EXPECT_EQ(F::read(path()).size() > 0, true);
    EXPECT_TRUE(prompts.asked().empty());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(F::names(env.work()), QStringList{QStringLiteral("KeyList.dat")});
}

TEST_F(ListFileWrite, EmptyListIsTheSixteenHeaderBytes) {
    ASSERT_TRUE(listFile.OutputList(QtText::fromQ(path()), PlainKeywordList()));
    EXPECT_EQ(F::read(path()), F::header() + "\r\n");
    EXPECT_EQ(F::read(path()).size(), 16);
}

// Writing keeps the repeats, but reading drops them, so the seven entries come back as five. The
// x\ny entry survives because a lone LF does not end a line.
TEST_F(ListFileWrite, RoundTrip) {
    const QStringList entries = us({"a", "关键字", " b ", "a", "x\ny", "A", "关键字"});
    ASSERT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(entries))));
    PlainKeywordList back;
    EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), back), ListFile::ReadResult::Ok);
    EXPECT_EQ(back.entries(), QtText::fromQ(us({"a", "关键字", " b ", "x\ny", "A"})));
    EXPECT_TRUE(prompts.asked().empty());
}

// The new file is shorter than the old one, and comparing whole contents shows that nothing of the
// old tail remains.
TEST_F(ListFileWrite, ReplacesTheWholeOldFile) {
    ASSERT_TRUE(F::write(path(), F::file(us({"old1", "old2", "old3", "a very long old line"}))));
    ASSERT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_EQ(F::read(path()), F::file(us({"new"})));
}

// Saving succeeds over a file that even its owner cannot write.
TEST_F(ListFileWrite, OverAReadOnlyFile) {
    ASSERT_TRUE(F::write(path(), F::file(us({"old"}))));
    ASSERT_TRUE(QFile::setPermissions(path(), kReadOnly));
    EXPECT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_EQ(F::read(path()), F::file(us({"new"})));
    EXPECT_TRUE(prompts.asked().empty());
    // No longer read-only, otherwise as before.
    EXPECT_EQ(mode(path()), kReadOnly | QFileDevice::WriteOwner);
}

// A mode other than read-only, here owner read and write only, is carried to the new file
// unchanged.
TEST_F(ListFileWrite, KeepsThePermissionsOfTheOldFile) {
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(F::write(path(), F::file(us({"old"}))));
    ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly));
    EXPECT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_EQ(mode(path()), ownerOnly);
}

// Without Links::Refuse the save goes through the link: the link stays and its target gets the new
// bytes.
TEST_F(ListFileWrite, ThroughASymbolicLink) {
    const QString target = path(QStringLiteral("real.lst"));
    ASSERT_TRUE(F::write(target, F::file(us({"old"}))));
    ASSERT_TRUE(QFile::link(target, path()));
    EXPECT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(F::read(target), F::file(us({"new"})));
}

// Places where no file can be put, for root too: a folder at the file's path, a path below a
// regular file, a folder that does not exist.
TEST_F(ListFileWrite, WhereNoFileCanBeMade) {
    QDir().mkpath(path(QStringLiteral("folder.lst")));
    // The file inside folder.lst shows that a failed save neither removed nor emptied the folder.
    ASSERT_TRUE(F::write(path(QStringLiteral("folder.lst/inside")), "kept"));
    ASSERT_TRUE(F::write(path(QStringLiteral("plain")), "plain"));
    for (const QString& name : {QStringLiteral("folder.lst"), QStringLiteral("plain/KeyList.dat"),
                                QStringLiteral("missing/KeyList.dat")}) {
        SCOPED_TRACE(name.toStdString());
        prompts.clear();
        EXPECT_FALSE(listFile.OutputList(QtText::fromQ(path(name)),
                                         PlainKeywordList(QtText::fromQ(us({"new"})))));
        expectFailureMessage();
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.lst"))).isDir());
    EXPECT_EQ(F::read(path(QStringLiteral("folder.lst/inside"))), "kept");
    EXPECT_EQ(F::read(path(QStringLiteral("plain"))), "plain");
    // No temporary file is left behind by any of the failures.
    EXPECT_EQ(F::names(env.work()), (QStringList{"folder.lst", "plain"}));
}

// Needs a tmpfs that can be remounted read-only, and skips where mounting is not allowed. After
// the failed save the read-only old file keeps its bytes and its mode.
TEST_F(ListFileWrite, ReadOnlyFileSystemLeavesTheOldFile) {
    const QString folder = path(QStringLiteral("ro"));
    TmpfsMount mount(folder, 256);
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error().toStdString();
    const QString file = folder + QStringLiteral("/KeyList.dat");
    const QByteArray old = F::file(us({"old", "关键字"}));
    ASSERT_TRUE(F::write(file, old));
    ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));
    ASSERT_TRUE(mount.remountReadOnly());
    EXPECT_FALSE(
        listFile.OutputList(QtText::fromQ(file), PlainKeywordList(QtText::fromQ(us({"new"})))));
    expectFailureMessage();
    EXPECT_EQ(F::read(file), old);
    EXPECT_EQ(mode(file), kReadOnly);
}

// readOnlyOld makes the old file read-only before the failing save, to show that this mode also
// stays unchanged.
struct FaultCase {
    const char* name;
    FailingSteps::Where where;
    bool readOnlyOld;
};

TEST_F(ListFileWrite, InjectedFaultsLeaveTheOldFileByteForByte) {
    const FaultCase cases[] = {
        {"write fails", FailingSteps::Where::Write, false},
        {"fails before taking the old file's place", FailingSteps::Where::Commit, false},
        {"read-only old file, fails before taking its place", FailingSteps::Where::Commit, true},
    };
    const QByteArray old = F::file(us({"old", "关键字", " kept "}));
    const PlainKeywordList list(QtText::fromQ(us({"new", "list"})));
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Gives owner write back before overwriting, since the previous row may have left the file
        // read-only. On the first row the file may not exist, so the result is not checked.
        QFile::setPermissions(path(), kReadOnly | QFileDevice::WriteOwner);
        ASSERT_TRUE(F::write(path(), old));
        const QFileDevice::Permissions before =
            c.readOnlyOld ? kReadOnly : (kReadOnly | QFileDevice::WriteOwner);
        ASSERT_TRUE(QFile::setPermissions(path(), before));

        // FailingSteps records env.work(), the folder holding KeyList.dat. A separate ListFile
        // uses these steps, while the fixture's listFile still supplies the expected bytes.
        FailingSteps steps(c.where, env.work());
        PosixFileSystem failingFiles(steps);
        ListFile failing(prompts, failingFiles, codec);
        EXPECT_FALSE(failing.OutputList(QtText::fromQ(path()), list));
        expectFailureMessage();
        EXPECT_EQ(F::read(path()), old);
        EXPECT_EQ(mode(path()), before);
        EXPECT_EQ(F::names(env.work()), QStringList{QStringLiteral("KeyList.dat")});

        if (c.where == FailingSteps::Where::Commit) {
            // At that moment the new content was complete in a temporary file, and the old
            // file was still whole.
            EXPECT_EQ(steps.written, QByteArray::fromStdString(listFile.ListBytes(list)));
            // The test expects the store listed first; any further file is the temporary one and
            // must already hold the full new bytes.
            ASSERT_FALSE(steps.during.isEmpty());
            EXPECT_EQ(steps.during.first().first, QStringLiteral("KeyList.dat"));
            EXPECT_EQ(steps.during.first().second, old);
            for (const auto& [name, bytes] : steps.during.mid(1))
                EXPECT_EQ(bytes, QByteArray::fromStdString(listFile.ListBytes(list)))
                    << name.toStdString();
        }
    }
}

// Uses a small tmpfs in three stages: first a list too big for it, then a small list on a filled
// disk, then the same list once room is freed. Each failure leaves only the old file, and the
// filler where it exists.
TEST_F(ListFileWrite, FullDiskLeavesTheOldFile) {
    const QString folder = path(QStringLiteral("small"));
    TmpfsMount mount(folder, 64);
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error().toStdString();
    const QString file = folder + QStringLiteral("/KeyList.dat");
    const QByteArray old = F::file(us({"old", "关键字"}));
    ASSERT_TRUE(F::write(file, old));

    // A list larger than the whole file system.
    QStringList big;
    for (int i = 0; i < 10000; ++i)
        big.append(QStringLiteral("关键字%1").arg(i));
    EXPECT_FALSE(listFile.OutputList(QtText::fromQ(file), PlainKeywordList(QtText::fromQ(big))));
    expectFailureMessage();
    EXPECT_EQ(F::read(file), old);
    EXPECT_EQ(F::names(folder), QStringList{QStringLiteral("KeyList.dat")});

    // A full file system and a small list.
    prompts.clear();
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until one is cut short or cannot be flushed, which fills the file
    // system.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    EXPECT_FALSE(
        listFile.OutputList(QtText::fromQ(file), PlainKeywordList(QtText::fromQ(us({"new"})))));
    expectFailureMessage();
    EXPECT_EQ(F::read(file), old);
    EXPECT_EQ(F::names(folder), (QStringList{"KeyList.dat", "filler"}));

    // With room again, the save goes through.
    prompts.clear();
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
    EXPECT_TRUE(
        listFile.OutputList(QtText::fromQ(file), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_EQ(F::read(file), F::file(us({"new"})));
    EXPECT_TRUE(prompts.asked().empty());
}

// Reuses the write fixture, whose store is KeyList.dat; KeepAside's copy goes to KeyList.dat.bak.
class KeepAside : public ListFileWrite {};

// The store's bytes, even a newer header and bytes no reader accepts, reach the copy unchanged.
// The copy replaces the older one, the store name is left free, and no prompt is shown.
TEST_F(KeepAside, MovesTheBytesBeside) {
    const QByteArray unread = QByteArray("[墨枫哨兵9.99]\r\n\x81\xff stays\r\n");
    ASSERT_TRUE(F::write(path(), unread));
    ASSERT_TRUE(F::write(path(QStringLiteral("KeyList.dat.bak")), "an older copy"));
    EXPECT_TRUE(listFile.KeepAside(QtText::fromQ(path())));
    EXPECT_EQ(F::read(path(QStringLiteral("KeyList.dat.bak"))), unread);
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(prompts.asked().empty());

    // The next save then writes the store anew and leaves the copy.
    ASSERT_TRUE(
        listFile.OutputList(QtText::fromQ(path()), PlainKeywordList(QtText::fromQ(us({"new"})))));
    EXPECT_EQ(F::read(path(QStringLiteral("KeyList.dat.bak"))), unread);
    EXPECT_EQ(F::names(env.work()), (QStringList{"KeyList.dat", "KeyList.dat.bak"}));
}

TEST_F(KeepAside, KeepsTheOwnerOnlyMode) {
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(F::write(path(), "secret"));
    ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly));
    EXPECT_TRUE(listFile.KeepAside(QtText::fromQ(path())));
    EXPECT_EQ(mode(path(QStringLiteral("KeyList.dat.bak"))), ownerOnly);
}

// With no store, or with a folder at the store's name, KeepAside returns false and creates
// nothing.
TEST_F(KeepAside, NothingToKeep) {
    EXPECT_FALSE(listFile.KeepAside(QtText::fromQ(path())));
    QDir().mkpath(path(QStringLiteral("folder")));
    EXPECT_FALSE(listFile.KeepAside(QtText::fromQ(path(QStringLiteral("folder")))));
    EXPECT_EQ(F::names(env.work()), QStringList{QStringLiteral("folder")});
}

// The store is write-only and every write through FailingSteps fails, yet KeepAside succeeds and
// the copy keeps the write-only mode. The copy is therefore not made by reading the store and
// writing its bytes. Read access is granted afterwards only so the test can compare the bytes.
TEST_F(KeepAside, NeedsNoRoomAndNoReadAccess) {
    const QByteArray unread = "unreadable store";
    ASSERT_TRUE(F::write(path(), unread));
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    FailingSteps steps(FailingSteps::Where::Write);
    PosixFileSystem failingFiles(steps);
    ListFile failing(prompts, failingFiles, codec);
    EXPECT_TRUE(failing.KeepAside(QtText::fromQ(path())));
    EXPECT_EQ(mode(path(QStringLiteral("KeyList.dat.bak"))), QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("KeyList.dat.bak")), kReadOnly));
    EXPECT_EQ(F::read(path(QStringLiteral("KeyList.dat.bak"))), unread);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// Whoever may write the program's folder may plant links there; the program's own store and
// its copy are never read or written through one, whoever runs the program.
class StoreLinks : public ListFileWrite {
protected:
    QString victim() const { return path(QStringLiteral("victim")); }
    QString bak() const { return path(QStringLiteral("KeyList.dat.bak")); }
    // Each test starts with an owner-only file whose bytes and mode expectVictimUntouched checks
    // afterwards.
    void SetUp() override {
        ASSERT_TRUE(F::write(victim(), "root:secret\n"));
        ASSERT_TRUE(
            QFile::setPermissions(victim(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    void expectVictimUntouched() const {
        EXPECT_EQ(F::read(victim()), "root:secret\n");
        EXPECT_EQ(mode(victim()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// With Links::Refuse, a link at the store's name is replaced by a regular file whether it points
// at a file, a missing path or a folder. Nothing is created or written at any target.
TEST_F(StoreLinks, SaveReplacesALinkNotItsTarget) {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    for (const QString& target :
         {victim(), path(QStringLiteral("missing")), path(QStringLiteral("folder"))}) {
        SCOPED_TRACE(target.toStdString());
        // Removes the previous round's file or link so the next link can be made at that name.
        QFile::remove(path());
        ASSERT_TRUE(QFile::link(target, path()));
        EXPECT_TRUE(listFile.OutputList(QtText::fromQ(path()),
                                        PlainKeywordList(QtText::fromQ(us({"new"}))),
                                        ListFile::Links::Refuse));
        EXPECT_FALSE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(F::read(path()), F::file(us({"new"})));
        expectVictimUntouched();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
        EXPECT_TRUE(QDir(path(QStringLiteral("folder"))).isEmpty());
    }
}

// With Links::Refuse, a link at the store's name is not followed: the read gives CannotOpen, its
// prompt and no entries.
TEST_F(StoreLinks, ALinkIsAnUnreadableStore) {
    ASSERT_TRUE(F::write(path(QStringLiteral("list.lst")), F::file(us({"planted"}))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("list.lst")), path()));
    PlainKeywordList list;
    EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list, ListFile::Links::Refuse),
              ListFile::ReadResult::CannotOpen);
    EXPECT_TRUE(list.entries().empty());
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(QtText::toQ(prompts.asked().front().text), u("无法打开文件"));
    // A file the user names is read through its link as before.
    EXPECT_EQ(listFile.InputList(QtText::fromQ(path()), list), ListFile::ReadResult::Ok);
    EXPECT_EQ(list.entries(), QtText::fromQ(us({"planted"})));
}

TEST_F(StoreLinks, KeepAsideMovesLinksAndNeverWritesThroughThem) {
    // The store is a link to the victim and the copy's name a link to it as well.
    ASSERT_TRUE(QFile::link(victim(), path()));
    ASSERT_TRUE(QFile::link(victim(), bak()));
    // KeepAside moves the store link itself onto the copy's name, replacing the link already
    // there, without writing through either one.
    EXPECT_TRUE(listFile.KeepAside(QtText::fromQ(path())));
    EXPECT_TRUE(QFileInfo(bak()).isSymLink());
    // The store name is left free: it is neither a link nor a file.
    EXPECT_FALSE(QFileInfo(path()).isSymLink() || QFileInfo::exists(path()));
    expectVictimUntouched();

    // A planted copy link is replaced by the store that is kept aside.
    ASSERT_TRUE(QFile::remove(bak()));
    // Here the store is a regular file, so the planted link must give way to a regular copy
    // holding the store's bytes.
    ASSERT_TRUE(QFile::link(victim(), bak()));
    ASSERT_TRUE(F::write(path(), "unread store"));
    EXPECT_TRUE(listFile.KeepAside(QtText::fromQ(path())));
    EXPECT_FALSE(QFileInfo(bak()).isSymLink());
    EXPECT_EQ(F::read(bak()), "unread store");
    expectVictimUntouched();
}

} // namespace
