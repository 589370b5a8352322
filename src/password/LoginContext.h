#pragma once

#include "common/AppInfo.h"
#include "password/PasswordSettings.h"

class Codec936;
class Form;
class Prompts;
class SettingsStore;
class Toolkit;

// What the login gate and its dialogs need. The start-up code makes one and keeps it as
// long as the program runs; every CLogin is made on it where it is needed:
//
//     if (!CLogin(context).Pass()) ... // before the main window is shown
//     CLogin(context).SetPassword();   // the main window's "密码设置" button
//
// It also knows whether a login dialog is open, so that a second request to pass the gate
// while one is showing (a wake-up during the start-up login) brings that dialog to the
// front instead of opening another, and counts as refused.
class LoginContext {
public:
    LoginContext(SettingsStore& settings, Toolkit& toolkit, const Codec936& codec, AppInfo app);

    SettingsStore& settings() const { return m_settings; }
    Toolkit& toolkit() const { return m_toolkit; }
    Prompts& prompts() const;
    // Code page 936, in which the password is stored.
    const Codec936& codec() const { return m_codec; }
    const AppInfo& app() const { return m_app; }
    PasswordSettings passwordSettings() const;

    // The login dialog showing now, or null.
    Form* openLogin() const { return m_openLogin; }
    void setOpenLogin(Form* dialog) { m_openLogin = dialog; }

private:
    SettingsStore& m_settings;
    Toolkit& m_toolkit;
    const Codec936& m_codec;
    AppInfo m_app;
    Form* m_openLogin = nullptr;
};
