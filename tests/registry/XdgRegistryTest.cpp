/*
 * Exercises the registry kept in XDG files on Linux, mostly through CReg over it (XdgCReg),
 * sometimes through the raw A functions of XdgRegistry. The checks cover where the files lie and
 * their modes, exact round trips across processes via the registry tool, case-blind names, error
 * codes, how Run-key values become autostart desktop entries, refusal when folders or files cannot
 * be written, damaged files, concurrent writers and environment expansion. Each test makes its
 * TestEnv before any registry object. The helpers valueOf and valueNames open their own CReg over
 * any RegistryApi and turn failures into marker strings, so each check compares one value.
 */
#include "platform/xdg/XdgRegistry.h"

#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtCodec936.h"
#include "platform/qt/QtText.h"
#include "registry/CReg.h"
#include "registry/DesktopEntryReader.h"
#include "registry/RegistryFiles.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// The Run key path; in the tests, values under it in either root appear as desktop files in that
// root's autostart folder.
const std::u16string kRun = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// What CReg is made over: the registry in the XDG files, and the code page.
struct XdgRegistryAndCodec {
    XdgRegistry registry;
    const IconvCodec936 codec;
};

// CReg over the registry in the XDG files, as the program makes it. The registry and the
// codec come as a base, so that they are made before CReg takes them.
class XdgCReg : public XdgRegistryAndCodec, public CReg {
public:
    // Base classes are built in the order they are listed, so registry and codec already exist
    // when CReg receives references to them; listing CReg first would hand it objects not yet
    // built.
    XdgCReg() : CReg(registry, codec) {}
};

// Gives only the permission bits; if stat fails, st stays zeroed and the result is 0, which fails
// every mode check instead of reading garbage.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Every byte value 0 to 255 once, in order, so a binary round trip also covers NUL, backslash and
// the high bytes.
QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b;
}

// Reads one value through CReg; "" when it cannot.
QByteArray valueOf(RegistryApi& api, Reg::Handle root, std::u16string_view path,
                   std::u16string_view name, std::int32_t* typeOut = nullptr) {
    const IconvCodec936 codec;
    CReg reg(api, codec);
    Reg::Handle key = 0;
    // An unopened key gives "<no key>", while a missing value gives "<no value>", so a check can
    // tell which step failed; typeOut is left untouched in the first case.
    if (reg.OpenKey(root, path, key) != 0)
        return "<no key>";
    std::string value;
    // Starts at -1 and is copied to typeOut even when GetValue fails, so a caller sees -1 unless
    // GetValue set it.
    std::int32_t type = -1;
    const bool ok = reg.GetValue(key, name, value, type);
    reg.CloseKey(key);
    if (typeOut)
        *typeOut = type;
    // For the text types the bytes come back without their NUL; the tests compare against "second"
    // and "/bin/true" with no terminator.
    return ok ? QByteArray::fromStdString(value) : QByteArray("<no value>");
}

// Lists value names in the registry's own enumeration order, which the tests compare exactly, so
// the order matters as much as the contents.
QStringList valueNames(RegistryApi& api, Reg::Handle root, std::u16string_view path) {
    const IconvCodec936 codec;
    CReg reg(api, codec);
    Reg::Handle key = 0;
    QStringList names;
    if (reg.OpenKey(root, path, key) != 0)
        return {"<no key>"};
    std::u16string name;
    std::string value;
    std::int32_t type = 0;
    // Indexes from 0 until GetValueByIndex first returns false; a gap in indexes would end the
    // list early.
    for (int i = 0; reg.GetValueByIndex(key, i, name, value, type); ++i)
        names.append(QtText::toQ(name));
    reg.CloseKey(key);
    return names;
}

// A folder that no one may write, root included, with its files still in view: a
// read-only bind mount of itself for root, else a folder without write permission.
class ReadOnlyFolder {
public:
    // Creates the folder first so that both the mount and chmod have something to act on.
    explicit ReadOnlyFolder(const QString& path) : m_path(path) {
        QDir().mkpath(path);
        const QByteArray p = QFile::encodeName(path);
        // Root ignores permission bits, so for root a chmod alone would leave the folder writable.
        if (RegistryFiles::runningAsRoot()) {
            // On Linux a bind mount cannot be read-only when it is first made, hence the bind and
            // then a separate read-only remount; m_readOnly is true only if both succeed.
            m_mounted = ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0;
            m_readOnly = m_mounted && ::mount(nullptr, p.constData(), nullptr,
                                              MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        } else {
            // Removes every write bit; the entries stay listable and readable, which the tests
            // need to see the old file unchanged.
            m_readOnly = ::chmod(p.constData(), 0555) == 0;
        }
    }
    // Detaches the mount if one was made, then restores 0755 in either case, so the folder can be
    // written and removed after the test.
    ~ReadOnlyFolder() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        ::chmod(QFile::encodeName(m_path).constData(), 0755);
    }
    // Tests must assert this before relying on the folder being read-only, since either mount step
    // or chmod can fail.
    bool ready() const { return m_readOnly; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_readOnly = false;
};

// The user's files go under the config home and the machine's under the config directory; both
// have a registry file and an autostart folder.
TEST(XdgRegistry, FilesLieInTheXdgFoldersWithFittingModes) {
    TestEnv env;
    XdgCReg reg;
    EXPECT_EQ(reg.registry.files(Reg::HkeyCurrentUser).registryFile,
              env.configHome() + "/sentinel/registry/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(reg.registry.files(Reg::HkeyCurrentUser).autostartDir,
              env.configHome() + "/autostart");
    EXPECT_EQ(reg.registry.files(Reg::HkeyLocalMachine).registryFile,
              env.configDir() + "/sentinel/registry/HKEY_LOCAL_MACHINE.reg");
    EXPECT_EQ(reg.registry.files(Reg::HkeyLocalMachine).autostartDir,
              env.configDir() + "/autostart");

    // Writes one value in each root so that the registry files and their folders exist before
    // their modes are checked.
    for (Reg::Handle root : {Reg::HkeyCurrentUser, Reg::HkeyLocalMachine}) {
        Reg::Handle key = 0;
        ASSERT_TRUE(reg.CreatKey(root, u"Software\\T", key));
        ASSERT_TRUE(reg.SetValue(key, u"v", 1, u"x", 0));
        reg.CloseKey(key);
    }
    // The user's registry is private; the machine's is readable by every user.
    EXPECT_EQ(modeOf(reg.registry.files(Reg::HkeyCurrentUser).registryFile), 0600u);
    EXPECT_EQ(modeOf(env.configHome() + "/sentinel/registry"), 0700u);
    EXPECT_EQ(modeOf(reg.registry.files(Reg::HkeyLocalMachine).registryFile), 0644u);
    EXPECT_EQ(modeOf(env.configDir() + "/sentinel/registry"), 0755u);
    EXPECT_EQ(modeOf(env.configDir() + "/sentinel"), 0755u);
}

// A umask of 077 would strip every group and other bit from new files and folders, so the expected
// 0644 and 0755 show that the registry sets these modes itself.
TEST(XdgRegistry, AutostartEntriesAreReadableByEverySessionWhateverTheUmask) {
    TestEnv env;
    const mode_t old = ::umask(077);
    XdgCReg reg;
    Reg::Handle run = 0;
    const bool opened = reg.OpenKey(Reg::HkeyLocalMachine, kRun, run) == 0;
    // A text value and a DWORD in the machine's Run key: the first makes entry.desktop, and both
    // touch the machine's registry file checked below.
    const bool written =
        reg.SetValue(run, u"entry", 1, u"/bin/true", 0) && reg.SetValue(run, u"number", 4, 1, 0);
    reg.CloseKey(run);
    ::umask(old);
    // Asserts only after the umask is restored, because a failing ASSERT returns at once and would
    // leave the process at 077 for later tests.
    ASSERT_TRUE(opened && written);
    EXPECT_EQ(modeOf(env.configDir() + "/autostart"), 0755u);
    EXPECT_EQ(modeOf(env.configDir() + "/autostart/entry.desktop"), 0644u);
    EXPECT_EQ(modeOf(reg.registry.files(Reg::HkeyLocalMachine).registryFile), 0644u);
    EXPECT_EQ(modeOf(env.configDir() + "/sentinel/registry"), 0755u);
}

TEST(XdgRegistry, ValuesSurviveANewProcessWithTypesAndBytesExact) {
    TestEnv env;
    const QByteArray gbkName("\xc4\xab\xb7\xe3"); // 墨枫
    // Names with every character the file form escapes, and a double-byte character
    // whose second byte is "\" (0x5C), which must not split the key path.
    const QString trailKey = QtCodec936::decode(QByteArray("\x95\x5c", 2));
    // Checks the premise: this character encodes to 0x95 0x5C in code page 936, so the key path's
    // second byte really is a backslash.
    ASSERT_EQ(QtCodec936::encode(trailKey), QByteArray("\x95\x5c", 2));
    // The path holds brackets, a percent sign and quotes, then the trail-backslash character
    // followed by "x", so a path split at that byte would give different keys.
    const QString path = QStringLiteral("Software\\Odd [%] \"key\"\\") + trailKey + "x";
    const struct {
        QString name;
        quint32 type;
        QByteArray data;
    } values[] = {
        {"binary", 3, allBytes()},
        {"text", 1, QByteArray("abc\0", 4)},
        {QtCodec936::decode(gbkName), 1, gbkName + '\0'},
        {"no terminator", 1, "abc"},
        {"dword", 4, QByteArray("\x0c\0\0\0", 4)},
        {"unknown type", 0xdeadbeef, "\x01"},
        {"empty", 3, {}},
        {"= [x] \"%41\" \\", 7, QByteArray("a\0b\0\0", 5)},
        {"", 1, QByteArray("default\0", 8)},
    };
    {
        // Written in a scope of its own, so the reads below go through the separate tool process
        // and not through this object.
        XdgCReg reg;
        Reg::Handle key = 0;
        ASSERT_TRUE(reg.CreatKey(Reg::HkeyCurrentUser, QtText::fromQ(path), key));
        for (const auto& v : values)
            ASSERT_TRUE(reg.SetBinaryValue(key, QtText::fromQ(v.name), static_cast<qint32>(v.type),
                                           v.data.toStdString(),
                                           static_cast<qint32>(v.data.size())))
                << v.name.toStdString();
        reg.CloseKey(key);
    }
    for (const auto& v : values) {
        SCOPED_TRACE(v.name.toStdString());
        // Runs the registry tool's get command in a child process; its output is the value's type
        // as a signed number, a colon and the hex bytes.
        const RegistryFiles::Run run = RegistryFiles::tool({"get", "HKCU", path, v.name});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        QByteArray expected = v.data;
        // Text types (1 and 7) come back without one trailing NUL: "abc\0" is expected as 616263,
        // "abc" stays 616263, and "a\0b\0\0" is expected as 61006200.
        if (v.type == 1 || v.type == 7)
            expected.chop(expected.endsWith('\0') ? 1 : 0);
        // The type is printed signed, so 0xdeadbeef is expected as -559038737.
        EXPECT_EQ(run.output, QString::number(static_cast<qint32>(v.type)) + ':' +
                                  QString::fromLatin1(expected.toHex()));
    }
    // A value written by another process is read here.
    const RegistryFiles::Run set =
        RegistryFiles::tool({"set", "HKLM", "Software\\FromChild", "v", "3", "00ff10"});
    // The child stored binary 00 ff 10 under the machine root; a new XdgRegistry in this process
    // must see those three bytes, NUL included.
    ASSERT_EQ(set.exitCode, 0);
    XdgRegistry fresh;
    EXPECT_EQ(valueOf(fresh, Reg::HkeyLocalMachine, u"Software\\FromChild", u"v"),
              QByteArray("\x00\xff\x10", 3));
}

// Names match without regard to case but keep the spelling first written, and values enumerate in
// the order they were first written, not sorted.
TEST(XdgRegistry, NamesIgnoreCaseKeepTheirSpellingAndEnumerateInAStableOrder) {
    TestEnv env;
    {
        XdgCReg reg;
        Reg::Handle key = 0;
        ASSERT_TRUE(reg.CreatKey(Reg::HkeyCurrentUser, u"Software\\MyApp", key));
        // Written as Charlie, alpha, Bravo; the expected list keeps this order.
        for (const char* name : {"Charlie", "alpha", "Bravo"})
            ASSERT_TRUE(reg.SetValue(key, QtText::fromQ(QString::fromLatin1(name)), 1,
                                     QtText::fromQ(QString::fromLatin1(name)), 0));
        // The same names in other case replace, in place.
        ASSERT_TRUE(reg.SetValue(key, u"ALPHA", 1, u"second", 0));
        // Full-width letters of code page 936 fold too.
        ASSERT_TRUE(reg.SetValue(key, u"ＡＢ", 1, u"wide", 0));
        reg.CloseKey(key);
        Reg::Handle sub = 0;
        // The third path differs only in case from the first, so it opens Zed again and only two
        // sub-keys exist.
        for (const char* k :
             {"Software\\MyApp\\Zed", "Software\\MyApp\\able", "SOFTWARE\\MYAPP\\ZED"}) {
            ASSERT_TRUE(
                reg.CreatKey(Reg::HkeyCurrentUser, QtText::fromQ(QString::fromLatin1(k)), sub));
            reg.CloseKey(sub);
        }
    }
    XdgCReg reg;
    // "alpha" keeps its spot and spelling although ALPHA rewrote it, and the full-width name comes
    // last as it was written last.
    EXPECT_EQ(valueNames(reg.registry, Reg::HkeyCurrentUser, u"software\\myapp"),
              QStringList({"Charlie", "alpha", "Bravo", QString::fromUtf8("ＡＢ")}));
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, u"SOFTWARE\\MYAPP", u"Alpha"), "second");
    // The lower-case full-width letters find the value stored under upper-case ＡＢ.
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, u"Software\\MyApp", u"ａｂ"), "wide");
    Reg::Handle key = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, u"SOFTWARE\\myAPP", key), 0);
    std::u16string name;
    ASSERT_TRUE(reg.GetSubkeyByIndex(key, 0, name));
    EXPECT_EQ(name, u"Zed");
    ASSERT_TRUE(reg.GetSubkeyByIndex(key, 1, name));
    EXPECT_EQ(name, u"able");
    // Index 2 is past the two sub-keys, so enumeration ends there.
    EXPECT_FALSE(reg.GetSubkeyByIndex(key, 2, name));
    reg.CloseKey(key);
}

TEST(XdgRegistry, HandlesPathsAndProtectedKeysFailInTheOrdinaryWay) {
    TestEnv env;
    XdgRegistry registry;
    Reg::Handle key = 0;
    EXPECT_EQ(registry.RegOpenKeyA(Reg::HkeyCurrentUser, "Software\\Missing", &key),
              Reg::ErrorFileNotFound);
    // A root value the registry does not accept fails as an invalid handle, not as a missing key.
    EXPECT_EQ(registry.RegOpenKeyA(0x80000000u, "Software", &key), Reg::ErrorInvalidHandle);
    EXPECT_EQ(registry.RegOpenKeyA(Reg::HkeyCurrentUser, "\\Software", &key),
              Reg::ErrorBadPathname);
    // An empty path component, here from two backslashes, is a bad path, as is a component of 256
    // characters.
    EXPECT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "a\\\\b", &key), Reg::ErrorBadPathname);
    EXPECT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, QByteArray(256, 'k').constData(), &key),
              Reg::ErrorBadPathname);

    // A single trailing backslash is accepted, and the key is found later as "gone", in other
    // case.
    ASSERT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "Software\\Gone\\", &key), 0);
    Reg::Handle parent = 0;
    ASSERT_EQ(registry.RegOpenKeyA(Reg::HkeyCurrentUser, "Software", &parent), 0);
    ASSERT_EQ(registry.RegDeleteKeyA(parent, "gone"), 0);
    // The handle of a deleted key fails from then on, and still closes once.
    const quint8 data = 1;
    // The handle outlives its key: writes give ErrorKeyDeleted, yet the first close still succeeds
    // and only the second is an invalid handle.
    EXPECT_EQ(registry.RegSetValueExA(key, "v", 3, &data, 1), Reg::ErrorKeyDeleted);
    EXPECT_EQ(registry.RegCloseKey(key), 0);
    EXPECT_EQ(registry.RegCloseKey(key), Reg::ErrorInvalidHandle);
    EXPECT_EQ(registry.RegSetValueExA(key, "v", 3, &data, 1), Reg::ErrorInvalidHandle);

    // Roots and the run keys stay; a key with sub-keys is not deleted by one call.
    EXPECT_EQ(registry.RegDeleteKeyA(Reg::HkeyCurrentUser, ""), Reg::ErrorAccessDenied);
    EXPECT_EQ(registry.RegDeleteKeyA(Reg::HkeyLocalMachine, IconvCodec936().encode(kRun).c_str()),
              Reg::ErrorAccessDenied);
    // An empty path on the Software handle names Software itself, which still has sub-keys, the
    // Run branch among them.
    EXPECT_EQ(registry.RegDeleteKeyA(parent, ""), Reg::ErrorAccessDenied);
    registry.RegCloseKey(parent);

    // The run keys exist before anything was written.
    Reg::Handle run = 0;
    EXPECT_EQ(
        registry.RegOpenKeyA(Reg::HkeyLocalMachine, IconvCodec936().encode(kRun).c_str(), &run), 0);
    registry.RegCloseKey(run);
}

// Deleting a tree whose branch holds a Run key must leave both the Run key and the desktop file
// its value made.
TEST(XdgRegistry, DeletingTheWholeSoftwareTreeSparesTheAutostartEntries) {
    TestEnv env;
    XdgCReg reg;
    Reg::Handle run = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, kRun, run), 0);
    ASSERT_TRUE(reg.SetValue(run, u"keep", 1, u"/bin/true", 0));
    reg.CloseKey(run);
    Reg::Handle other = 0;
    ASSERT_TRUE(reg.CreatKey(Reg::HkeyCurrentUser, u"Software\\Vendor\\App", other));
    reg.CloseKey(other);

    // The walk stops at the first sub-key that cannot go: the run key's branch.
    EXPECT_FALSE(reg.DeleteSubkeyTree(Reg::HkeyCurrentUser, u"Software"));
    Reg::Handle run2 = 0;
    EXPECT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, kRun, run2), 0);
    reg.CloseKey(run2);
    // A tree free of protected keys goes entirely: afterwards it no longer opens.
    EXPECT_TRUE(reg.DeleteSubkeyTree(Reg::HkeyCurrentUser, u"Software\\Vendor"));
    EXPECT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, u"Software\\Vendor", other),
              Reg::ErrorFileNotFound);
    EXPECT_TRUE(QFileInfo::exists(env.configHome() + "/autostart/keep.desktop"));
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, kRun, u"keep"), "/bin/true");
}

// The program lies under a path with a blank, so Exec must quote it; the same checks run for both
// roots.
TEST(XdgRegistry, RunValuesAreAutostartEntriesThatRunTheCommand) {
    TestEnv env;
    const QString program = RegistryFiles::makeProbe(env.work() + "/my app", "prog");
    const QString command = program + " /auto";
    XdgCReg reg;
    for (Reg::Handle root : {Reg::HkeyCurrentUser, Reg::HkeyLocalMachine}) {
        // Tags each failure with the root's value, as both roots run the same checks.
        SCOPED_TRACE(root);
        const QString folder = reg.registry.files(root).autostartDir;
        Reg::Handle run = 0;
        ASSERT_EQ(reg.OpenKey(root, kRun, run), 0);
        ASSERT_TRUE(reg.SetValue(run, u"My Entry", 1, QtText::fromQ(command), 0));
        const QString file = folder + "/My Entry.desktop";
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(modeOf(file), 0644u);

        // The entry is a desktop Application named after the value, enabled for GNOME autostart
        // and not hidden.
        const QMap<QString, QString> keys = DesktopEntryReader::mainGroup(file);
        EXPECT_EQ(keys.value("Type"), "Application");
        EXPECT_EQ(keys.value("Name"), "My Entry");
        EXPECT_EQ(keys.value("X-GNOME-Autostart-enabled"), "true");
        EXPECT_FALSE(keys.contains("Hidden"));
        // Splitting Exec as a launcher would gives back the program path whole and its argument.
        EXPECT_EQ(DesktopEntryReader::execArguments(keys.value("Exec")),
                  QStringList({program, "/auto"}));
        EXPECT_TRUE(keys.value("Exec").startsWith('"')) << "the path with a blank is quoted";

        // Reading gives back the bytes written, in any letter case of the name.
        qint32 type = 0;
        // The value reads back as the exact command bytes written and type 1, even under the name
        // in upper case.
        EXPECT_EQ(valueOf(reg.registry, root, kRun, u"MY ENTRY", &type), command.toUtf8());
        EXPECT_EQ(type, 1);
        EXPECT_EQ(valueNames(reg.registry, root, kRun), QStringList({"My Entry"}));

        // Rewriting in other case keeps the one file.
        ASSERT_TRUE(reg.SetValue(run, u"my entry", 1, QtText::fromQ(command + " again"), 0));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"My Entry.desktop"}));
        EXPECT_EQ(valueOf(reg.registry, root, kRun, u"My Entry"), (command + " again").toUtf8());

        // Deleting the value removes its file, and a second delete fails because nothing is left.
        ASSERT_TRUE(reg.DelValue(run, u"MY ENTRY"));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(reg.DelValue(run, u"My Entry"));
        reg.CloseKey(run);
    }
}

// The desktop launcher runs the entry for real, and the probe's recorded arguments show that
// "100%" and "$HOME" reach the program literally, neither expanded nor split.
TEST(XdgRegistry, TheDesktopsLauncherStartsTheEntryWithItsArguments) {
    TestEnv env;
    const QString dir = env.work() + "/folder with blanks";
    const QString program = RegistryFiles::makeProbe(dir, "prog");
    XdgCReg reg;
    Reg::Handle run = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, kRun, run), 0);
    ASSERT_TRUE(reg.SetValue(run, u"probe", 1, QtText::fromQ(program + " /auto 100% $HOME"), 0));
    reg.CloseKey(run);
    QString error;
    ASSERT_TRUE(RegistryFiles::launch(env.configHome() + "/autostart/probe.desktop", &error))
        << error.toStdString();
    EXPECT_EQ(RegistryFiles::waitForProbe(dir), QStringList({program, "/auto", "100%", "$HOME"}));
}

// Type 2 is expandable text: the variable is set only while the value is written and unset before
// the file is read, so Exec holds the path as expanded at write time.
TEST(XdgRegistry, ExpandableRunValuesStartTheExpandedCommand) {
    TestEnv env;
    const QString dir = env.work() + "/exp";
    const QString program = RegistryFiles::makeProbe(dir, "prog");
    qputenv("SENTINEL_TEST_PROBE_DIR", QFile::encodeName(dir));
    XdgCReg reg;
    Reg::Handle run = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, kRun, run), 0);
    ASSERT_TRUE(reg.SetValue(run, u"exp", 2, u"%SENTINEL_TEST_PROBE_DIR%/prog /auto", 0));
    reg.CloseKey(run);
    qunsetenv("SENTINEL_TEST_PROBE_DIR");
    const QMap<QString, QString> keys =
        DesktopEntryReader::mainGroup(env.configHome() + "/autostart/exp.desktop");
    EXPECT_EQ(DesktopEntryReader::execArguments(keys.value("Exec")),
              QStringList({program, "/auto"}));
    qint32 type = 0;
    // The stored value itself keeps the unexpanded text and type 2.
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, kRun, u"exp", &type),
              "%SENTINEL_TEST_PROBE_DIR%/prog /auto");
    EXPECT_EQ(type, 2);
}

TEST(XdgRegistry, OtherValuesOfTheRunKeyStayInTheRegistryFile) {
    TestEnv env;
    XdgCReg reg;
    const QString folder = env.configHome() + "/autostart";
    // Another program's entry reads as its command.
    ASSERT_TRUE(RegistryFiles::write(folder + "/other.desktop",
                                     "[Desktop Entry]\nType=Application\nName=O\n"
                                     "Exec=/usr/bin/other --flag\n"));
    Reg::Handle run = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyCurrentUser, kRun, run), 0);
    // A desktop file written by another program reads as a Run value named after the file, with
    // its Exec line as the value.
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, kRun, u"other"), "/usr/bin/other --flag");

    ASSERT_TRUE(reg.SetValue(run, u"entry", 1, u"/bin/true", 0));
    ASSERT_TRUE(QFileInfo::exists(folder + "/entry.desktop"));
    // The same name as a number: no longer something to start, so the file goes.
    ASSERT_TRUE(reg.SetValue(run, u"Entry", 4, 5, 0));
    EXPECT_FALSE(QFileInfo::exists(folder + "/entry.desktop"));
    qint32 type = 0;
    EXPECT_EQ(valueOf(reg.registry, Reg::HkeyCurrentUser, kRun, u"entry", &type),
              QByteArray("\5\0\0\0", 4));
    EXPECT_EQ(type, 4);
    // And back to text: a file again, and only one value of that name.
    ASSERT_TRUE(reg.SetValue(run, u"entry", 1, u"/bin/true", 0));
    EXPECT_TRUE(QFileInfo::exists(folder + "/entry.desktop"));
    // After turning back to text, the name appears once, in the registry's enumeration order next
    // to the foreign entry.
    EXPECT_EQ(valueNames(reg.registry, Reg::HkeyCurrentUser, kRun),
              QStringList({"entry", "other"}));
    // The default value is no program.
    ASSERT_TRUE(reg.SetDefaultValue(Reg::HkeyCurrentUser, kRun, u"not a program"));
    // Hidden files count too, so a default value that made a file such as ".desktop" would raise
    // the count above 2.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A text value whose name cannot be a file name would never start: refused.
    EXPECT_FALSE(reg.SetValue(run, u"a/b", 1, u"/bin/true", 0));
    EXPECT_FALSE(reg.SetValue(run, u"..", 1, u"/bin/true", 0));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    reg.CloseKey(run);
}

TEST(XdgRegistry, AnAutostartFolderThatCannotBeMadeRefusesTheChange) {
    const struct {
        const char* name;
        const char* folder;  // below the test's root
        const char* blocker; // a regular file there
    } cases[] = {
        {"a regular file where the folder belongs", "etc-xdg/autostart", "etc-xdg/autostart"},
        {"a folder below a regular file", "blocker/autostart", "blocker"},
    };
    // A fresh TestEnv for each case, so the first case's blocker cannot affect the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString folder = env.root() + '/' + c.folder;
        ASSERT_TRUE(RegistryFiles::write(env.root() + '/' + c.blocker, "not a folder"));
        // Built with explicit files, so the machine's autostart folder is the blocked path of the
        // case.
        XdgRegistry registry({env.configHome() + "/u.reg", env.configHome() + "/autostart"},
                             {env.configDir() + "/m.reg", folder, true});
        Reg::Handle run = 0;
        ASSERT_EQ(
            registry.RegOpenKeyA(Reg::HkeyLocalMachine, IconvCodec936().encode(kRun).c_str(), &run),
            0);
        // The terminating NUL is part of the 10 bytes written, as text values carry it.
        const QByteArray cmd("/bin/true\0", 10);
        // The refusal is ErrorAccessDenied, and neither the value nor its name in the machine's
        // registry file is left behind.
        EXPECT_EQ(registry.RegSetValueExA(run, "x", 1,
                                          reinterpret_cast<const quint8*>(cmd.constData()), 10),
                  Reg::ErrorAccessDenied);
        EXPECT_EQ(valueOf(registry, Reg::HkeyLocalMachine, kRun, u"x"), "<no value>");
        EXPECT_FALSE(RegistryFiles::read(env.configDir() + "/m.reg").contains("\"x\""));
        registry.RegCloseKey(run);
    }
}

TEST(XdgRegistry, AReadOnlyAutostartFolderRefusesWritesAndDeletes) {
    TestEnv env;
    XdgCReg reg;
    const QString folder = env.configDir() + "/autostart";
    Reg::Handle run = 0;
    ASSERT_EQ(reg.OpenKey(Reg::HkeyLocalMachine, kRun, run), 0);
    ASSERT_TRUE(reg.SetValue(run, u"present", 1, u"/bin/true", 0));
    const QByteArray before = RegistryFiles::read(folder + "/present.desktop");
    {
        // The read-only state lasts only to the end of this scope; the checks after it run with
        // the folder writable again.
        ReadOnlyFolder ro(folder);
        ASSERT_TRUE(ro.ready());
        EXPECT_FALSE(reg.SetValue(run, u"new", 1, u"/bin/true", 0));
        EXPECT_FALSE(reg.SetValue(run, u"present", 1, u"/bin/false", 0));
        EXPECT_FALSE(reg.DelValue(run, u"present"));
        // A number of the same name would have to remove the file first.
        EXPECT_FALSE(reg.SetValue(run, u"present", 4, 1, 0));
        EXPECT_EQ(valueOf(reg.registry, Reg::HkeyLocalMachine, kRun, u"present"), "/bin/true");
    }
    // Once the folder is writable again, the old file is byte for byte unchanged, no new file
    // exists and the registry holds only "present", so no refused change was half kept.
    EXPECT_EQ(RegistryFiles::read(folder + "/present.desktop"), before);
    EXPECT_FALSE(QFileInfo::exists(folder + "/new.desktop"));
    EXPECT_EQ(valueNames(reg.registry, Reg::HkeyLocalMachine, kRun), QStringList({"present"}));
    reg.CloseKey(run);
}

// A regular file in place of the registry folder makes every write fail as access denied.
TEST(XdgRegistry, ARegistryFileThatCannotBeWrittenGivesAccessDenied) {
    TestEnv env;
    // The registry folder's place is taken by a file.
    ASSERT_TRUE(RegistryFiles::write(env.configHome() + "/sentinel/registry", "file"));
    XdgRegistry registry;
    Reg::Handle key = 0;
    EXPECT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "Software\\X", &key),
              Reg::ErrorAccessDenied);
    EXPECT_EQ(registry.RegSetValueA(Reg::HkeyCurrentUser, "Software", 1, "x", 2),
              Reg::ErrorAccessDenied);
    // Reading still works.
    EXPECT_EQ(registry.RegOpenKeyA(Reg::HkeyCurrentUser, "SOFTWARE", &key), 0);
    registry.RegCloseKey(key);
}

// A file without the registry's first line is refused as corrupt and kept byte for byte; with that
// line present, bad lines are skipped one by one.
TEST(XdgRegistry, AFileThatIsNoRegistryIsNeverOverwritten) {
    TestEnv env;
    XdgRegistry registry;
    const QString file = registry.files(Reg::HkeyCurrentUser).registryFile;
    const QByteArray foreign("precious data, not a registry\n\xff\x00\x01", 33);
    ASSERT_TRUE(RegistryFiles::write(file, foreign));
    Reg::Handle key = 0;
    EXPECT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "Software\\X", &key),
              Reg::ErrorRegistryCorrupt);
    EXPECT_EQ(RegistryFiles::read(file), foreign);
    EXPECT_EQ(valueOf(registry, Reg::HkeyCurrentUser, u"Software\\X", u"x"), "<no key>");

    // Damaged lines inside a registry file are skipped; the rest reads.
    ASSERT_TRUE(RegistryFiles::write(file, "#sentinel-registry 1\n[A]\n\"ok\"=1:6100\n"
                                           "\"bad\"=1:6\n\"worse\n[B\\\\]\n\"lost\"=1:00\n"
                                           "[%zz]\n[A\\B]\n@=3:ff\n"));
    // "6100" is "a" and its NUL; the text reads back without the NUL.
    EXPECT_EQ(valueOf(registry, Reg::HkeyCurrentUser, u"A", u"ok"), "a");
    // An odd number of hex digits makes "bad" unreadable, while "ok" on the line before still
    // reads.
    EXPECT_EQ(valueOf(registry, Reg::HkeyCurrentUser, u"A", u"bad"), "<no value>");
    // The default value "@" of A\B reads despite the damaged headers just before it.
    EXPECT_EQ(valueOf(registry, Reg::HkeyCurrentUser, u"A\\B", u""), "\xff");
}

// Two tool processes each write 40 values to one key, one change at a time; all 80 must be there,
// so no write may drop the other process's values.
TEST(XdgRegistry, ConcurrentWritersLoseNothing) {
    TestEnv env;
    ChildProcess a;
    ChildProcess b;
    ASSERT_TRUE(a.start({REGISTRY_TOOL, "many", "HKCU", "Software\\Race", "a", "40"}));
    ASSERT_TRUE(b.start({REGISTRY_TOOL, "many", "HKCU", "Software\\Race", "b", "40"}));
    // Waits up to 120 seconds for each child.
    ASSERT_TRUE(a.waitFor(120000));
    ASSERT_TRUE(b.waitFor(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    XdgRegistry registry;
    const QStringList names = valueNames(registry, Reg::HkeyCurrentUser, u"Software\\Race");
    EXPECT_EQ(names.size(), 80);
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(names.contains("a" + QString::number(i)));
        EXPECT_TRUE(names.contains("b" + QString::number(i)));
    }
}

TEST(XdgRegistry, ExpansionFollowsThePlatform) {
    TestEnv env;
    qputenv("SENTINEL_T_A", "x y");
    qputenv("SENTINEL_T_EMPTY", "");
    XdgRegistry registry;
    struct Row {
        const char* in;
        const char* out;
    };
    // An undefined variable stays as written, and its closing "%" then opens the next reference,
    // as the fourth row shows; "%%" and a lone "%" stay, and code-page bytes around a reference
    // pass through.
    const Row rows[] = {
        {"%SENTINEL_T_A%", "x y"},
        {"<%SENTINEL_T_A%%SENTINEL_T_A%>", "<x yx y>"},
        {"%SENTINEL_T_EMPTY%|", "|"},
        {"%SENTINEL_T_NONE%SENTINEL_T_A%", "%SENTINEL_T_NONEx y"},
        {"%%", "%%"},
        {"50% off", "50% off"},
        {"\xc4\xab%SENTINEL_T_A%\xb7\xe3", "\xc4\xabx y\xb7\xe3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        // With no buffer the result is the length needed, terminator included: "x y" needs 4.
        const quint32 need = registry.ExpandEnvironmentStringsA(row.in, nullptr, 0);
        EXPECT_EQ(need, std::strlen(row.out) + 1);
        QByteArray small(static_cast<qsizetype>(need) - 1, '#');
        // A buffer one byte short gets the same needed length back and is left untouched.
        EXPECT_EQ(registry.ExpandEnvironmentStringsA(row.in, small.data(), need - 1), need);
        EXPECT_EQ(small, QByteArray(static_cast<qsizetype>(need) - 1, '#')) << "nothing written";
        QByteArray buffer(static_cast<qsizetype>(need), '#');
        EXPECT_EQ(registry.ExpandEnvironmentStringsA(row.in, buffer.data(), need), need);
        // With exactly the needed size, the whole text fits with its terminator.
        EXPECT_EQ(QByteArray(buffer.constData()), QByteArray(row.out));
    }
    qunsetenv("SENTINEL_T_A");
    qunsetenv("SENTINEL_T_EMPTY");
}

} // namespace
