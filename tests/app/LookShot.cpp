// Shows one of the program's windows on the display it is given and reports, once the
// window manager has framed it, what the look test checks from outside; then waits to be
// ended.
//   app_look_shot main | about | login | setpass | msgbox TEXT | input PROMPT
// Lines on stdout:
//   window 0xID                 the client window
//   ratio R                     the device pixel ratio
//   client W H                  the client size in device-independent pixels
//   control NAME X Y W H        each visible child control, relative to the client
//   done                        nothing more follows
#include "MainWindowDoubles.h"

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "common/AppInfo.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "password/frmPassword.h"
#include "password/frmSetPass.h"
#include "platform/fake/MemorySettingsStore.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/AppLook.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "ui/Form.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

void report(QWidget& window) {
    std::printf("window 0x%llx\n", static_cast<unsigned long long>(window.winId()));
    std::printf("ratio %g\n", window.devicePixelRatioF());
    std::printf("client %d %d\n", window.width(), window.height());
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->parentWidget() != &window)
            continue;
        const QRect r = child->geometry();
        const QString name = child->objectName().isEmpty()
                                 ? QString::fromLatin1(child->metaObject()->className())
                                 : child->objectName();
        std::printf("control %s %d %d %d %d\n", qPrintable(name), r.x(), r.y(), r.width(),
                    r.height());
    }
    std::printf("done\n");
    std::fflush(stdout);
}

// Reports the first window that is shown and framed.
class Reporter : public QObject {
public:
    Reporter() {
        connect(&m_poll, &QTimer::timeout, this, &Reporter::poll);
        m_poll.start(20);
    }

private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QWindow* handle = w->windowHandle();
            if (!w->isVisible() || !handle || !handle->isExposed() ||
                handle->frameMargins().isNull())
                continue;
            m_poll.stop();
            report(*w);
            return;
        }
    }

    QTimer m_poll;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(AppLook::font());
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main");
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    Reporter reporter;

    const IconvCodec936 codec;
    PosixFileSystem files;
    ScriptedPrompts scripted;
    QtPrompts prompts(codec);
    MemorySettingsStore store;
    const AppInfo app(u"/opt/sentinel", u"sentinel");
    // With a password set the login dialog waits for it instead of granting at once.
    store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor",
                      *PassTransform(codec).EncodePass(u"pw"));
    QtEventLoop loop;
    QtToolkit toolkit(loop, scripted);
    LoginContext login(store, toolkit, codec, app);
    MainWindowDoubles doubles;
    // The form shown, and the window that shows it when it is not one of the toolkit's.
    std::unique_ptr<frmMain> mainForm;
    std::unique_ptr<frmAbout> about;
    std::unique_ptr<frmPassword> loginForm;
    std::unique_ptr<frmSetPass> setPassForm;
    std::unique_ptr<QWidget> window;
    if (mode == QStringLiteral("main"))
        mainForm =
            std::make_unique<frmMain>(doubles.services(scripted, app, codec, files, toolkit, 1));
    else if (mode == QStringLiteral("about"))
        about = std::make_unique<frmAbout>(toolkit, doubles.shell);
    else if (mode == QStringLiteral("login"))
        loginForm = std::make_unique<frmPassword>(login);
    else if (mode == QStringLiteral("setpass"))
        setPassForm = std::make_unique<frmSetPass>(login);
    else if (mode == QStringLiteral("msgbox"))
        return prompts.MsgBox(QtText::fromQ(text), Msg::Critical, u"");
    else if (mode == QStringLiteral("input"))
        return prompts.InputBox(QtText::fromQ(text), u"", u"").empty() ? 0 : 1;
    else
        return 2;
    if (mainForm)
        mainForm->form().show();
    else if (about)
        about->form().show();
    else if (loginForm)
        loginForm->form().show();
    else if (setPassForm)
        setPassForm->form().show();
    else
        window->show();
    return application.exec();
}
