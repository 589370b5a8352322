/*
 * Tests the About form on fake platform doubles. The first test checks its window and controls
 * against the form spec, each label's text as loaded, and the spec's colours, font size and link
 * flags. The second checks that Enter, Escape, the OK button and the close box each hide the form
 * without asking anything. The third checks that the mail label opens a mailto through the
 * recorded shell and that other labels open nothing. Each test builds frmAbout on the fixture's
 * toolkit and shell, then reaches the fake form through formOf to read its spec and to simulate
 * keys and clicks.
 */
#include "about/frmAbout.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeForm.h"
#include "platform/fake/FakeToolkit.h"
#include "platform/fake/RecordingShell.h"
#include "platform/fake/ScriptedPrompts.h"
#include "ui/CommandButton.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class FrmAbout : public ::testing::Test {
protected:
    // The cast holds only while FakeToolkit creates FakeForm objects; a dynamic_cast on a
    // reference throws std::bad_cast for any other form type.
    FakeForm& formOf(frmAbout& about) { return dynamic_cast<FakeForm&>(about.form()); }

    FakeEventLoop loop;
    ScriptedPrompts prompts;
    // Declared after loop and prompts, so both already exist when the toolkit is built with
    // references to them.
    FakeToolkit toolkit{loop, prompts};
    RecordingShell shell;
};

// Linear search by name that returns the first match, or nullptr, so callers can ASSERT before
// dereferencing.
const ControlSpec* control(const FormSpec& form, const std::string& name) {
    for (const ControlSpec& c : form.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST_F(FrmAbout, ItsWindowAndControlsAreThoseOfTheLayoutWordForWord) {
    frmAbout about(toolkit, shell);
    const FakeForm& form = formOf(about);
    const FormSpec& spec = form.spec();
    EXPECT_EQ(about.form().caption(), u"关于");
    EXPECT_EQ(spec.width, 7170);
    EXPECT_EQ(spec.height, 3915);
    EXPECT_EQ(spec.border, FormSpec::Border::FixedDialog);
    EXPECT_FALSE(spec.minButton);
    EXPECT_EQ(spec.icon, FormSpec::Icon::Program);
    // Constructing the form only loads it; the other tests call show() before they expect it to be
    // visible.
    EXPECT_FALSE(about.form().visible()) << "loaded, not shown";

    struct Expect {
        const char* name;
        std::u16string text; // as shown once loaded
        int left, top, width, height;
    };
    // Text is read from the live label, while position and size are read from the spec, so the two
    // sources are checked against the same name.
    const Expect expects[] = {
        {"lblTitle", u"墨枫哨兵", 1050, 120, 1200, 285},
        {"lblDescription",
         u"本软件以监控窗口标题来达到管理窗口的目的，通过设置适当的关键字可以自动关闭一些存在"
         u"不良信息的窗口，防止某些人浏览一些含有不良信息的网站（如色情网站等）。本软件可以设置"
         u"密码，防止他人随意修改关键字,同时它还具有隐藏、开机自动运行的功能，可以实现一劳永逸.",
         1080, 720, 5325, 915},
        {"lblVersion", u"版本：1.00", 1080, 1800, 3885, 225},
        {"Label5", u"E-Mail:", 1080, 2760, 630, 180},
        {"Label4", frmAbout::mailAddress(), 1800, 2760, 1440, 180},
    };
    for (const Expect& e : expects) {
        const ControlSpec* c = control(spec, e.name);
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(about.form().label(e.name).text(), e.text) << e.name;
        EXPECT_EQ(c->left, e.left) << e.name;
        EXPECT_EQ(c->top, e.top) << e.name;
        EXPECT_EQ(c->width, e.width) << e.name;
        EXPECT_EQ(c->height, e.height) << e.name;
    }
    EXPECT_NE(frmAbout::mailAddress().find(u'@'), std::u16string::npos);
    EXPECT_EQ(control(spec, "lblTitle")->foreColour, Colour::rgb(0, 0, 192));
    EXPECT_DOUBLE_EQ(control(spec, "lblTitle")->fontSize, 14.25);
    EXPECT_EQ(control(spec, "Label4")->foreColour, Colour::rgb(0, 0, 255));
    EXPECT_TRUE(control(spec, "Label4")->underline);
    EXPECT_TRUE(control(spec, "Label4")->link);
    EXPECT_FALSE(control(spec, "Label5")->link);

    const ControlSpec* ok = control(spec, "cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->caption, u"确定");
    EXPECT_EQ((std::array{ok->left, ok->top, ok->width, ok->height}),
              (std::array{5160, 3240, 1500, 345}));
    EXPECT_TRUE(about.form().button("cmdOK").isDefault());
    EXPECT_TRUE(ok->isCancel);
    EXPECT_EQ(form.focused(), "cmdOK") << "first in the tab order";
    const ControlSpec* line = control(spec, "Line1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, ControlKind::Line);
    // The line is compared by its end point, left plus width, and a height of 0 makes it run flat
    // along top 3000.
    EXPECT_EQ((std::array{line->left, line->top, line->left + line->width, line->height}),
              (std::array{0, 3000, 7200, 0}));
    EXPECT_EQ(line->foreColour, Colour::rgb(128, 128, 128));
}

TEST_F(FrmAbout, EnterEscapeOkAndTheCloseBoxEachCloseTheBox) {
    struct Case {
        const char* how;
        std::function<void(FakeForm&)> act;
    };
    const Case cases[] = {
        {"Enter", [](FakeForm& f) { f.pressEnter(); }},
        {"Escape", [](FakeForm& f) { f.pressEscape(); }},
        {"click", [](FakeForm& f) { EXPECT_TRUE(f.click("cmdOK")); }},
        {"close box", [](FakeForm& f) { f.closeBox(); }},
    };
    // A fresh form for each case, so what one dismissal leaves behind cannot make the next case
    // pass.
    for (const Case& c : cases) {
        frmAbout about(toolkit, shell);
        about.form().show();
        ASSERT_TRUE(about.form().visible()) << c.how;
        c.act(formOf(about));
        EXPECT_FALSE(about.form().visible()) << c.how;
    }
    // asked() is still empty after all four cases, so no dismissal went through a message box or
    // prompt.
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(FrmAbout, MailLinkOpensMailtoTheShownAddressAndTheBoxStays) {
    frmAbout about(toolkit, shell);
    about.form().show();
    FakeForm& form = formOf(about);
    EXPECT_TRUE(form.clickLabel("Label4"));
    // Exactly one open, made of the mailto scheme followed by the same address the label shows.
    EXPECT_EQ(shell.opened(), std::vector<std::u16string>{u"mailto:" + frmAbout::mailAddress()});
    // Another label is no link.
    EXPECT_TRUE(form.clickLabel("Label5"));
    // Clicking an ordinary label still returns true but opens nothing, so the count stays at one.
    EXPECT_EQ(shell.opened().size(), 1u);
    // Opening mail leaves the box shown.
    EXPECT_TRUE(about.form().visible());
}

} // namespace
