#pragma once

#include "password/LoginContext.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtToolkit.h"

#include <QString>

// The login context as the dialogs' tests make it: over the settings and prompts the test
// gives, on Qt's toolkit, for a program in exeDir.
class QtLogin {
public:
    QtLogin(SettingsStore& store, Prompts& prompts, const QString& exeDir);

    const IconvCodec936 codec;
    QtEventLoop loop;
    QtToolkit toolkit;
    LoginContext context;
};
