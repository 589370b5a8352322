/*
 * Builds the login form from layout and sends its events to handlers that decide Pass. On each
 * visible activation Pass is reset, the hint button is disabled when there is no hint, and an
 * empty stored form grants access at once. OK checks the typed text against the stored form with
 * PassTransform: a match grants and hides the form, a mismatch shows a message and clears the box.
 * Cancel and a close request leave Pass false.
 */
#include "password/frmPassword.h"

#include "common/AppInfo.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "ui/Prompts.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/Toolkit.h"

frmPassword::frmPassword(LoginContext& context)
    : m_context(context), m_form(context.toolkit().createForm(layout())) {
    m_form->onActivate([this] { Form_Activate(); });
    m_form->onCloseRequest([this](bool& cancel) { Form_QueryUnload(cancel); });
    m_form->button("Ok_cmd").onClick([this] { Ok_cmd_Click(); });
    m_form->button("cmdTip").onClick([this] { cmdTip_Click(); });
    m_form->button("cmdCancel").onClick([this] { cmdCancel_Click(); });
}

frmPassword::~frmPassword() = default;

FormSpec frmPassword::layout() {
    using K = ControlKind;
    FormSpec form{.name = "frmPassword",
                  .caption = u"登录",
                  .width = 3135,
                  .height = 1305,
                  .icon = FormSpec::Icon::None};
    form.controls = {
        {.kind = K::Label,
         .caption = u"密码：",
         .left = 180,
         .top = 270,
         .width = 645,
         .height = 240,
         .tabIndex = 1,
         .align = ControlSpec::Align::MiddleLeft},
        {.kind = K::TextBox,
         .name = "Mima_Text",
         .left = 855,
         .top = 225,
         .width = 1905,
         .height = 285,
         .tabIndex = 0,
         .password = true},
        {.kind = K::CommandButton,
         .name = "Ok_cmd",
         .caption = u"确定",
         .left = 135,
         .top = 765,
         .width = 825,
         .height = 330,
         .tabIndex = 2,
         .isDefault = true},
        {.kind = K::CommandButton,
         .name = "cmdTip",
         .caption = u"提示",
         .left = 1125,
         .top = 765,
         .width = 825,
         .height = 330,
         .tabIndex = 4},
        {.kind = K::CommandButton,
         .name = "cmdCancel",
         .caption = u"取消",
         .left = 2160,
         .top = 765,
         .width = 825,
         .height = 330,
         .tabIndex = 3},
    };
    return form;
}

void frmPassword::Form_Activate() {
    // A hidden form, such as one already granted or cancelled, is not granted again.
    if (!m_form->visible())
        return;
    m_form->clearIcon();
    // Only a grant made during this showing counts.
    Pass = false;
    const PasswordSettings settings = m_context.passwordSettings();
    // The button is only ever disabled here, never enabled again.
    if (settings.hint().empty())
        m_form->button("cmdTip").setEnabled(false);
    // No stored form means no password, so access is granted without waiting for input.
    if (settings.storedForm().empty())
        grant();
}

void frmPassword::Form_QueryUnload(bool& /*cancel*/) {
    // cancel is left as it is, so the close goes ahead.
    Pass = false;
}

void frmPassword::grant() {
    Pass = true;
    m_form->hide();
}

void frmPassword::Ok_cmd_Click() {
    TextBox& box = m_form->textBox("Mima_Text");
    // The stored form is read anew at each attempt.
    const std::u16string stored = m_context.passwordSettings().storedForm();
    // A typed text outside the transform's domain never matches.
    if (PassTransform(m_context.codec()).CheckPass(box.text(), stored)) {
        grant();
        return;
    }
    m_context.prompts().MsgBox(u"密码错误", Msg::OkOnly, AppInfo::title());
    box.setText({});
    box.setFocus(); // ready for the next attempt, also after a click on OK
}

void frmPassword::cmdTip_Click() {
    // The button is disabled when there is no hint, so this normally shows a hint that is not
    // empty.
    m_context.prompts().MsgBox(m_context.passwordSettings().hint(), Msg::OkOnly, u"提示");
}

void frmPassword::cmdCancel_Click() {
    Pass = false;
    m_form->hide();
}
