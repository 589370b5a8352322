// The Qt toolkit's forms, with the About box's table: what the widgets show and where, and
// the keys and clicks that reach the form's handlers.
#include "about/frmAbout.h"
#include "platform/fake/RecordingShell.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/Twips.h"
#include "ui/Form.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The toolkit takes the loop and the prompts, so both are declared, and built, before it.
class QtForms : public ::testing::Test {
protected:
    // Finds a label by its object name anywhere below the widget; null when there is none.
    static QLabel* label(QWidget& w, const char* name) {
        return w.findChild<QLabel*>(QString::fromLatin1(name));
    }
    static QDialog& dialogOf(frmAbout& about) {
        // The reference cast throws std::bad_cast if the form's widget is not a QDialog.
        return dynamic_cast<QDialog&>(QtToolkit::widgetOf(about.form()));
    }

    QtEventLoop loop;
    ScriptedPrompts prompts;
    QtToolkit toolkit{loop, prompts};
    RecordingShell shell;
};

TEST_F(QtForms, AFixedDialogShowsItsTableInPixelsFromTwips) {
    frmAbout about(toolkit, shell);
    QDialog& box = dialogOf(about);
    EXPECT_EQ(box.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("关于"));
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.size(), QSize(478, 261));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box.windowIcon().isNull());

    struct Expect {
        const char* name;
        QString text;
        QRect place; // from twips; labels may grow to fit their font, never move
    };
    // Each label's expected text and place, in twips converted by Twips::rect, looked up by object
    // name.
    const Expect expects[] = {
        {"lblTitle", QStringLiteral("墨枫哨兵"), Twips::rect(1050, 120, 1200, 285)},
        {"lblDescription", QtText::toQ(frmAbout::description()), Twips::rect(1080, 720, 5325, 915)},
        {"lblVersion", QStringLiteral("版本：1.00"), Twips::rect(1080, 1800, 3885, 225)},
        {"Label5", QStringLiteral("E-Mail:"), Twips::rect(1080, 2760, 630, 180)},
        {"Label4", QtText::toQ(frmAbout::mailAddress()), Twips::rect(1800, 2760, 1440, 180)},
    };
    for (const Expect& e : expects) {
        QLabel* l = label(box, e.name);
        ASSERT_NE(l, nullptr) << e.name;
        EXPECT_EQ(l->text(), e.text) << e.name;
        EXPECT_EQ(l->pos(), e.place.topLeft()) << e.name;
        EXPECT_GE(l->width(), e.place.width()) << e.name;
        EXPECT_GE(l->height(), e.place.height()) << e.name;
    }
    EXPECT_TRUE(label(box, "lblDescription")->wordWrap());
    // The title's colour and size, and the mail label's blue, underline and hand cursor, mark out
    // the one label that acts as a link.
    EXPECT_EQ(label(box, "lblTitle")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_NEAR(label(box, "lblTitle")->font().pointSizeF(), 14.25, 0.01);
    EXPECT_EQ(label(box, "Label4")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(label(box, "Label4")->font().underline());
    EXPECT_EQ(label(box, "Label4")->cursor().shape(), Qt::PointingHandCursor);

    auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    // The OK button, unlike the labels, must sit exactly at its twips rectangle and be the default
    // button.
    EXPECT_EQ(ok->geometry(), Twips::rect(5160, 3240, 1500, 345));
    EXPECT_TRUE(ok->isDefault());
    // hasFocus may be false while the window is not active, so being the dialog's focus widget is
    // accepted too.
    EXPECT_TRUE(ok->hasFocus() || box.focusWidget() == ok);
    auto* line = box.findChild<QFrame*>(QStringLiteral("Line1"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry(), QRect(0, 200, 478, 1)) << "cut at the box's edge";
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(128, 128, 128));
}

// Each case builds a fresh About box and waits until it is exposed, so the keys and clicks reach a
// shown window and one case's close does not carry into the next.
TEST_F(QtForms, EnterEscapeTheDefaultButtonAndTheCloseBoxEachCloseTheDialog) {
    struct Case {
        const char* how;
        std::function<void(QDialog&)> act;
    };
    const Case cases[] = {
        {"Enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"keypad Enter",
         [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"click",
         [](QDialog& d) {
             QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
         }},
        {"close box", [](QDialog& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        frmAbout about(toolkit, shell);
        about.form().show();
        QDialog& box = dialogOf(about);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box)) << c.how;
        c.act(box);
        EXPECT_FALSE(box.isVisible()) << c.how;
        // Both the Qt dialog and the form's own visible state must report it hidden.
        EXPECT_FALSE(about.form().visible()) << c.how;
    }
}

TEST_F(QtForms, ALinkLabelTakesClicksAndAnotherDoesNot) {
    frmAbout about(toolkit, shell);
    about.form().show();
    QDialog& box = dialogOf(about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QLabel* link = label(box, "Label4");
    // Clicking three pixels inside the link label opens one mailto address through the recording
    // shell; the same click on Label5 opens nothing, and neither click closes the box.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(shell.opened(), std::vector<std::u16string>{u"mailto:" + frmAbout::mailAddress()});
    QTest::mouseClick(label(box, "Label5"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(shell.opened().size(), 1u);
    EXPECT_TRUE(box.isVisible());
}

TEST_F(QtForms, TheOpenWindowsTitlesAreTheShownFormsAndQtsOwnDialogs) {
    frmAbout about(toolkit, shell);
    EXPECT_TRUE(toolkit.openWindowTitles().empty()) << "a form is made hidden";
    about.form().show();
    EXPECT_EQ(toolkit.openWindowTitles(), std::vector<std::u16string>{u"关于"});

    // A Qt message box that is not a form still counts once it is shown.
    QMessageBox question(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("?"));
    question.show();
    std::vector<std::u16string> titles = toolkit.openWindowTitles();
    // Sorted, because only which titles appear is checked, not the order the toolkit lists them
    // in.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"关于", u"询问"}));

    question.hide();
    about.form().hide();
    // Hiding both leaves no titles, so only visible windows are listed.
    EXPECT_TRUE(toolkit.openWindowTitles().empty());
}

} // namespace
