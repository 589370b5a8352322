#include "app/frmStart.h"

#include "app/frmMain.h"
#include "common/AppInfo.h"
#include "password/CLogin.h"
#include "password/LoginContext.h"
#include "platform/InstanceGuard.h"
#include "platform/SettingsStore.h"
#include "platform/WakeUpChannel.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/Toolkit.h"

#include <algorithm>

namespace {

const std::u16string kSection = u"lgpw";
const std::u16string kKey = u"hwnd";

// The only argument the program knows is "/auto", in any letter case.
bool isAuto(std::u16string arguments) {
    std::transform(arguments.begin(), arguments.end(), arguments.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; });
    return arguments == u"/auto";
}

std::u16string decimal(std::int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

frmStart::frmStart(StartServices services)
    : m_services(std::move(services)), m_form(m_services.toolkit.createForm(layout())) {
    m_form->textBox("txtShow").onChange([this] { txtShow_Change(); });
}

frmStart::~frmStart() = default;

FormSpec frmStart::layout() {
    return {.name = "frmStart",
            .caption = AppInfo::title(),
            .controls = {{.kind = ControlKind::TextBox, .name = "txtShow", .tabIndex = 0}}};
}

void frmStart::releaseInstance() {
    if (m_listening)
        m_services.wakeUp.close();
    m_services.instance.release();
}

void frmStart::Form_Load(const std::u16string& arguments) {
    if (m_services.instance.anotherInstanceRuns()) {
        m_services.wakeUp.send(m_services.settings.GetSetting(AppInfo::title(), kSection, kKey),
                               wakeUpText());
        m_services.endProcess();
        return;
    }

    m_listening = true;
    m_wakeUpId = m_services.wakeUp.open([this](const std::u16string& text) { receive(text); },
                                        m_services.instance.held());
    m_services.settings.SaveSetting(AppInfo::title(), kSection, kKey, decimal(m_wakeUpId));

    m_main = m_services.loadMain();

    if (isAuto(arguments))
        return;
    if (CLogin(m_services.login).Pass())
        m_main->form().show();
    else
        m_services.endProcess();
}

void frmStart::receive(const std::u16string& text) {
    TextBox& txtShow = m_form->textBox("txtShow");
    // A request that arrives while an earlier one is still being handled (its login dialog
    // is open) would not change the text; it goes to the gate, which brings the open dialog
    // forward and refuses, so no second dialog ever opens.
    if (!txtShow.text().empty() && text == txtShow.text()) {
        if (text == wakeUpText() && m_main && !m_main->form().visible())
            CLogin(m_services.login).Pass();
        return;
    }
    txtShow.setText(text);
}

void frmStart::txtShow_Change() {
    TextBox& txtShow = m_form->textBox("txtShow");
    const std::u16string text = txtShow.text();
    // Clearing the box changes it too; that change has nothing to handle.
    if (text.empty())
        return;
    if (m_main && text == wakeUpText()) {
        // A visible window comes back without a password; a hidden one only through the gate.
        if (m_main->form().visible() || CLogin(m_services.login).Pass())
            m_main->form().show();
    }
    txtShow.setText({});
}
