/*
 * On the desktop, AutoRun runs over XdgRegistry with the IconvCodec936 codec, and checking the box
 * writes an autostart .desktop file under the test environment's config folder. The tests read
 * that file back and ask a separate process through RegistryFiles::tool whether the box shows
 * checked. They also launch the entry as the desktop would and wait for the probe program to
 * report its arguments. Other tests make the autostart folder unusable or read-only and expect the
 * click to revert with nothing written.
 */
#include "registry/AutoRun.h"

#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtText.h"
#include "platform/xdg/XdgRegistry.h"
#include "registry/DesktopEntryReader.h"
#include "registry/RegistryFiles.h"
#include "support/TestEnv.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The real registry, end to end: checking the box makes the desktop start the program.
class AutoRunOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // The blank in "app dir" makes the Exec line depend on correct quoting.
        appDir = env.work() + "/app dir";
        // makeProbe puts an executable named sentinel in appDir, and its returned path is what the
        // Exec line must name.
        program = RegistryFiles::makeProbe(appDir, "sentinel");
        ASSERT_FALSE(program.isEmpty());
    }
    QString entryFile() const { return env.configDir() + "/autostart/sentinel.desktop"; }
    AppInfo app() const { return AppInfo(QtText::fromQ(appDir), u"sentinel"); }

    TestEnv env;
    const IconvCodec936 codec;
    QString appDir;
    QString program;
};

TEST_F(AutoRunOnTheDesktop, CheckingStartsTheProgramWithAutoAndClearingStopsIt) {
    {
        XdgRegistry registry;
        AutoRun autoRun(registry, codec, app());
        EXPECT_FALSE(autoRun.isAuto());
        EXPECT_EQ(autoRun.cekAutoRun_Click(1), 1);
    }
    ASSERT_TRUE(QFileInfo::exists(entryFile()));
    const QMap<QString, QString> keys = DesktopEntryReader::mainGroup(entryFile());
    EXPECT_EQ(keys.value("Type"), "Application");
    // An enabled entry with no Hidden key is one the desktop starts at logon.
    EXPECT_EQ(keys.value("X-GNOME-Autostart-enabled"), "true");
    EXPECT_FALSE(keys.contains("Hidden"));
    // Parsing Exec back into arguments proves that the folder's blank survives inside one path.
    EXPECT_EQ(DesktopEntryReader::execArguments(keys.value("Exec")),
              QStringList({program, "/auto"}));

    // The next start (another process) shows the box checked.
    const RegistryFiles::Run check = RegistryFiles::tool({"isauto", appDir, "sentinel"});
    // A fresh process sees the entry, so isAuto depends on the file alone and not on state held in
    // this process.
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.output, "1");

    // What the desktop does at logon.
    QString error;
    ASSERT_TRUE(RegistryFiles::launch(entryFile(), &error)) << error.toStdString();
    // waitForProbe gives the arguments the launched probe received, which must match the Exec
    // line.
    EXPECT_EQ(RegistryFiles::waitForProbe(appDir), QStringList({program, "/auto"}));

    XdgRegistry registry;
    AutoRun autoRun(registry, codec, app());
    EXPECT_TRUE(autoRun.isAuto());
    EXPECT_EQ(autoRun.cekAutoRun_Click(0), 0);
    EXPECT_FALSE(QFileInfo::exists(entryFile()));
    EXPECT_FALSE(autoRun.isAuto());
    // Cleared again while already gone: the box shows checked.
    EXPECT_EQ(autoRun.cekAutoRun_Click(0), 1);
}

TEST_F(AutoRunOnTheDesktop, TheMovedProgramShowsUncheckedAndLeavesTheOldEntry) {
    XdgRegistry registry;
    EXPECT_EQ(AutoRun(registry, codec, app()).cekAutoRun_Click(1), 1);
    // The entry's bytes are kept so the check below can prove that isAuto of the moved copy left
    // them alone.
    const QByteArray before = RegistryFiles::read(entryFile());
    const QString moved = env.work() + "/moved";
    RegistryFiles::makeProbe(moved, "sentinel");
    AutoRun movedRun(registry, codec, AppInfo(QtText::fromQ(moved), u"sentinel"));
    EXPECT_FALSE(movedRun.isAuto());
    EXPECT_EQ(RegistryFiles::read(entryFile()), before);
    EXPECT_EQ(movedRun.cekAutoRun_Click(1), 1);
    EXPECT_EQ(
        DesktopEntryReader::execArguments(DesktopEntryReader::mainGroup(entryFile()).value("Exec")),
        QStringList({moved + "/sentinel", "/auto"}));
}

TEST_F(AutoRunOnTheDesktop, AnAutostartFolderThatCannotBeWrittenLeavesTheBoxUnchecked) {
    // A plain file named autostart keeps the folder from being created.
    ASSERT_TRUE(RegistryFiles::write(env.configDir() + "/autostart", "a file, not a folder"));
    XdgRegistry registry;
    AutoRun autoRun(registry, codec, app());
    EXPECT_EQ(autoRun.cekAutoRun_Click(1), 0);
    EXPECT_FALSE(autoRun.isAuto());
    EXPECT_EQ(RegistryFiles::read(env.configDir() + "/autostart"), "a file, not a folder");
    // The failed check must not fall back to writing the value into the machine's registry file
    // either.
    EXPECT_FALSE(RegistryFiles::read(registry.files(Reg::HkeyLocalMachine).registryFile)
                     .contains("sentinel"));
}

// Every folder on the path is opened to 0755 first, so a limited user can traverse and read them.
TEST_F(AutoRunOnTheDesktop, AUserWhoMayNotWriteTheMachinesFolderChangesNothing) {
    // The limited user must reach the program and the machine's folders to read them.
    for (const QString& dir : {env.root(), env.work(), appDir, env.configDir()})
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    // Unless the test itself runs as root, the config folder becomes read-only, so the autostart
    // folder cannot be created in it.
    if (!RegistryFiles::runningAsRoot())
        ::chmod(QFile::encodeName(env.configDir()).constData(), 0555);

    RegistryFiles::Run run = RegistryFiles::tool({"click", appDir, "sentinel", "1"}, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.output, "0") << "checking fails and the box returns to unchecked";
    EXPECT_FALSE(QFileInfo::exists(entryFile()));

    // Registered by the administrator: the limited user sees it, and cannot clear it.
    if (!RegistryFiles::runningAsRoot())
        ::chmod(QFile::encodeName(env.configDir()).constData(), 0755);
    {
        // Write access to the config folder is back, so this process can register the entry.
        XdgRegistry registry;
        ASSERT_EQ(AutoRun(registry, codec, app()).cekAutoRun_Click(1), 1);
    }
    // With the autostart folder read-only, the entry file inside it cannot be removed.
    if (!RegistryFiles::runningAsRoot())
        ::chmod(QFile::encodeName(env.configDir() + "/autostart").constData(), 0555);
    run = RegistryFiles::tool({"isauto", appDir, "sentinel"}, true);
    EXPECT_EQ(run.output, "1");
    run = RegistryFiles::tool({"click", appDir, "sentinel", "0"}, true);
    EXPECT_EQ(run.output, "1") << "clearing fails and the box returns to checked";
    EXPECT_TRUE(QFileInfo::exists(entryFile()));
    if (!RegistryFiles::runningAsRoot())
        ::chmod(QFile::encodeName(env.configDir() + "/autostart").constData(), 0755);
}

} // namespace
