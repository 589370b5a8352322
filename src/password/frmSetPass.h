#pragma once

#include "ui/FormSpec.h"

#include <memory>
#include <string>

class Form;
class LoginContext;

// The set-password dialog "密码设置": sets the first password, changes it or removes it
// (an empty new password switches the protection off), and stores the hint. Asks for the
// old password only when one is set. Writes both settings on success only; a failed
// attempt, Cancel and the close box write nothing.
class frmSetPass {
public:
    explicit frmSetPass(LoginContext& context);
    ~frmSetPass();

    static FormSpec layout();
    Form& form() const { return *m_form; }

private:
    void Form_Load();
    void Ok_cmd_Click();
    void Cancel_cmd_Click();
    void clearNewBoxes();
    // A message with only an OK button, under the program's title.
    void say(const std::u16string& message);

    LoginContext& m_context;
    std::unique_ptr<Form> m_form;
};
