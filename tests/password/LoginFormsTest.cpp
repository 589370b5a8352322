// The login gate and its two dialogs on the toolkit in memory: what the user does inside
// each modal dialog is scripted before the gate shows it.
#include "SystemCodec936.h"
#include "common/AppInfo.h"
#include "password/CLogin.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "password/frmPassword.h"
#include "password/frmSetPass.h"
#include "platform/fake/FakeCommandButton.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeForm.h"
#include "platform/fake/FakeTextBox.h"
#include "platform/fake/FakeToolkit.h"
#include "platform/fake/MemorySettingsStore.h"
#include "platform/fake/ScriptedPrompts.h"
#include "ui/CommandButton.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::u16string kExeDir = u"/opt/墨枫/bin";

// The login gate's world in memory: the settings, the prompts, the toolkit and the context
// over them. The fixture has one; a table makes a fresh one for each case.
struct LoginWorld {
    // The password of a case, stored as the dialog writes it; empty: none.
    void storePassword(const std::u16string& password) {
        // An empty password writes nothing, not even an empty stored form, so the store has no key
        // at all. The dereference relies on each case's password lying inside the transform's
        // domain, as "Secret1", "abc" and "Old" do.
        if (!password.empty())
            store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor",
                              *PassTransform(codec).EncodePass(password));
    }
    const SystemCodec936 codec;
    MemorySettingsStore store;
    ScriptedPrompts prompts;
    FakeEventLoop loop;
    // Members are built in declaration order. The toolkit takes the loop and prompts, and the
    // context takes the store, toolkit and codec, so both must come after everything they refer
    // to.
    FakeToolkit toolkit{loop, prompts};
    LoginContext context{store, toolkit, codec, AppInfo(kExeDir, u"sentinel")};
};

// Inheriting the world gives each TEST_F its members directly. gtest builds a new fixture for
// every test, so nothing carries over between tests.
class LoginForms : public ::testing::Test, protected LoginWorld {
protected:
    // Settings as an earlier run left them; the spelling of section and key differs on
    // purpose from the reads.
    void givenPassword(const std::u16string& password) {
        // The tests that call this expect the gate to accept the matching password. That only
        // holds if the reads find this value despite the differing letter case.
        store.SaveSetting(AppInfo::title(), u"LGPW", u"endoor",
                          *PassTransform(codec).EncodePass(password));
    }
    void givenHint(const std::u16string& hint) {
        // The hint goes under the executable directory rather than under the title, the same place
        // the table test writes it.
        store.SaveSetting(kExeDir, u"lgpw", u"Tip", hint);
    }
};

using Act = std::function<void(FakeForm&)>;

// A refused password leaves the box empty and focused, ready for the next attempt.
void expectReadyForAnother(FakeForm& f) {
    // A hidden form means the act closed the dialog, for example with the right password, so there
    // is no box left to check.
    if (!f.visible())
        return;
    EXPECT_EQ(f.textBox("Mima_Text").text(), u"");
    EXPECT_EQ(f.focused(), "Mima_Text");
}

// The lambda captures the text by value so that it outlives this call. Enter goes through whatever
// the form treats as its default button.
Act typeThenEnter(std::u16string text) {
    return [text](FakeForm& f) {
        EXPECT_TRUE(f.type("Mima_Text", text));
        f.pressEnter();
        expectReadyForAnother(f);
    };
}

// Same as typeThenEnter, but it presses the OK button by name instead of relying on the default
// button.
Act typeThenOk(std::u16string text) {
    return [text](FakeForm& f) {
        EXPECT_TRUE(f.type("Mima_Text", text));
        EXPECT_TRUE(f.click("Ok_cmd"));
        expectReadyForAnother(f);
    };
}

TEST_F(LoginForms, TheLoginDialogIsItsTable) {
    givenPassword(u"pw");
    frmPassword dialog(context);
    // A reference dynamic_cast throws std::bad_cast if the form is not the in-memory one. That
    // fails the test instead of letting it read through a wrong pointer.
    auto& form = dynamic_cast<FakeForm&>(dialog.form());
    EXPECT_EQ(form.caption(), u"登录");
    EXPECT_EQ(form.spec().width, 3135);
    EXPECT_EQ(form.spec().height, 1305);
    EXPECT_EQ(form.spec().icon, FormSpec::Icon::None);
    EXPECT_FALSE(form.spec().minButton);
    EXPECT_TRUE(form.fakeTextBox("Mima_Text").password());
    EXPECT_EQ(form.focused(), "Mima_Text");
    EXPECT_TRUE(form.button("Ok_cmd").isDefault());
    EXPECT_EQ(form.fakeButton("Ok_cmd").caption(), u"确定");
    EXPECT_EQ(form.fakeButton("cmdTip").caption(), u"提示");
    EXPECT_EQ(form.fakeButton("cmdCancel").caption(), u"取消");
    // The icon is taken away each time it becomes active.
    form.show();
    form.activate();
    // Showing and then activating each clear the icon, which gives the count of 2.
    EXPECT_EQ(form.iconClears(), 2);
}

TEST_F(LoginForms, TheGateAnswersWhatTheUserDidInTheDialog) {
    const std::u16string wrong = u"密码错误 | " + AppInfo::title();
    const std::u16string hint = u"猫的名字 + 生日";
    struct Case {
        const char* name;
        std::u16string password; // empty: none set
        std::u16string hint;
        std::vector<Act> acts; // one session in the dialog, in order
        bool granted;
        std::vector<std::u16string> messages;
    };
    // A case's acts form one session in a single dialog. Only the last act may close it; each
    // earlier act must leave it open for the next.
    const std::vector<Case> cases = {
        {"no password: granted unasked", u"", hint, {}, true, {}},
        {"right password, Enter", u"Secret1", u"", {typeThenEnter(u"Secret1")}, true, {}},
        {"right password, OK", u"Secret1", u"", {typeThenOk(u"Secret1")}, true, {}},
        {"wrong, then right",
         u"Secret1",
         u"",
         {typeThenEnter(u"secret1"), typeThenOk(u"Secret1")},
         true,
         {wrong}},
        {"the hint under its own caption",
         u"Secret1",
         hint,
         {[](FakeForm& f) { EXPECT_TRUE(f.click("cmdTip")); }, typeThenEnter(u"Secret1")},
         true,
         {hint + u" | 提示"}},
        {"outside the transform's domain, then Cancel",
         u"abc",
         u"",
         {typeThenEnter(u"密码"), [](FakeForm& f) { EXPECT_TRUE(f.click("cmdCancel")); }},
         false,
         {wrong}},
        {"Escape", u"Secret1", u"", {[](FakeForm& f) { f.pressEscape(); }}, false, {}},
        {"close box after a wrong one",
         u"Secret1",
         u"",
         {typeThenEnter(u"x"), [](FakeForm& f) { f.closeBox(); }},
         false,
         {wrong}},
    };
    // Each case gets a fresh LoginWorld, so stored settings, the prompt log and the write count
    // never leak from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginWorld fresh;
        fresh.storePassword(c.password);
        // The hint is saved even when empty. That way the enabled state of the hint button depends
        // only on the hint's text.
        fresh.store.SaveSetting(kExeDir, u"lgpw", u"Tip", c.hint);
        // The count is taken after the setup writes, so only writes made by the gate itself can
        // change it.
        const int writesBefore = fresh.store.writeCount();
        bool tipEnabled = false;
        // Only cases with acts script the dialog. tipEnabled therefore stays false and is not
        // compared for the case without acts.
        if (!c.acts.empty()) {
            // The by-reference captures are used while Pass runs, since tipEnabled is read only
            // after Pass returns.
            fresh.toolkit.whenModal("frmPassword", [&](FakeForm& f) {
                tipEnabled = f.button("cmdTip").enabled();
                for (size_t i = 0; i < c.acts.size(); ++i) {
                    c.acts[i](f);
                    const bool last = i + 1 == c.acts.size();
                    // ASSERT returns from the callback on failure, skipping the remaining acts.
                    // For "wrong, then right", the dialog must be visible after step 0 and hidden
                    // after step 1.
                    ASSERT_EQ(f.visible(), !last) << "after step " << i;
                }
            });
        }
        EXPECT_EQ(CLogin(fresh.context).Pass(), c.granted);
        // No form may remain open once Pass has returned, whether access was granted or refused.
        EXPECT_EQ(fresh.toolkit.leftOpen(), 0);
        EXPECT_EQ(fresh.toolkit.modalShown(), std::vector<std::string>{"frmPassword"});
        if (!c.acts.empty()) {
            EXPECT_EQ(tipEnabled, !c.hint.empty());
        }
        // Each prompt is joined as "text | caption" to match the expected messages. The
        // wrong-password message must therefore carry the application title as its caption.
        std::vector<std::u16string> shown;
        for (const auto& asked : fresh.prompts.asked())
            shown.push_back(asked.text + u" | " + asked.caption);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(fresh.store.writeCount(), writesBefore) << "the login writes nothing";
        // Once the gate has answered, the context must no longer point at an open login form.
        EXPECT_EQ(fresh.context.openLogin(), nullptr);
    }
}

TEST_F(LoginForms, ASecondRequestWhileTheLoginIsOpenBringsItForwardAndIsRefused) {
    givenPassword(u"pw");
    std::optional<bool> second;
    toolkit.whenModal("frmPassword", [&](FakeForm& f) {
        // Hiding the dialog lets the nested request show that it makes the existing form visible
        // again, instead of opening a new one.
        f.hide(); // as if the user put it behind another window, or minimised it
        // The second request runs while the first dialog is still modal and must answer false. The
        // outer request is then settled by typing the right password.
        second = CLogin(context).Pass();
        EXPECT_TRUE(f.visible()) << "brought forward";
        typeThenEnter(u"pw")(f);
    });
    EXPECT_TRUE(CLogin(context).Pass()) << "the first request still gets its answer";
    EXPECT_EQ(second, false);
    EXPECT_EQ(toolkit.modalShown().size(), 1u) << "no second dialog";
}

TEST_F(LoginForms, TheSetPasswordDialogIsItsTable) {
    for (const bool passwordSet : {false, true}) {
        SCOPED_TRACE(passwordSet ? "password set" : "no password");
        LoginWorld fresh;
        if (passwordSet)
            fresh.store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor", u"7645A6");
        frmSetPass dialog(fresh.context);
        auto& form = dynamic_cast<FakeForm&>(dialog.form());
        EXPECT_EQ(form.caption(), u"密码设置");
        EXPECT_EQ(form.spec().width, 3840);
        EXPECT_EQ(form.spec().height, 2700);
        EXPECT_EQ(form.spec().icon, FormSpec::Icon::None);
        // At least one icon clear is expected, since the form has only been built and not yet
        // shown or activated.
        EXPECT_GE(form.iconClears(), 1);
        for (const char* box : {"OldPass", "NewPass", "NewPass2"})
            EXPECT_TRUE(form.fakeTextBox(box).password()) << box;
        EXPECT_FALSE(form.fakeTextBox("txtTip").password());
        EXPECT_EQ(form.textBox("txtTip").text(), u"") << "the current hint is not shown";
        EXPECT_TRUE(form.button("Ok_cmd").isDefault());
        // With no password there is no old password to check, so the old box is disabled and focus
        // starts at the new one.
        EXPECT_EQ(form.textBox("OldPass").enabled(), passwordSet);
        EXPECT_EQ(form.focused(), passwordSet ? "OldPass" : "NewPass");
        // A disabled old box takes the inactive-title-bar system colour. With a password set, no
        // colour is set on it at all.
        const std::optional<Colour> back =
            passwordSet ? std::nullopt
                        : std::optional<Colour>(Colour::system(Colour::kInactiveTitleBar));
        EXPECT_EQ(form.fakeTextBox("OldPass").backColour(), back);
    }
}

struct Attempt {
    std::u16string oldPass, newPass, newPass2, tip;
    // The defaults describe an accepted attempt: no message, and the dialog closes.
    std::u16string message = {};                 // shown; empty: none, the dialog closes
    std::u16string oldAfter = {}, newAfter = {}; // the boxes after the message
    std::string focusAfter = {};
};

TEST_F(LoginForms, TheSetPasswordDialogWritesOnlyWhatItAccepts) {
    const std::u16string wrongOld = u"原密码错误";
    const std::u16string differ = u"两次输入的密码不同";
    const std::u16string domain = u"密码只能包含英文字母、数字和符号";
    struct Case {
        const char* name;
        std::u16string password; // before; empty: none
        std::vector<Attempt> attempts;
        std::function<void(FakeForm&)> end;        // after the attempts; none: the last one closed
        std::optional<std::u16string> newPassword; // none: nothing written
        std::u16string hintAfter;
    };
    // These three lambdas each end the dialog without accepting, so any case using them expects no
    // write.
    const auto cancel = [](FakeForm& f) { EXPECT_TRUE(f.click("Cancel_cmd")); };
    const auto closeBox = [](FakeForm& f) { f.closeBox(); };
    const auto escape = [](FakeForm& f) { f.pressEscape(); };
    const std::vector<Case> cases = {
        {"first use", u"", {{u"", u"Secret1", u"Secret1", u"my hint"}}, {}, u"Secret1", u"my hint"},
        {"change", u"Old", {{u"Old", u"New 2", u"New 2", u"h"}}, {}, u"New 2", u"h"},
        {"wrong old, then right",
         u"Old",
         {{u"old", u"abc", u"abc", u"", wrongOld, u"", u"", "OldPass"},
          {u"Old", u"abc", u"abc", u"t"}},
         {},
         u"abc",
         u"t"},
        {"differing entries, then Cancel",
         u"Old",
         {{u"Old", u"abc", u"abd", u"", differ, u"Old", u"", "NewPass"}},
         cancel,
         std::nullopt,
         u""},
        {"outside the domain, then the close box",
         u"",
         {{u"", u"密码", u"密码", u"", domain, u"", u"", "NewPass"}},
         closeBox,
         std::nullopt,
         u""},
        {"Escape writes nothing", u"Old", {}, escape, std::nullopt, u""},
        {"an empty new password removes the protection",
         u"Old",
         {{u"Old", u"", u"", u"still a hint"}},
         {},
         u"",
         u"still a hint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginWorld fresh;
        fresh.storePassword(c.password);
        const int writesBefore = fresh.store.writeCount();
        fresh.toolkit.whenModal("frmSetPass", [&](FakeForm& f) {
            for (const Attempt& a : c.attempts) {
                // The count before each attempt lets the test check that a refused attempt adds
                // exactly one message.
                const size_t messagesBefore = fresh.prompts.asked().size();
                // The old box takes nothing while it is disabled.
                EXPECT_EQ(f.type("OldPass", a.oldPass), f.textBox("OldPass").enabled());
                EXPECT_TRUE(f.type("NewPass", a.newPass));
                EXPECT_TRUE(f.type("NewPass2", a.newPass2));
                EXPECT_TRUE(f.type("txtTip", a.tip));
                f.pressEnter();
                if (a.message.empty()) {
                    EXPECT_FALSE(f.visible());
                    continue;
                }
                ASSERT_TRUE(f.visible());
                ASSERT_EQ(fresh.prompts.asked().size(), messagesBefore + 1);
                EXPECT_EQ(fresh.prompts.asked().back().text, a.message);
                EXPECT_EQ(fresh.prompts.asked().back().caption, AppInfo::title());
                // A wrong old password clears the old box and moves focus to it. Differing entries
                // keep the old box, clear both new boxes and focus NewPass.
                EXPECT_EQ(f.textBox("OldPass").text(), a.oldAfter);
                EXPECT_EQ(f.textBox("NewPass").text(), a.newAfter);
                EXPECT_EQ(f.textBox("NewPass2").text(), u"");
                EXPECT_EQ(f.focused(), a.focusAfter);
                // Clearing the hint and old boxes means the next attempt types into empty boxes,
                // whatever the refusal left in them.
                f.textBox("txtTip").setText({});
                f.textBox("OldPass").setText({});
            }
            // An empty end marks a case whose last attempt already closed the dialog.
            if (c.end)
                c.end(f);
        });
        // SetPassword shows the dialog modally, and the scripted callback above runs inside this
        // call.
        CLogin(fresh.context).SetPassword();
        EXPECT_EQ(fresh.toolkit.leftOpen(), 0);
        // With nothing accepted, no write at all is allowed. Checking the write count also rules
        // out writing the same value back.
        if (!c.newPassword) {
            EXPECT_EQ(fresh.store.writeCount(), writesBefore);
            continue;
        }
        const PasswordSettings settings = fresh.context.passwordSettings();
        // The check compares against the transform's own encoding, so it does not depend on how
        // the stored form is laid out.
        EXPECT_EQ(settings.storedForm(), *PassTransform(codec).EncodePass(*c.newPassword));
        EXPECT_EQ(settings.hint(), c.hintAfter);
    }
}

} // namespace
