#pragma once

#include "ui/FormSpec.h"

#include <memory>
#include <string>

class Form;
class Shell;
class Toolkit;

// The About box: names the program and its version, describes it, and offers a mail link.
// Modeless. Each showing is a new box: whoever shows it drops the one that closed.
class frmAbout {
public:
    frmAbout(Toolkit& toolkit, Shell& shell);
    ~frmAbout();

    static FormSpec layout();
    static std::u16string mailAddress();
    static std::u16string description();

    Form& form() const { return *m_form; }

private:
    void Form_Load();
    void cmdOK_Click();
    void Label4_Click();

    Shell& m_shell;
    std::unique_ptr<Form> m_form;
};
