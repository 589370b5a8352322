/*
 * Shows the login dialog modally and reports its outcome, or opens the password-setting dialog.
 */
#include "password/CLogin.h"

#include "password/LoginContext.h"
#include "password/frmPassword.h"
#include "password/frmSetPass.h"
#include "ui/Form.h"

CLogin::CLogin(LoginContext& context) : m_context(context) {}

bool CLogin::Pass() {
    if (Form* open = m_context.openLogin()) {
        open->show();
        return false;
    }
    // The dialog is registered while it is shown, so a request made meanwhile only brings it
    // forward.
    frmPassword dialog(m_context);
    m_context.setOpenLogin(&dialog.form());
    dialog.form().showModal();
    m_context.setOpenLogin(nullptr);
    return dialog.Pass;
}

void CLogin::SetPassword() {
    frmSetPass dialog(m_context);
    dialog.form().showModal();
}
