/*
 * Wires the login context over Qt; members initialise in declaration order.
 */
#include "QtLogin.h"

#include "platform/qt/QtText.h"

QtLogin::QtLogin(SettingsStore& store, Prompts& prompts, const QString& exeDir)
    : toolkit(loop, prompts),
      context(store, toolkit, codec, AppInfo(QtText::fromQ(exeDir), u"sentinel")) {}
