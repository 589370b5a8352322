#include "platform/linux/LinuxPlatform.h"

#include "common/AppInfo.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/local/InstanceLock.h"
#include "platform/local/LocalWakeUp.h"
#include "platform/process/ProcessEnd.h"
#include "platform/local/SignalWatcher.h"
#include "platform/qt/AppLook.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "platform/wayland/WaylandWindowSystem.h"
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

// The desktop file's name: the app id of the program's windows on Wayland, by which the
// Wayland backend knows them.
const std::u16string kAppId = u"sentinel";

void say(const char* chinese, const char* english, const char* value) {
    std::fprintf(stderr, "sentinel: %s%s\nsentinel: %s%s\n", chinese, value, english, value);
}

} // namespace

// The window system the desktop offers, chosen at the start: a wlroots compositor's
// window list where it is offered, else the X display.
struct LinuxPlatform::Desktop {
    std::unique_ptr<IconvCodec936> codec = std::make_unique<IconvCodec936>();
    std::unique_ptr<WaylandWindowSystem> wayland;
    std::unique_ptr<X11WindowSystem> x11;

    // False, after one clear line on the error output, when there is nothing to guard.
    bool choose();
};

bool LinuxPlatform::Desktop::choose() {
    const char* waylandName = std::getenv("WAYLAND_DISPLAY");
    if (waylandName && *waylandName) {
        WaylandWindowSystem::Failure why = WaylandWindowSystem::Failure::None;
        wayland = WaylandWindowSystem::open(*codec, &why);
        if (wayland) {
            // The program's own windows go to the same compositor, with the app id.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "wayland");
            return true;
        }
        if (why == WaylandWindowSystem::Failure::NoForeignToplevels) {
            // On such a desktop the X display would show only the Xwayland windows: a patrol
            // that misses the others must not look like one that guards.
            say("此 Wayland 桌面不提供窗口列表 (zwlr_foreign_toplevel_manager_v1)，无法看守其窗口。"
                "支持的桌面：sway、Wayfire、labwc、Hyprland、river，以及 X11 "
                "桌面。WAYLAND_DISPLAY=",
                "this Wayland desktop offers no window list (zwlr_foreign_toplevel_manager_v1), so "
                "its windows cannot be guarded. Supported: sway, Wayfire, labwc, Hyprland, river, "
                "and X11 desktops. WAYLAND_DISPLAY=",
                waylandName);
            return false;
        }
    }
    const char* xName = std::getenv("DISPLAY");
    if (!xName || !*xName) {
        say("找不到桌面：需要 Wayland 混成器 (WAYLAND_DISPLAY) 或 X 显示服务器 (DISPLAY)。",
            "no desktop found: needs a Wayland compositor (WAYLAND_DISPLAY) or an X display "
            "(DISPLAY).",
            "");
        return false;
    }
    x11 = X11WindowSystem::open();
    if (!x11) {
        say("无法连接到 X 显示服务器，DISPLAY=", "cannot open the X display, DISPLAY=", xName);
        return false;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// Built in this order, gone in the reverse one: the application first, the end last.
struct LinuxPlatform::Parts {
    Parts(Desktop desktop, int argCount, char** argv)
        : argc(argCount), arguments(argumentText(argc, argv)), application(argc, argv),
          desktop(std::move(desktop)), app(executable()) {}

    WindowSystem& windows() const {
        return desktop.wayland ? static_cast<WindowSystem&>(*desktop.wayland) : *desktop.x11;
    }

    // QApplication keeps a reference to the count for its whole life.
    int argc;
    std::u16string arguments;
    QApplication application;
    QTranslator qtTexts;
    Desktop desktop;
    const AppInfo app;
    PosixFileSystem files;
    QtPrompts prompts{*desktop.codec};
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
    // The patrol needs the desktop's windows; without them there is nothing to guard, and
    // Qt would only abort later with a less helpful message.
    Desktop desktop;
    if (!desktop.choose())
        return nullptr;
    auto parts = std::make_unique<Parts>(std::move(desktop), argc, argv);
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(parts)));
}

LinuxPlatform::LinuxPlatform(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {
    Parts& p = *m_parts;
    // The program ends only by its own immediate end: a hidden main window with its last
    // dialog closed goes on patrolling.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(AppLook::font());
    QGuiApplication::setDesktopFileName(QtText::toQ(kAppId));
    // Qt's own texts (Yes/No, the file dialog) in Simplified Chinese, whatever the locale.
    if (p.qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&p.qtTexts);

    // An end from outside: a plain exit() (Qt's on a broken display connection), the loss of
    // our own connection to the desktop, a signal.
    p.end.catchExit();
    attachDesktop();
    p.endSignals = std::make_unique<SignalWatcher>([&p](int signal) { p.end.bySignal(signal); });
}

void LinuxPlatform::attachDesktop() {
    Parts& p = *m_parts;
    if (WaylandWindowSystem* const wayland = p.desktop.wayland.get()) {
        wayland->setOwnWindows(kAppId, [&p] { return p.toolkit.openWindowTitles(); });
        wayland->watch(p.loop);
        wayland->setConnectionLostHandler([wayland, &p] {
            wayland->reportLostConnection();
            p.end.fromOutside(EXIT_FAILURE);
        });
        return;
    }
    X11WindowSystem* const display = p.desktop.x11.get();
    display->setConnectionLostHandler([display, &p] {
        display->reportLostConnection();
        p.end.fromOutside(EXIT_FAILURE);
    });
}

LinuxPlatform::~LinuxPlatform() = default;

WindowSystem& LinuxPlatform::windows() {
    return m_parts->windows();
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
    return *m_parts->desktop.codec;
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
