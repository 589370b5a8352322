// The Debian package, built by CPack from this build: its control fields, its maintainer
// scripts and its files, lintian's verdict, and the program taken out of it guarding a
// private desktop. Nothing is installed on the machine the test runs on.
#include "support/ChildProcess.h"
#include "support/KeyListFile.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What a command wrote, and how it ended.
struct Output {
    // Stays -1 when the command could not be started or did not end within the timeout.
    int code = -1;
    QString text;
};

// The command's output goes to outputFile, which is read and then removed, so one name per kind of
// command can be reused. The default wait is three minutes.
Output runCommand(const std::vector<std::string>& argv, const QString& outputFile,
                  int timeoutMs = 180000) {
    ChildProcess child;
    Output out;
    if (!child.start(argv, {}, -1, outputFile.toStdString()))
        return out;
    // On a timeout the code stays -1 and the output file is neither read nor removed.
    if (!child.waitFor(timeoutMs))
        return out;
    out.code = child.exitCode();
    QFile file(outputFile);
    if (file.open(QIODevice::ReadOnly))
        out.text = QString::fromUtf8(file.readAll());
    QFile::remove(outputFile);
    return out;
}

// One package for every case: it is built once for this build (its cases run in processes of
// their own, possibly side by side) and built again only when the program is newer.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One TestEnv holds the scratch files of all cases in this process.
        s_env = std::make_unique<TestEnv>();
        const QString out = QStringLiteral(SENTINEL_BUILD_DIR "/packaging/test-deb");
        QDir().mkpath(out);
        // SetUp requires exactly this file, so the name must be the one CPack writes into out.
        s_deb = out + "/sentinel_1.00_amd64.deb";
        // An exclusive flock on a file in the output folder serialises test processes that run
        // side by side. One builds while the others wait, and the others then find a fresh package
        // and skip the build.
        const int lock = ::open((out + "/.lock").toLocal8Bit().constData(), O_CREAT | O_RDWR, 0600);
        ::flock(lock, LOCK_EX);
        const QFileInfo built(s_deb);
        const QFileInfo program(QStringLiteral(SENTINEL_BUILD_DIR "/bin/sentinel"));
        // The package is rebuilt when it is absent or older than the built program. Example:
        // relinking bin/sentinel after packaging makes the next run build again.
        if (!built.exists() || built.lastModified() < program.lastModified()) {
            // The old package goes first, so a failed CPack run leaves no package, and SetUp shows
            // CPack's log.
            QFile::remove(s_deb);
            // Only CPack's text is kept, not its exit code. Whether the package exists is what
            // SetUp checks.
            s_log = runCommand({SENTINEL_CPACK_COMMAND, "-G", "DEB", "--config",
                                SENTINEL_BUILD_DIR "/CPackConfig.cmake", "-B", out.toStdString()},
                               s_env->work() + "/cpack.log")
                        .text;
        }
        ::close(lock);
    }
    // The shared TestEnv is released after the suite's last case.
    static void TearDownTestSuite() { s_env.reset(); }

    // Every case fails at once with CPack's output when there is no package. s_log is empty when
    // this process did not build it.
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(s_deb)) << s_log.toStdString(); }

    static Output dpkgDeb(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"dpkg-deb"};
        argv.insert(argv.end(), args.begin(), args.end());
        // Every dpkg-deb call writes to the same output file, which runCommand reads and removes
        // before the next call.
        return runCommand(argv, s_env->work() + "/dpkg-deb.out");
    }
    static std::string deb() { return s_deb.toStdString(); }
    // A control field's value, continuation lines left out.
    static QString field(const QString& control, const QString& name) {
        // MultilineOption lets ^ and $ match at each line, and the optional leading space also
        // matches a field indented in dpkg-deb -I's listing. Example: " Version: 1.00" gives
        // "1.00". The first match wins, and no match gives an empty string.
        const QRegularExpression re(QStringLiteral("^ ?%1: (.*)$").arg(name),
                                    QRegularExpression::MultilineOption);
        // trimmed drops a trailing carriage return or spaces from the captured value.
        return re.match(control).captured(1).trimmed();
    }

    static std::unique_ptr<TestEnv> s_env;
    static QString s_deb;
    static QString s_log;
};

std::unique_ptr<TestEnv> Package::s_env;
QString Package::s_deb;
QString Package::s_log;

TEST_F(Package, ItsControlFieldsNameItAndWhatItNeeds) {
    // -I prints the package's control information, including its fields.
    const Output info = dpkgDeb({"-I", deb()});
    ASSERT_EQ(info.code, 0) << info.text.toStdString();
    EXPECT_EQ(field(info.text, "Package"), "sentinel");
    EXPECT_EQ(field(info.text, "Version"), "1.00");
    EXPECT_EQ(field(info.text, "Architecture"), "amd64");
    EXPECT_FALSE(field(info.text, "Maintainer").isEmpty());
    EXPECT_FALSE(field(info.text, "Description").isEmpty());
    // Each needed name only has to appear somewhere in Depends, so version limits and alternatives
    // around it do not matter.
    const QString depends = field(info.text, "Depends");
    // Computed from the shared libraries, with what is loaded at run time added.
    for (const char* needed :
         {"libqt6widgets6", "libxcb1", "libwayland-client0", "libc6", "qt6-wayland", "adduser"})
        EXPECT_TRUE(depends.contains(QLatin1String(needed)))
            << needed << ": " << depends.toStdString();
    EXPECT_TRUE(field(info.text, "Recommends").contains("fonts-wqy-zenhei"));
}

TEST_F(Package, ItsScriptsGiveTheListsFolderToTheGroupAndOnlyAPurgeTakesTheDataAway) {
    const QString control = s_env->work() + "/control";
    // -e extracts the control area, including the maintainer scripts, into that folder.
    ASSERT_EQ(dpkgDeb({"-e", deb(), control.toStdString()}).code, 0);
    for (const char* script : {"postinst", "postrm"}) {
        SCOPED_TRACE(script);
        const QFileInfo info(control + "/" + script);
        ASSERT_TRUE(info.exists());
        EXPECT_TRUE(info.isExecutable());
        // sh -n parses a script without running it, and exit code 0 means it parsed.
        EXPECT_EQ(
            runCommand({"sh", "-n", info.filePath().toStdString()}, s_env->work() + "/sh.out").code,
            0)
            << "a script with a syntax error";
    }
    QFile postinst(control + "/postinst");
    ASSERT_TRUE(postinst.open(QIODevice::ReadOnly));
    const QString install = QString::fromUtf8(postinst.readAll());
    // Only the presence of these command texts in postinst is checked, not what they do when run.
    EXPECT_TRUE(install.contains("addgroup --system"));
    EXPECT_TRUE(install.contains("dpkg-statoverride --update --add root sentinel 2775"));

    // A removal leaves the data; only a purge's branch removes it.
    QFile postrm(control + "/postrm");
    ASSERT_TRUE(postrm.open(QIODevice::ReadOnly));
    const QString remove = QString::fromUtf8(postrm.readAll());
    // The first purge test is the dividing line, and each data path must first appear after it.
    const qsizetype purge = remove.indexOf("\"$1\" = purge");
    ASSERT_GE(purge, 0);
    for (const char* data : {"KeyList.dat", "/etc/xdg/autostart/sentinel.desktop"}) {
        // indexOf gives the first mention, so a mention before the purge branch fails. A path that
        // is missing gives -1 and fails too.
        const qsizetype at = remove.indexOf(QLatin1String(data));
        EXPECT_GT(at, purge) << data;
    }
}

TEST_F(Package, ItsFilesAreWhereADebianDesktopLooksAndNoListIsShipped) {
    // -c lists the archive one entry per line, with owner/group and path. A link is shown as "path
    // -> target".
    const Output list = dpkgDeb({"-c", deb()});
    ASSERT_EQ(list.code, 0);
    for (const char* path :
         {"./usr/libexec/sentinel/sentinel", "./usr/bin/sentinel -> ../libexec/sentinel/sentinel",
          "./usr/share/applications/sentinel.desktop",
          "./usr/share/icons/hicolor/48x48/apps/sentinel.png",
          "./usr/share/icons/hicolor/scalable/apps/sentinel.svg",
          "./usr/share/doc/sentinel/copyright", "./usr/share/doc/sentinel/changelog.gz",
          "./usr/share/man/man1/sentinel.1.gz"})
        EXPECT_TRUE(list.text.contains(QLatin1String(path))) << path;
    // No keyword list may be part of the package.
    EXPECT_FALSE(list.text.contains("KeyList.dat"));
    // Everything belongs to root; the folder's group comes from the scripts.
    for (const QString& line : list.text.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains("root/root")) << line.toStdString();
}

TEST_F(Package, LintianFindsNoError) {
    // --no-cfg keeps lintian from reading any configuration file. Only lines beginning with "E:"
    // fail the case, so warnings pass.
    const Output verdict = runCommand({"lintian", "--no-cfg", deb()}, s_env->work() + "/lintian");
    for (const QString& line : verdict.text.split('\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(line.startsWith("E:")) << line.toStdString();
}

TEST_F(Package, TheProgramTakenOutOfItGuardsADesktop) {
    const QString root = s_env->work() + "/extracted";
    // -x only unpacks the files into root and runs no maintainer script.
    ASSERT_EQ(dpkgDeb({"-x", deb(), root.toStdString()}).code, 0);
    const QString exe = root + "/usr/libexec/sentinel/sentinel";
    // The keyword list is written beside the unpacked executable, so the unpacked program has
    // "forbidden" to look for.
    ASSERT_TRUE(KeyListFile::writeBeside(exe, {QStringLiteral("forbidden")}));
    XvfbServer display(true);
    ASSERT_TRUE(display.ok());
    ChildProcess program;
    // The program is started through the usr/bin link, which checks that the link resolves inside
    // the unpacked tree, and /auto starts it without a window.
    ASSERT_TRUE(program.start({(root + "/usr/bin/sentinel").toStdString(), "/auto"},
                              {"QT_QPA_PLATFORM=xcb"}, -1,
                              (s_env->work() + "/program.log").toStdString()));
    // A matching window of another program goes; one without a keyword stays.
    ChildProcess calm;
    ASSERT_TRUE(calm.start({"xmessage", "-title", "calm", "staying"}, {}, -1, "/dev/null"));
    ChildProcess target;
    ASSERT_TRUE(
        target.start({"xmessage", "-title", "a forbidden page", "going"}, {}, -1, "/dev/null"));
    // xmessage ends once its window is closed, so its exit within 30 seconds is the sign that the
    // program closed it.
    EXPECT_TRUE(target.waitFor(30000)) << "the matching window was not closed";
    // The window without a keyword and the program itself must both still be running afterwards.
    EXPECT_TRUE(calm.running());
    EXPECT_TRUE(program.running());
}

} // namespace
