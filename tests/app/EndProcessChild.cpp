// A program for the main window's exit test: it answers Yes to the exit question with the
// window's real immediate end in place. Reaching the end of main() is the failure.
#include "MainWindowDoubles.h"

#include "app/frmMain.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "ui/Form.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString exeDir = QString::fromLocal8Bit(argv[1]);
    AppInfo app(QtText::fromQ(exeDir), u"sentinel");
    const IconvCodec936 codec;
    PosixFileSystem files;
    ScriptedPrompts prompts;
    QtEventLoop loop;
    QtToolkit toolkit(loop, prompts);
    MainWindowDoubles doubles;
    frmMain window(doubles.services(prompts, app, codec, files, toolkit, 1));
    window.keyList().append(u"abc");
    window.form().show();
    prompts.answerMessage(Msg::Yes);
    window.form().close();
    QFile after(exeDir + QStringLiteral("/after-close"));
    if (after.open(QIODevice::WriteOnly))
        after.write("still running");
    return 3;
}
