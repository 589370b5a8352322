#include "password/LoginContext.h"

#include <QWidget>

LoginContext::LoginContext(SettingsStore& settings, Prompts& prompts, const Codec936& codec,
                           AppInfo app)
    : m_settings(settings), m_prompts(prompts), m_codec(codec), m_app(std::move(app)) {}

PasswordSettings LoginContext::passwordSettings() const {
    return PasswordSettings(m_settings, m_app.exeDir());
}

QWidget* LoginContext::openLogin() const {
    return m_openLogin.data();
}

void LoginContext::setOpenLogin(QWidget* dialog) {
    m_openLogin = dialog;
}
