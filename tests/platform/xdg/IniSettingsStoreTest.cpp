/*
 * Tests IniSettingsStore, the file-backed SettingsStore. The tests cover its default location and
 * file modes, the shared settings contract, case-sensitive application names, recovery from a
 * damaged file, and two writer processes racing on one file. The get and save helpers convert
 * between QString and the store's text type through QtText. Each test makes a TestEnv before any
 * store, so stores use that environment's config home.
 */
#include "platform/xdg/IniSettingsStore.h"

#include "platform/SettingsStoreContract.h"
#include "platform/qt/QtText.h"

#include "support/ChildProcess.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kTitle = QString::fromUtf8("墨枫哨兵");

// The store speaks standard text; these carry the test's Qt text across.
QString get(SettingsStore& store, const QString& app, const QString& section, const QString& key) {
    return QtText::toQ(
        store.GetSetting(QtText::fromQ(app), QtText::fromQ(section), QtText::fromQ(key)));
}

void save(SettingsStore& store, const QString& app, const QString& section, const QString& key,
          const QString& value) {
    store.SaveSetting(QtText::fromQ(app), QtText::fromQ(section), QtText::fromQ(key),
                      QtText::fromQ(value));
}

// If stat fails, st stays zeroed and 0 is returned, which fails every mode check.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

TEST(IniSettingsStore, DefaultFileIsUnderXdgConfigHomeWithPrivateModes) {
    TestEnv env;
    IniSettingsStore store;
    EXPECT_EQ(store.filePath(), env.configHome() + "/sentinel/settings.ini");
    EXPECT_EQ(get(store, kTitle, "lgpw", "hwnd"), QString()); // absent reads empty
    save(store, kTitle, "lgpw", "hwnd", "12345");
    EXPECT_EQ(get(store, kTitle, "lgpw", "hwnd"), "12345");
    // 0600 for the file and 0700 for its directory give access to the owner only.
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
    EXPECT_EQ(modeOf(env.configHome() + "/sentinel"), 0700u);
}

// Each World owns its TestEnv, so every store it opens uses the same config home and sees what
// earlier stores wrote.
struct FileWorld : SettingsStoreContract::World {
    TestEnv env;
    std::unique_ptr<SettingsStore> open() override { return std::make_unique<IniSettingsStore>(); }
};

TEST(IniSettingsStore, PassesTheSettingsContract) {
    SettingsStoreContract::run([] { return std::make_unique<FileWorld>(); });
}

// Application names are not folded: the hint belongs to one directory exactly.
TEST(IniSettingsStore, ApplicationNamesKeepTheirCase) {
    TestEnv env;
    IniSettingsStore store;
    save(store, "/opt/sentinel dir", "lgpw", "Tip", QString::fromUtf8("我的提示"));
    IniSettingsStore fresh;
    EXPECT_EQ(get(fresh, "/opt/sentinel dir", "lgpw", "Tip"), QString::fromUtf8("我的提示"));
    EXPECT_EQ(get(fresh, "/OPT/SENTINEL DIR", "lgpw", "Tip"), QString());
}

TEST(IniSettingsStore, DamagedFileNeverCrashesAndLaterWritesWork) {
    TestEnv env;
    IniSettingsStore store;
    QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
    QFile f(store.filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length carries the bytes after the first NUL into the file.
    f.write(QByteArray("\xff\xfe[broken\n=x\nno slash=1\n[ok]\nsec/key=v\n\0\0garbage", 44));
    f.close();
    // The [ok] group's sec/key line reads as application ok, section sec, key key, and the damage
    // around it does not hide it.
    EXPECT_EQ(get(store, "ok", "sec", "key"), "v");
    EXPECT_EQ(get(store, "broken", "x", ""), QString());
    save(store, "ok", "sec", "key2", "w");
    EXPECT_EQ(get(store, "ok", "sec", "key"), "v");
    EXPECT_EQ(get(store, "ok", "sec", "key2"), "w");
}

TEST(IniSettingsStore, TwoProcessesWritingAtOnceLoseNothing) {
    TestEnv env;
    const QString path = env.configHome() + "/sentinel/settings.ini";
    ChildProcess a, b;
    // SETTINGS_WRITER is the writer program's path. Each child saves 200 keys under its own
    // prefix, one write each, at the same time as the other.
    ASSERT_TRUE(a.start({SETTINGS_WRITER, path.toStdString(), "a", "200"}));
    ASSERT_TRUE(b.start({SETTINGS_WRITER, path.toStdString(), "b", "200"}));
    ASSERT_TRUE(a.waitFor(100000));
    ASSERT_TRUE(b.waitFor(100000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    IniSettingsStore store(path);
    int found = 0;
    for (int i = 0; i < 200; ++i) {
        // Every key must hold its own number, so 200 keys from each writer make 400.
        found += get(store, kTitle, "race", "a" + QString::number(i)) == QString::number(i);
        found += get(store, kTitle, "race", "b" + QString::number(i)) == QString::number(i);
    }
    EXPECT_EQ(found, 400);
    EXPECT_EQ(modeOf(path), 0600u);
}

} // namespace
