#pragma once

#include "ui/FormSpec.h"

#include <memory>

class Form;
class LoginContext;

// The login dialog "登录": asks for the password before the main window is shown. CLogin
// shows it modally and reads Pass once it has closed. When no password is set it grants
// access by itself as soon as it is shown or activated, so the user is asked nothing.
class frmPassword {
public:
    explicit frmPassword(LoginContext& context);
    ~frmPassword();

    static FormSpec layout();
    Form& form() const { return *m_form; }

    // The outcome: false until access is granted.
    bool Pass = false;

private:
    void Form_Activate();
    // Cancel, Escape and the close box all end here: outcome false.
    void Form_QueryUnload(bool& cancel);
    void Ok_cmd_Click();
    void cmdTip_Click();
    void cmdCancel_Click();
    void grant();

    LoginContext& m_context;
    std::unique_ptr<Form> m_form;
};
