#include "platform/linux/LinuxPlatform.h"

#include "common/AppInfo.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/local/InstanceLock.h"
#include "platform/local/LocalWakeUp.h"
#include "platform/local/ProcessEnd.h"
#include "platform/local/SignalWatcher.h"
#include "platform/qt/AppLook.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/xdg/IniSettingsStore.h"
#include "platform/xdg/XdgRegistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// The whole argument text, taken before Qt removes the options it knows.
std::u16string argumentText(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    return QtText::fromQ(words.join(QLatin1Char(' ')));
}

AppInfo executable() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return AppInfo(QtText::fromQ(exe.absolutePath()), QtText::fromQ(exe.fileName()));
}

} // namespace

// Built in this order, gone in the reverse one: the application first, the end last.
struct LinuxPlatform::Parts {
    Parts(std::unique_ptr<X11WindowSystem> display, int argCount, char** argv)
        : argc(argCount), arguments(argumentText(argc, argv)), application(argc, argv),
          windows(std::move(display)), app(executable()) {}

    // QApplication keeps a reference to the count for its whole life.
    int argc;
    std::u16string arguments;
    QApplication application;
    QTranslator qtTexts;
    std::unique_ptr<X11WindowSystem> windows;
    const AppInfo app;
    const IconvCodec936 codec;
    PosixFileSystem files;
    QtPrompts prompts{codec};
    QtEventLoop loop;
    QtToolkit toolkit{loop, prompts};
    QtShell shell;
    XdgRegistry registry;
    IniSettingsStore settings;
    InstanceLock instance;
    LocalWakeUp wakeUp;
    ProcessEnd end;
    std::unique_ptr<SignalWatcher> endSignals;
};

std::unique_ptr<Platform> Platform::create(int argc, char** argv) {
    return LinuxPlatform::open(argc, argv);
}

std::unique_ptr<LinuxPlatform> LinuxPlatform::open(int argc, char** argv) {
    // The patrol needs the display's windows; without a display there is nothing to guard,
    // and Qt would only abort later with a less helpful message.
    std::unique_ptr<X11WindowSystem> display = X11WindowSystem::open();
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "sentinel: 无法连接到 X 显示服务器 (DISPLAY=%s)。\n"
                     "sentinel: cannot open the X display (DISPLAY=%s).\n",
                     name ? name : "", name ? name : "");
        return nullptr;
    }
    auto parts = std::make_unique<Parts>(std::move(display), argc, argv);
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(parts)));
}

LinuxPlatform::LinuxPlatform(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {
    Parts& p = *m_parts;
    // The program ends only by its own immediate end: a hidden main window with its last
    // dialog closed goes on patrolling.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(AppLook::font());
    // Qt's own texts (Yes/No, the file dialog) in Simplified Chinese, whatever the locale.
    if (p.qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&p.qtTexts);

    // An end from outside: a plain exit() (Qt's on a broken display connection), the loss of
    // our own display connection, a signal.
    p.end.catchExit();
    X11WindowSystem* const display = p.windows.get();
    display->setConnectionLostHandler([display, &p] {
        display->reportLostConnection();
        p.end.fromOutside(EXIT_FAILURE);
    });
    p.endSignals = std::make_unique<SignalWatcher>([&p](int signal) { p.end.bySignal(signal); });
}

LinuxPlatform::~LinuxPlatform() = default;

WindowSystem& LinuxPlatform::windows() {
    return *m_parts->windows;
}

RegistryApi& LinuxPlatform::registry() {
    return m_parts->registry;
}

SettingsStore& LinuxPlatform::settings() {
    return m_parts->settings;
}

InstanceGuard& LinuxPlatform::instance() {
    return m_parts->instance;
}

WakeUpChannel& LinuxPlatform::wakeUp() {
    return m_parts->wakeUp;
}

Toolkit& LinuxPlatform::toolkit() {
    return m_parts->toolkit;
}

Shell& LinuxPlatform::shell() {
    return m_parts->shell;
}

const Codec936& LinuxPlatform::codec() {
    return m_parts->codec;
}

FileSystem& LinuxPlatform::files() {
    return m_parts->files;
}

const AppInfo& LinuxPlatform::app() {
    return m_parts->app;
}

std::uint32_t LinuxPlatform::processId() {
    return static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

std::u16string LinuxPlatform::arguments() {
    return m_parts->arguments;
}

void LinuxPlatform::endNow(int status) {
    m_parts->end.now(status);
}

void LinuxPlatform::atEveryEnd(Action action) {
    m_parts->end.atEveryEnd(std::move(action));
}

void LinuxPlatform::atEndFromOutside(Action action) {
    // The session manager asks before the session ends: that is such an end too, except
    // that the program goes on if the session does.
    QObject::connect(&m_parts->application, &QGuiApplication::commitDataRequest,
                     [action] { action(); });
    m_parts->end.atEndFromOutside(std::move(action));
}

int LinuxPlatform::run() {
    return QApplication::exec();
}
