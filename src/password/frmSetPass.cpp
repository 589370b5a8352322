/*
 * Builds the password-setting form and prepares the old-password box as soon as it is made:
 * disabled and greyed when no password is set, so that focus starts in the new-password box. OK
 * runs three checks in order: the old password against the stored form, then whether the two new
 * entries are equal, then whether the new one lies in the transform's domain. The first check that
 * fails shows a message, clears boxes, moves focus and leaves the form open. Only when every check
 * passes are the stored form and the hint saved and the form hidden; Cancel hides it without
 * saving.
 */
#include "password/frmSetPass.h"

#include "common/AppInfo.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "ui/Prompts.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/Toolkit.h"

frmSetPass::frmSetPass(LoginContext& context)
    : m_context(context), m_form(context.toolkit().createForm(layout())) {
    m_form->button("Ok_cmd").onClick([this] { Ok_cmd_Click(); });
    m_form->button("Cancel_cmd").onClick([this] { Cancel_cmd_Click(); });
    // Form_Load reads and changes the form's controls, so it runs only once m_form exists.
    Form_Load();
}

frmSetPass::~frmSetPass() = default;

FormSpec frmSetPass::layout() {
    using K = ControlKind;
    // The labels stand left of their boxes, right-aligned where the boxes begin.
    const auto label = [](std::u16string caption, int left, int top, int width, int tab) {
        return ControlSpec{.kind = K::Label,
                           .caption = std::move(caption),
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = 180,
                           .tabIndex = tab,
                           .align = ControlSpec::Align::MiddleRight};
    };
    // The boxes share their left edge and width; only the hint box is taller and not masked.
    const auto box = [](const char* name, int top, int height, int tab, bool password) {
        return ControlSpec{.kind = K::TextBox,
                           .name = name,
                           .left = 1260,
                           .top = top,
                           .width = 1950,
                           .height = height,
                           .tabIndex = tab,
                           .password = password};
    };
    FormSpec form{.name = "frmSetPass",
                  .caption = u"密码设置",
                  .width = 3840,
                  .height = 2700,
                  .icon = FormSpec::Icon::None};
    // The boxes take tab indices 0 to 3 and the buttons 4 and 5, so tabbing moves through the
    // boxes and then the buttons; the labels follow at 6 to 9.
    form.controls = {
        label(u"旧的密码：", 360, 495, 900, 6),
        label(u"新的密码：", 360, 900, 900, 7),
        label(u"确认新的密码：", 0, 1260, 1260, 8),
        label(u"提示：", 720, 1620, 540, 9),
        box("OldPass", 450, 240, 0, true),
        box("NewPass", 855, 240, 1, true),
        box("NewPass2", 1215, 240, 2, true),
        box("txtTip", 1575, 285, 3, false),
        {.kind = K::CommandButton,
         .name = "Ok_cmd",
         .caption = u"确认",
         .left = 450,
         .top = 2115,
         .width = 1320,
         .height = 375,
         .tabIndex = 4,
         .isDefault = true},
        {.kind = K::CommandButton,
         .name = "Cancel_cmd",
         .caption = u"取消",
         .left = 2070,
         .top = 2115,
         .width = 1275,
         .height = 375,
         .tabIndex = 5},
    };
    return form;
}

void frmSetPass::Form_Load() {
    m_form->clearIcon();
    TextBox& oldPass = m_form->textBox("OldPass");
    if (m_context.passwordSettings().storedForm().empty()) {
        oldPass.setEnabled(false);
        // The disabled box takes the system inactive-title-bar colour.
        oldPass.setBackColour(Colour::system(Colour::kInactiveTitleBar));
        m_form->textBox("NewPass").setFocus();
    } else {
        oldPass.setFocus();
    }
}

void frmSetPass::Ok_cmd_Click() {
    PasswordSettings settings = m_context.passwordSettings();
    const PassTransform transform(m_context.codec());
    TextBox& oldPass = m_form->textBox("OldPass");
    TextBox& newPass = m_form->textBox("NewPass");

    // With no password set the old box is disabled and empty, and the empty text matches.
    if (!transform.CheckPass(oldPass.text(), settings.storedForm())) {
        // After a wrong old password, all three password boxes are emptied for a fresh entry.
        oldPass.setText({});
        clearNewBoxes();
        say(u"原密码错误");
        oldPass.setFocus();
        return;
    }
    // The texts are compared before any encoding, so a mismatch is reported even for text outside
    // the domain.
    if (newPass.text() != m_form->textBox("NewPass2").text()) {
        say(u"两次输入的密码不同");
        clearNewBoxes();
        newPass.setFocus();
        return;
    }
    // An empty new password gives the empty stored form: the protection is off.
    const std::optional<std::u16string> stored = transform.EncodePass(newPass.text());
    // No result means the new text is outside the transform's domain; nothing is saved.
    if (!stored) {
        say(u"密码只能包含英文字母、数字和符号");
        clearNewBoxes();
        newPass.setFocus();
        return;
    }
    settings.saveStoredForm(*stored);
    // The hint is saved with every saved password, an empty one included, replacing the old hint.
    settings.saveHint(m_form->textBox("txtTip").text());
    m_form->hide();
}

void frmSetPass::clearNewBoxes() {
    m_form->textBox("NewPass").setText({});
    m_form->textBox("NewPass2").setText({});
}

void frmSetPass::say(const std::u16string& message) {
    m_context.prompts().MsgBox(message, Msg::OkOnly, AppInfo::title());
}

void frmSetPass::Cancel_cmd_Click() {
    // Nothing is saved; the settings stay as they were.
    m_form->hide();
}
