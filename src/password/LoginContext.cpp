/*
 * Holds the services the login dialogs share; prompts come from the toolkit, and password settings
 * are built anew at each call.
 */
#include "password/LoginContext.h"

#include "ui/Toolkit.h"

LoginContext::LoginContext(SettingsStore& settings, Toolkit& toolkit, const Codec936& codec,
                           AppInfo app)
    : m_settings(settings), m_toolkit(toolkit), m_codec(codec), m_app(std::move(app)) {}

Prompts& LoginContext::prompts() const {
    return m_toolkit.prompts();
}

PasswordSettings LoginContext::passwordSettings() const {
    return PasswordSettings(m_settings, m_app.exeDir());
}
