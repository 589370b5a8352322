/*
 * Builds the About box from the static layout() spec and wires its two handlers: OK hides the
 * form, and a click on the mail label asks the Shell to open a mailto link. The constructor makes
 * the form, attaches both handlers, then runs Form_Load, which replaces the title label's
 * placeholder caption with the program title. Hiding leaves the object alive; the main window's
 * aboutBox() then reports null, so the next About click builds a fresh box.
 */
#include "about/frmAbout.h"

#include "common/AppInfo.h"
#include "platform/Shell.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Toolkit.h"

// m_shell is set before m_form because it is declared first; both handlers capture this, so the
// box must outlive its form's events, which the unique_ptr member ensures.
frmAbout::frmAbout(Toolkit& toolkit, Shell& shell)
    : m_shell(shell), m_form(toolkit.createForm(layout())) {
    m_form->button("cmdOK").onClick([this] { cmdOK_Click(); });
    m_form->label("Label4").onClick([this] { Label4_Click(); });
    // Runs last, so the title is set on a form whose controls already exist.
    Form_Load();
}

frmAbout::~frmAbout() = default;

// Static and free of any Toolkit, so the spec can be built and inspected without making a window.
FormSpec frmAbout::layout() {
    using K = ControlKind;
    FormSpec form{.name = "frmAbout",
                  .caption = u"关于",
                  .width = 7170,
                  .height = 3915,
                  .border = FormSpec::Border::FixedDialog,
                  .icon = FormSpec::Icon::Program};
    form.controls = {
        {.kind = K::CommandButton,
         .name = "cmdOK",
         .caption = u"确定",
         .left = 5160,
         .top = 3240,
         .width = 1500,
         .height = 345,
         .tabIndex = 0,
         .isDefault = true,
         .isCancel = true},
        // The title's stored text is replaced at load and never shown.
        {.kind = K::Label,
         .name = "lblTitle",
         .caption = u"app.path",
         .left = 1050,
         .top = 120,
         .width = 1200,
         .height = 285,
         .foreColour = Colour::rgb(0, 0, 192),
         .fontSize = 14.25},
        {.kind = K::Label,
         .name = "lblDescription",
         .caption = description(),
         .left = 1080,
         .top = 720,
         .width = 5325,
         .height = 915,
         .wordWrap = true,
         .foreColour = Colour::rgb(0, 0, 0)},
        {.kind = K::Label,
         .name = "lblVersion",
         .caption = u"版本：" + AppInfo::version(),
         .left = 1080,
         .top = 1800,
         .width = 3885,
         .height = 225},
        {.kind = K::Label,
         .name = "Label5",
         .caption = u"E-Mail:",
         .left = 1080,
         .top = 2760,
         .width = 630,
         .height = 180},
        {.kind = K::Label,
         .name = "Label4",
         .caption = mailAddress(),
         .left = 1800,
         .top = 2760,
         .width = 1440,
         .height = 180,
         .link = true,
         .foreColour = Colour::rgb(0, 0, 255),
         .fontSize = 9,
         .underline = true},
        // Laid out a little wider than the box, which cuts it at its edge.
        {.kind = K::Line,
         .name = "Line1",
         .left = 0,
         .top = 3000,
         .width = 7200,
         .height = 0,
         .foreColour = Colour::rgb(128, 128, 128)},
    };
    return form;
}

std::u16string frmAbout::mailAddress() {
    return u"sentinel@example.com";
}

std::u16string frmAbout::description() {
    return u"本软件以监控窗口标题来达到管理窗口的目的，通过设置适当的关键字可以自动关闭一些存在"
           u"不良信息的窗口，防止某些人浏览一些含有不良信息的网站（如色情网站等）。本软件可以设置"
           u"密码，防止他人随意修改关键字,同时它还具有隐藏、开机自动运行的功能，可以实现一劳永逸.";
}

void frmAbout::Form_Load() {
    m_form->label("lblTitle").setText(AppInfo::title());
}

void frmAbout::cmdOK_Click() {
    // Only hides: a hidden box fails aboutBox()'s visible() check, and the next About click builds
    // a new box in its place.
    m_form->hide();
}

void frmAbout::Label4_Click() {
    // The address is read back from the label at click time, so the link is "mailto:" followed by
    // the caption that mailAddress() gave the label in layout().
    m_shell.open(u"mailto:" + m_form->label("Label4").text());
}
