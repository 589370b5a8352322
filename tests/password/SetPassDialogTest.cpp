/*
 * Drives the password-setting dialog through CLogin's SetPassword by typing into its boxes and
 * pressing its buttons. It then checks what reached an in-memory settings store and whether later
 * logins through the password dialog succeed. ModalDriver runs a callback when the named modal
 * dialog appears. ScriptedPrompts records every message and can run a hook while one is open,
 * which is how the box contents at the moment of a message are caught. One table covers
 * acceptance, each refusal message, Cancel and the close box; two further tests check the exact
 * writes and the window's layout, focus and tab order.
 */
#include "ModalDriver.h"
#include "QtLogin.h"

#include "common/AppInfo.h"
#include "password/CLogin.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "password/frmSetPass.h"
#include "platform/fake/MemorySettingsStore.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtColours.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A directory with Chinese characters in it. The dialog keeps the hint under this path as the
// application name, so the path goes through QtText conversions both ways.
const QString kExeDir = QString::fromUtf8("/home/用户/sentinel");

// Finds a widget by object name; a missing one records a failure naming it, and the null pointer
// is returned as is.
template <typename T> T* child(QDialog& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Reads with an all-lower-case section and key while the dialog writes lgPw and EnDoor, so it
// finds the value only because the store matches these names regardless of case.
QString storedForm(MemorySettingsStore& store) {
    return QtText::toQ(store.GetSetting(AppInfo::title(), u"lgpw", u"endoor"));
}

// Relies on the same case-blind matching of names, here for the hint kept under the executable's
// directory.
QString hint(MemorySettingsStore& store) {
    return QtText::toQ(store.GetSetting(QtText::fromQ(kExeDir), u"LGPW", u"tip"));
}

// The stored form of a password, as the dialog writes it.
QString encoded(const QString& password) {
    // A fresh codec and transform encode the password, and comparisons with the store rely on this
    // matching the dialog's encoding. The result is dereferenced unchecked, so it is only called
    // with passwords the transform accepts.
    const IconvCodec936 codec;
    return QtText::toQ(*PassTransform(codec).EncodePass(QtText::fromQ(password)));
}

// One press of a button after filling the boxes, and what the dialog shows afterwards.
struct Attempt {
    QString oldPass, newPass, newPass2, tip;
    // CloseBox closes the window itself and presses neither button.
    enum Button { Ok, Cancel, CloseBox } button = Ok;
    QString message = {}; // the one message expected, or none
    // After a failed OK: the boxes' texts and the focus.
    QString oldAfter = {}, newAfter = {}, new2After = {};
    // Non-null marks an attempt the dialog refuses: the box texts and focus are then checked, and
    // the boxes are cleared for the next attempt. Null skips all of that.
    const char* focusAfter = nullptr;
};

// Fills the boxes (a disabled box cannot be typed into and is left alone) and presses.
void perform(QDialog& dialog, const Attempt& a) {
    // Listed in tab order, so the hint box is filled last, just before the button press.
    const std::pair<const char*, QString> boxes[] = {{"OldPass", a.oldPass},
                                                     {"NewPass", a.newPass},
                                                     {"NewPass2", a.newPass2},
                                                     {"txtTip", a.tip}};
    for (const auto& [name, text] : boxes) {
        auto* box = child<QLineEdit>(dialog, name);
        // With no password set the old-password box is disabled, so the attempt's oldPass is never
        // typed.
        if (!box->isEnabled())
            continue;
        box->setFocus();
        ModalDriver::typeText(box, text);
        // text() gives the plain characters even when the box echoes asterisks, so this compares
        // exactly what was typed.
        EXPECT_EQ(box->text(), text) << name;
    }
    switch (a.button) {
    case Attempt::Ok:
        QTest::mouseClick(child<QPushButton>(dialog, "Ok_cmd"), Qt::LeftButton);
        break;
    case Attempt::Cancel:
        QTest::mouseClick(child<QPushButton>(dialog, "Cancel_cmd"), Qt::LeftButton);
        break;
    // No button is pressed; the expectations require a plain close to act as a cancel that writes
    // nothing.
    case Attempt::CloseBox:
        dialog.close();
        break;
    }
}

// Passes the gate with one typed password, Enter; a refused one is followed by Cancel.
// Returns the gate's answer and whether the hint button was enabled.
std::pair<bool, bool> passGate(LoginContext& context, const QString& typed) {
    // Stays false when no dialog appears, which is what happens when no password is stored.
    bool tipEnabled = false;
    // The callback runs once the password dialog opens inside Pass().
    ModalDriver driver(QStringLiteral("frmPassword"), [&](QDialog& dialog) {
        tipEnabled = child<QPushButton>(dialog, "cmdTip")->isEnabled();
        auto* box = child<QLineEdit>(dialog, "Mima_Text");
        ModalDriver::typeText(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        // Enter on a right password closes the dialog. A refused one leaves it open, and Cancel
        // then ends the gate with a refusal.
        if (dialog.isVisible())
            QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    });
    const bool granted = CLogin(context).Pass();
    return {granted, tipEnabled};
}

struct SetPassCase {
    const char* name;
    QString password; // set before; empty: none
    QString hintBefore;
    std::vector<Attempt> attempts;      // the last one closes the dialog
    std::optional<QString> newPassword; // the password set at the end; none: nothing written
    QString hintAfter;
    // Logins tried afterwards, with the answer expected.
    std::vector<std::pair<QString, bool>> logins = {};
    // Compared only for logins made while a password is stored; an empty hint gives a disabled
    // hint button.
    bool tipEnabledAfter = false;
};

TEST(SetPassDialog, SetPassTable) {
    const QString wrongOld = QStringLiteral("原密码错误");
    const QString differ = QStringLiteral("两次输入的密码不同");
    const QString domain = QStringLiteral("密码只能包含英文字母、数字和符号");
    const QString chinese = QString::fromUtf8("密码");
    // A refused attempt expects fixed box states afterwards. A wrong old password empties all
    // three boxes and focuses OldPass. Mismatching or out-of-domain new entries keep the old
    // password and empty the new ones, focusing NewPass. Matching is case-sensitive, so Secret and
    // secret differ. An empty new password is stored as the encoding of the empty string, which
    // then logs in with nothing typed.
    const std::vector<SetPassCase> cases = {
        {"first use",
         "",
         "",
         {{"", "Secret1", "Secret1", "my hint"}},
         QStringLiteral("Secret1"),
         "my hint",
         {{"Secret1", true}, {"secret1", false}},
         true},
        {"change with the right old password",
         "Old pass",
         "old hint",
         {{"Old pass", "New pass 2", "New pass 2", "new hint"}},
         QStringLiteral("New pass 2"),
         "new hint",
         {{"New pass 2", true}, {"Old pass", false}},
         true},
        {"wrong old password, then right",
         "Old pass",
         "",
         {{"old pass", "abc", "abc", "", Attempt::Ok, wrongOld, "", "", "", "OldPass"},
          {"Old pass", "abc", "abc", "t"}},
         QStringLiteral("abc"),
         "t",
         {{"abc", true}},
         true},
        {"empty old password, then cancel",
         "Old pass",
         "keep me",
         {{"", "abc", "abc", "x", Attempt::Ok, wrongOld, "", "", "", "OldPass"},
          {"", "", "", "", Attempt::Cancel}},
         std::nullopt,
         "keep me",
         {{"Old pass", true}},
         true},
        {"differing new entries",
         "Old pass",
         "",
         {{"Old pass", "abc", "abd", "", Attempt::Ok, differ, "Old pass", "", "", "NewPass"},
          {"Old pass", "abc", "abc", ""}},
         QStringLiteral("abc"),
         ""},
        {"entries differing only in case",
         "",
         "",
         {{"", "Secret", "secret", "", Attempt::Ok, differ, "", "", "", "NewPass"},
          {"", "", "", "", Attempt::CloseBox}},
         std::nullopt,
         "",
         {{"", true}}},
        {"empty hint removes an earlier one",
         "Old pass",
         "old hint",
         {{"Old pass", "Old pass", "Old pass", ""}},
         QStringLiteral("Old pass"),
         "",
         {{"Old pass", true}},
         false},
        {"cancel after failures writes nothing",
         "Old pass",
         "h",
         {{"nope", "a", "a", "", Attempt::Ok, wrongOld, "", "", "", "OldPass"},
          {"Old pass", "a", "b", "", Attempt::Ok, differ, "Old pass", "", "", "NewPass"},
          {"", "", "", "", Attempt::Cancel}},
         std::nullopt,
         "h",
         {{"Old pass", true}, {"a", false}},
         true},
        {"close box after failures writes nothing",
         "Old pass",
         "",
         {{"x", "a", "a", "", Attempt::Ok, wrongOld, "", "", "", "OldPass"},
          {"", "", "", "", Attempt::CloseBox}},
         std::nullopt,
         "",
         {{"Old pass", true}}},
        {"empty new password removes the protection",
         "Old pass",
         "old hint",
         {{"Old pass", "", "", "still a hint"}},
         QStringLiteral(""),
         "still a hint",
         {{"", true}}},
        {"new password outside the domain is refused",
         "Old pass",
         "",
         {{"Old pass", chinese, chinese, "", Attempt::Ok, domain, "Old pass", "", "", "NewPass"},
          {"Old pass", "ok now", "ok now", ""}},
         QStringLiteral("ok now"),
         "",
         {{"ok now", true}}},
    };
    // Each case starts from its own store, prompts and login context, so no state passes between
    // cases.
    for (const SetPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        ScriptedPrompts prompts;
        QtLogin login(store, prompts, kExeDir);
        // The seed uses the dialog's own cased names and encoding, so the dialog treats it as an
        // existing password.
        if (!c.password.isEmpty())
            store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor",
                              QtText::fromQ(encoded(c.password)));
        if (!c.hintBefore.isEmpty())
            store.SaveSetting(QtText::fromQ(kExeDir), u"lgpw", u"Tip", QtText::fromQ(c.hintBefore));
        // Baselines for showing that a cancelled or refused dialog writes nothing.
        const QString storedBefore = storedForm(store);
        const int writesBefore = store.writeCount();

        ModalDriver driver(QStringLiteral("frmSetPass"), [&](QDialog& dialog) {
            for (size_t i = 0; i < c.attempts.size(); ++i) {
                SCOPED_TRACE(i);
                const Attempt& a = c.attempts[i];
                // Messages counted before this attempt, so the one it adds can be found.
                const std::size_t asked = prompts.asked().size();
                // What the password boxes hold while the message is open: "原密码错误" comes
                // after all three are emptied, the other messages before the new ones are.
                QStringList duringMessage;
                prompts.whileOpen([&] {
                    for (const char* name : {"OldPass", "NewPass", "NewPass2"})
                        duringMessage << child<QLineEdit>(dialog, name)->text();
                });
                perform(dialog, a);
                // Only the last attempt may close the dialog. ASSERT ends the callback at the
                // first attempt that closes too early or fails to close.
                const bool last = i + 1 == c.attempts.size();
                ASSERT_EQ(dialog.isVisible(), !last);
                if (a.message.isEmpty()) {
                    EXPECT_EQ(prompts.asked().size(), asked);
                } else {
                    ASSERT_EQ(prompts.asked().size(), asked + 1);
                    const auto& m = prompts.asked().back();
                    EXPECT_EQ(QtText::toQ(m.text), a.message);
                    // Every refusal is a plain OK-only message captioned with the application
                    // title.
                    EXPECT_EQ(m.style, Msg::OkOnly);
                    EXPECT_EQ(m.caption, AppInfo::title());
                    // A disabled old box held nothing, so nothing is expected from it.
                    const QString oldTyped =
                        child<QLineEdit>(dialog, "OldPass")->isEnabled() ? a.oldPass : QString();
                    const QStringList expected = a.message == wrongOld
                                                     ? QStringList{"", "", ""}
                                                     : QStringList{oldTyped, a.newPass, a.newPass2};
                    EXPECT_EQ(duringMessage, expected);
                }
                // Removes the hook so later messages, such as those of the login checks, are not
                // captured.
                prompts.whileOpen(nullptr);
                if (a.focusAfter) {
                    EXPECT_EQ(child<QLineEdit>(dialog, "OldPass")->text(), a.oldAfter);
                    EXPECT_EQ(child<QLineEdit>(dialog, "NewPass")->text(), a.newAfter);
                    EXPECT_EQ(child<QLineEdit>(dialog, "NewPass2")->text(), a.new2After);
                    // Focus moves to the first box the user must type again.
                    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, a.focusAfter));
                    EXPECT_EQ(store.writeCount(), writesBefore)
                        << "a failed attempt writes nothing";
                    // Clear what the next attempt types anew.
                    for (const char* name : {"OldPass", "NewPass", "NewPass2", "txtTip"})
                        child<QLineEdit>(dialog, name)->clear();
                }
            }
        });
        // Blocks in the dialog's modal loop while the callback drives it, and returns once the
        // dialog closes.
        CLogin(login.context).SetPassword();
        ASSERT_TRUE(driver.ran());
        // The dialog must be deleted on closing, not merely hidden.
        EXPECT_EQ(driver.dialog(), nullptr) << "destroyed when closed";

        if (c.newPassword) {
            // A successful OK writes exactly twice even when the hint is empty, so an empty hint
            // overwrites an earlier one.
            EXPECT_EQ(store.writeCount(), writesBefore + 2) << "the stored form, then the hint";
            EXPECT_EQ(storedForm(store), encoded(*c.newPassword));
        } else {
            EXPECT_EQ(store.writeCount(), writesBefore);
            EXPECT_EQ(storedForm(store), storedBefore);
        }
        EXPECT_EQ(hint(store), c.hintAfter);

        // Logins run on the same context after the dialog, so they read what it stored.
        for (const auto& [typed, expected] : c.logins) {
            SCOPED_TRACE(typed.toStdString());
            const auto [granted, tipEnabled] = passGate(login.context, typed);
            EXPECT_EQ(granted, expected);
            // A login without a password asks nothing, so its hint button is never seen.
            if (!storedForm(store).isEmpty()) {
                EXPECT_EQ(tipEnabled, c.tipEnabledAfter);
            }
        }
    }
}

// The two settings land exactly where the login reads them: the stored form under the
// application title, the hint under the executable's directory.
TEST(SetPassDialog, WritesTheStoredFormThenTheHint) {
    struct Write {
        std::u16string app, section, key, value;
    };
    // Keeps each write's four parts in call order; reads pass straight through.
    class RecordingStore : public MemorySettingsStore {
    public:
        std::vector<Write> writes;
        void SaveSetting(const std::u16string& app, const std::u16string& section,
                         const std::u16string& key, const std::u16string& value) override {
            writes.push_back({app, section, key, value});
            MemorySettingsStore::SaveSetting(app, section, key, value);
        }
    } store;
    ScriptedPrompts prompts;
    QtLogin login(store, prompts, kExeDir);
    ModalDriver driver(QStringLiteral("frmSetPass"), [&](QDialog& dialog) {
        // No password is stored, so the old box is disabled and skipped; the default button is OK.
        perform(dialog, {"", "abc", "abc", QString::fromUtf8("提示文字")});
    });
    CLogin(login.context).SetPassword();
    ASSERT_EQ(store.writes.size(), 2u);
    EXPECT_EQ(store.writes[0].app, AppInfo::title());
    EXPECT_EQ(store.writes[0].section, u"lgPw");
    EXPECT_EQ(store.writes[0].key, u"EnDoor");
    // The stored form is compared as a literal string, so any change to how abc is encoded shows
    // here.
    EXPECT_EQ(store.writes[0].value, u"7645A6");
    // The hint's application name is the directory path itself, converted from the QString.
    EXPECT_EQ(store.writes[1].app, QtText::fromQ(kExeDir));
    EXPECT_EQ(store.writes[1].section, u"lgpw");
    EXPECT_EQ(store.writes[1].key, u"Tip");
    EXPECT_EQ(store.writes[1].value, u"提示文字");
}

struct LayoutCase {
    const char* name;
    bool passwordSet;
};

TEST(SetPassDialog, WindowLayout) {
    // Runs once without and once with a stored password, since that state decides which box is
    // enabled and focused first.
    for (const LayoutCase c :
         {LayoutCase{"no password", false}, LayoutCase{"password set", true}}) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        ScriptedPrompts prompts;
        QtLogin login(store, prompts, kExeDir);
        if (c.passwordSet)
            store.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor", u"7645A6");
        // An old hint is stored in both runs, so the empty-box check below shows the dialog does
        // not prefill it.
        store.SaveSetting(QtText::fromQ(kExeDir), u"lgpw", u"Tip", u"an old hint");
        // A plain QLineEdit's disabled background, used to tell the dialog's own colour apart from
        // the default.
        const QColor defaultBase = QLineEdit().palette().color(QPalette::Disabled, QPalette::Base);
        ModalDriver driver(QStringLiteral("frmSetPass"), [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("密码设置"));
            EXPECT_EQ(dialog.size(), QSize(256, 180)); // 3840 x 2700 twips
            // Equal minimum and maximum sizes mean the window cannot be resized.
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(dialog.parentWidget(), nullptr);
            EXPECT_TRUE(dialog.isModal());
            // The window has an icon object, but its centre pixel is fully transparent.
            const QImage icon = dialog.windowIcon().pixmap(16, 16).toImage();
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(qAlpha(icon.pixel(8, 8)), 0) << "no icon";

            auto* oldPass = child<QLineEdit>(dialog, "OldPass");
            auto* newPass = child<QLineEdit>(dialog, "NewPass");
            auto* newPass2 = child<QLineEdit>(dialog, "NewPass2");
            auto* tip = child<QLineEdit>(dialog, "txtTip");
            auto* ok = child<QPushButton>(dialog, "Ok_cmd");
            auto* cancel = child<QPushButton>(dialog, "Cancel_cmd");
            EXPECT_EQ(oldPass->geometry(), QRect(84, 30, 130, 16));
            EXPECT_EQ(newPass->geometry(), QRect(84, 57, 130, 16));
            EXPECT_EQ(newPass2->geometry(), QRect(84, 81, 130, 16));
            EXPECT_EQ(tip->geometry(), QRect(84, 105, 130, 19));
            EXPECT_EQ(ok->geometry(), QRect(30, 141, 88, 25));
            EXPECT_EQ(cancel->geometry(), QRect(138, 141, 85, 25));
            EXPECT_EQ(ok->text(), QStringLiteral("确认"));
            EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
            EXPECT_TRUE(ok->isDefault());
            for (QLineEdit* box : {oldPass, newPass, newPass2})
                EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            EXPECT_EQ(tip->echoMode(), QLineEdit::Normal);
            EXPECT_TRUE(tip->text().isEmpty()) << "the current hint is not shown";

            QStringList labels;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                labels << label->text();
                EXPECT_EQ(label->geometry().right() + 1, 84) << "right-aligned at 1260 twips";
                EXPECT_TRUE(label->alignment() & Qt::AlignRight);
            }
            EXPECT_EQ(labels,
                      (QStringList{"旧的密码：", "新的密码：", "确认新的密码：", "提示："}));

            EXPECT_EQ(oldPass->isEnabled(), c.passwordSet);
            // Only the disabled-state background is compared; the run with a password keeps the
            // default palette.
            const QColor base = oldPass->palette().color(QPalette::Disabled, QPalette::Base);
            if (c.passwordSet) {
                EXPECT_EQ(base, defaultBase);
                EXPECT_EQ(QApplication::focusWidget(), oldPass);
            } else {
                // With no password, the disabled old box takes the system inactive-title-bar
                // colour.
                EXPECT_EQ(base, QtColours::resolve(Colour::system(Colour::kInactiveTitleBar)));
                EXPECT_NE(base, defaultBase);
                EXPECT_EQ(QApplication::focusWidget(), newPass) << "the first enabled box";
            }
            ModalDriver::typeText(newPass, "xyz");
            // Three typed characters show as three asterisks.
            EXPECT_EQ(newPass->displayText(), QStringLiteral("***"));
            // Tab order: the three password boxes, the hint, OK, Cancel.
            EXPECT_EQ(oldPass->nextInFocusChain(), newPass);
            EXPECT_EQ(newPass->nextInFocusChain(), newPass2);
            EXPECT_EQ(newPass2->nextInFocusChain(), tip);
            EXPECT_EQ(tip->nextInFocusChain(), ok);
            EXPECT_EQ(ok->nextInFocusChain(), cancel);
            // Enter in a box presses OK: here the new entries differ.
            QTest::keyClick(newPass, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            // Escape closes the dialog, which ends SetPassword so the checks below can run.
            QTest::keyClick(newPass, Qt::Key_Escape);
        });
        CLogin(login.context).SetPassword();
        EXPECT_TRUE(driver.ran());
        ASSERT_EQ(prompts.asked().size(), 1u);
        // The one message from Enter shows which check runs first: with a password set, the empty
        // old box fails before the differing new entries are compared.
        EXPECT_EQ(prompts.asked()[0].text, c.passwordSet ? u"原密码错误" : u"两次输入的密码不同");
    }
}

} // namespace
