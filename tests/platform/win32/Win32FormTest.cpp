// The Win32 toolkit's forms under Wine: what the windows show and where, from the forms'
// own tables, and the keys, clicks and messages that reach the forms' handlers.
#include "NoTimers.h"
#include "WindowDriver.h"

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "password/frmPassword.h"
#include "password/frmSetPass.h"
#include "platform/fake/RecordingShell.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32TextLines.h"
#include "platform/win32/Win32Toolkit.h"
#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds each of the program's forms through Win32Toolkit from its FormSpec table and checks the
// real windows against that table: window classes, styles, fonts, colours and pixel places derived
// from twips. Helpers get a form's window or a named control's handle back through Win32Form, then
// query it with plain Win32 calls. Input is posted as window messages, and the tests pump the
// thread's queue with pumpUntil until a handler's effect shows, or for a fixed wait when nothing
// should happen. Most tests share one fixture toolkit at 96 dpi with a RecordingShell; the timer
// test builds its own on a Win32EventLoop.
HWND windowOf(Form& form) {
    return dynamic_cast<Win32Form&>(form).hwnd();
}

// Looks a control up by its table name; checkControl compares the result with GetDlgItem, so both
// lookups must agree.
HWND control(Form& form, const char* name) {
    return dynamic_cast<Win32Form&>(form).controlHandle(name);
}

// A control's place in its form's client area.
RECT placeOf(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    // GetWindowRect gives screen coordinates; mapping both corners into the parent's client area
    // makes the result comparable with the table's left and top. For example, a control at table
    // left 150 twips should come out at left 10.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

SIZE clientSize(HWND window) {
    RECT client{};
    // The client rectangle always starts at 0,0, so its right and bottom are the width and height.
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

LONG_PTR styleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

std::u16string classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::u16string text = WideText::from(name, wcslen(name));
    // Only ASCII capitals are folded, so a class registered as EDIT or Edit compares equal to
    // edit.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; });
    return text;
}

LOGFONTW fontOf(HWND window) {
    LOGFONTW font{};
    // WM_GETFONT returns the font handle the control was given, and GetObjectW fills the LOGFONTW
    // from it; a control with no font set leaves the zeroed LOGFONTW.
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font;
}

// What the form answers when the control asks for its colours: the text colour it sets and
// the brush's colour (none: the form's own).
struct Colours {
    // The colour left on the DC after the form's handler ran; it stays RGB(1, 2, 3) if the handler
    // set none.
    COLORREF text;
    // Empty when the handler returns no brush, or when GetObjectW cannot read the returned object
    // as a brush.
    std::optional<COLORREF> brush;
};

Colours coloursOf(HWND form, HWND child, UINT message = WM_CTLCOLORSTATIC) {
    HDC dc = GetDC(child);
    // Seeding the DC with an unlikely colour lets a test tell a handler that sets black apart from
    // one that sets nothing.
    SetTextColor(dc, RGB(1, 2, 3));
    // The message goes to the form as the control would send it, with the DC as wParam and the
    // control as lParam; edits are asked with WM_CTLCOLOREDIT instead of the static default.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    Colours colours{GetTextColor(dc), std::nullopt};
    LOGBRUSH logBrush{};
    if (brush && GetObjectW(brush, sizeof logBrush, &logBrush))
        colours.brush = logBrush.lbColor;
    ReleaseDC(child, dc);
    return colours;
}

void postKey(HWND target, WPARAM key) {
    // Both messages are posted, not sent, so they go through the thread's queue like typed keys,
    // and nothing happens until the caller pumps.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void postClick(HWND target, int x, int y) {
    // x and y are in the target's client coordinates; the down message carries MK_LBUTTON and the
    // up message carries none, as a real press and release would.
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Twips to pixels at 96 dpi, halves up.
int px(int twips) {
    // For example, 1000 twips give (1000 + 7) / 15 = 67 pixels, and 150 twips give 10. This holds
    // only at 96 dpi, where 15 twips make one pixel.
    return (twips + 7) / 15;
}

// A row of a form's table: its control in its place, of its kind, with its text and roles.
// Labels may grow to fit their text, never shrink; a right-aligned one grows to the left.
void checkControl(Form& form, int row, const ControlSpec& spec) {
    SCOPED_TRACE(spec.name.empty() ? "row " + std::to_string(row) : spec.name);
    // Control IDs are FirstControlId plus the row's index, so the table's order fixes each ID.
    HWND child = GetDlgItem(windowOf(form), Win32Form::FirstControlId + row);
    ASSERT_NE(child, nullptr);
    if (!spec.name.empty()) {
        EXPECT_EQ(child, control(form, spec.name.c_str()));
    }
    EXPECT_EQ((styleOf(child) & WS_VISIBLE) != 0, spec.visible);
    const RECT place = placeOf(child);
    // Lines and right-aligned labels skip the corner check, because a right-aligned label grows to
    // the left and so moves its left edge.
    const bool fixedCorner =
        spec.kind != ControlKind::Line && spec.align != ControlSpec::Align::MiddleRight;
    if (fixedCorner) {
        EXPECT_EQ(place.left, px(spec.left));
        EXPECT_EQ(place.top, px(spec.top));
    }
    const std::u16string kind = classOf(child);
    switch (spec.kind) {
    case ControlKind::Label:
        EXPECT_EQ(kind, u"static");
        // Labels only need to reach the table's size, with one pixel under allowed, since they may
        // grow; they return before the exact size check at the end.
        EXPECT_GE(place.right - place.left, px(spec.width) - 1);
        EXPECT_GE(place.bottom - place.top, px(spec.height) - 1);
        // The title's stored text, replaced when the About box loads.
        EXPECT_EQ(WindowDriver::textOf(child), spec.caption);
        return;
    case ControlKind::Line:
        EXPECT_EQ(kind, u"static");
        // A line's class is its only check here; like a label, it returns before the size check.
        return;
    case ControlKind::TextBox:
        EXPECT_EQ(kind, u"edit");
        EXPECT_EQ((styleOf(child) & ES_PASSWORD) != 0, spec.password);
        // A password box must show '*', and any other box must have no password character at all.
        EXPECT_EQ(SendMessageW(child, EM_GETPASSWORDCHAR, 0, 0), spec.password ? L'*' : 0);
        EXPECT_GE(static_cast<unsigned long>(SendMessageW(child, EM_GETLIMITTEXT, 0, 0)),
                  0x7FFFFFFEul)
            << "no length limit";
        break;
    case ControlKind::ListBox:
        EXPECT_EQ(kind, u"listbox");
        // LBS_NOTIFY makes the list tell its parent about selections; without LBS_SORT, items stay
        // in the order they were added.
        EXPECT_TRUE(styleOf(child) & LBS_NOTIFY);
        EXPECT_FALSE(styleOf(child) & LBS_SORT);
        break;
    case ControlKind::CommandButton:
        EXPECT_EQ(kind, u"button");
        EXPECT_EQ(WindowDriver::textOf(child), spec.caption);
        // The low four bits of the style hold the button's type, so a default button must be
        // BS_DEFPUSHBUTTON and every other push button BS_PUSHBUTTON.
        EXPECT_EQ(styleOf(child) & 0xF, spec.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case ControlKind::CheckBox:
        EXPECT_EQ(kind, u"button");
        EXPECT_EQ(WindowDriver::textOf(child), spec.caption);
        // An automatic check box toggles itself when clicked, so the form's handler reads the new
        // value.
        EXPECT_EQ(styleOf(child) & 0xF, BS_AUTOCHECKBOX);
        break;
    }
    // Text boxes, list boxes, buttons and check boxes must match the table's size exactly after px
    // rounding; for example, 2000 by 300 twips give 133 by 20 pixels.
    EXPECT_EQ(place.right - place.left, px(spec.width));
    EXPECT_EQ(place.bottom - place.top, px(spec.height));
}

class Win32Forms : public ::testing::Test {
protected:
    // Shows the form and waits until it is the active window with the focus inside it.
    static void showActive(Form& form) {
        form.show();
        HWND window = windowOf(form);
        // Focus on the window itself also counts, which covers forms that have no focusable
        // control.
        ASSERT_TRUE(pumpUntil([window] {
            HWND focus = GetFocus();
            return GetActiveWindow() == window && (focus == window || IsChild(window, focus));
        })) << "the form did not become active";
    }
    // Where a key goes: the focused control of the form, else the form.
    static HWND keyTarget(Form& form) {
        HWND focus = GetFocus();
        // A focus held by some other window is ignored, so the key always goes to this form or one
        // of its controls.
        return focus && IsChild(windowOf(form), focus) ? focus : windowOf(form);
    }

    NoTimers loop;
    Win32Codec936 codec;
    // At 96 dpi one pixel is 15 twips, the scale that px and the client sizes in programForms
    // assume.
    Win32Toolkit toolkit{loop, codec, 96};
    // The link test reads what the About box asked to open from opened().
    RecordingShell shell;
};

// One expected window per form: client is in pixels at 96 dpi, and the two flags say whether a
// minimise box and a modal dialog frame are expected.
struct FormCase {
    FormSpec spec;
    SIZE client;
    bool minimiseBox;
    bool dialogFrame;
};

std::vector<FormCase> programForms() {
    return {
        {frmMain::layout(), {453, 454}, true, false},
        {frmAbout::layout(), {478, 261}, false, true},
        {frmPassword::layout(), {209, 87}, false, false},
        {frmSetPass::layout(), {256, 180}, false, false},
    };
}

// Every form of the program from its table: the window's caption, frame and client size, and
// each row's control in its place, of its kind, with its text and roles.
TEST_F(Win32Forms, EachFormShowsItsTableInPixelsFromTwips) {
    for (const FormCase& c : programForms()) {
        SCOPED_TRACE(c.spec.name);
        const std::unique_ptr<Form> form = toolkit.createForm(c.spec);
        HWND window = windowOf(*form);
        // Every form is made from the toolkit's own window class.
        EXPECT_EQ(classOf(window), u"sentinelform");
        EXPECT_EQ(WindowDriver::textOf(window), c.spec.caption);
        EXPECT_FALSE(form->visible()) << "a form is made hidden";
        const SIZE client = clientSize(window);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        const LONG_PTR style = styleOf(window);
        EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimiseBox);
        EXPECT_FALSE(style & WS_MAXIMIZEBOX);
        EXPECT_FALSE(style & WS_THICKFRAME) << "fixed border";
        EXPECT_TRUE(style & WS_SYSMENU) << "close box";
        EXPECT_EQ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0,
                  c.dialogFrame);
        // Each form is a top-level window with no owner.
        EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

        // Centred on the work area.
        RECT outer{};
        GetWindowRect(window, &outer);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Comparing doubled centres avoids halving, and the 1 allows for an odd difference in
        // size. For example, a work area from 0 to 1024 and a window from 280 to 744 both sum to
        // 1024.
        EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);

        // Each row is checked against the child that carries its row's ID.
        for (std::size_t row = 0; row < c.spec.controls.size(); ++row)
            checkControl(*form, static_cast<int>(row), c.spec.controls[row]);
    }
}

// The controls follow one another in the table's tab order, which is the order Tab visits.
TEST_F(Win32Forms, ControlsStandInTheTablesTabOrder) {
    for (const FormCase& c : programForms()) {
        SCOPED_TRACE(c.spec.name);
        const std::unique_ptr<Form> form = toolkit.createForm(c.spec);
        std::vector<int> expected;
        std::vector<std::pair<int, int>> byTab;
        // Rows with a negative tabIndex take no part. Sorting the pairs orders them by tabIndex,
        // then by row on a tie; for example, rows 0, 1 and 2 with tab indexes 2, 0 and 1 give
        // FirstControlId + 1, + 2, + 0.
        for (std::size_t row = 0; row < c.spec.controls.size(); ++row)
            if (c.spec.controls[row].tabIndex >= 0)
                byTab.emplace_back(c.spec.controls[row].tabIndex, static_cast<int>(row));
        std::sort(byTab.begin(), byTab.end());
        for (const auto& [tab, row] : byTab)
            expected.push_back(Win32Form::FirstControlId + row);
        std::vector<int> actual;
        // GW_CHILD followed by GW_HWNDNEXT walks the children in z-order, the order the dialog
        // manager's Tab follows.
        for (HWND child = GetWindow(windowOf(*form), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            actual.push_back(GetDlgCtrlID(child));
        // Children beyond the number of tab-ordered rows are cut off, so controls without a tab
        // index pass only if they come after all the ordered ones.
        actual.resize(std::min(actual.size(), expected.size()));
        EXPECT_EQ(actual, expected);
    }
}

// Twips follow the screen's resolution: at 144 dpi a form is half as large again.
TEST_F(Win32Forms, ClientSizesScaleWithTheScreensResolution) {
    // A second toolkit at 144 dpi shares the fixture's loop and codec. At that scale one pixel is
    // 10 twips, so 4500 twips give 450 pixels.
    Win32Toolkit large(loop, codec, 144);
    for (const FormCase& c : programForms()) {
        SCOPED_TRACE(c.spec.name);
        const std::unique_ptr<Form> form = large.createForm(c.spec);
        const SIZE client = clientSize(windowOf(*form));
        EXPECT_EQ(client.cx, MulDiv(c.spec.width, 144, 1440));
        EXPECT_EQ(client.cy, MulDiv(c.spec.height, 144, 1440));
        // The first row that keeps its place (a label may grow).
        int row = 0;
        while (c.spec.controls[static_cast<std::size_t>(row)].kind == ControlKind::Label)
            ++row;
        const ControlSpec& first = c.spec.controls[static_cast<std::size_t>(row)];
        const RECT place = placeOf(GetDlgItem(windowOf(*form), Win32Form::FirstControlId + row));
        EXPECT_EQ(place.right - place.left, MulDiv(first.width, 144, 1440));
        EXPECT_EQ(place.left, MulDiv(first.left, 144, 1440));
        EXPECT_EQ(place.top, MulDiv(first.top, 144, 1440));
    }
    // A negative height asks for the character height: 9 points at 144 dpi are 9 * 144 / 72 = 18
    // pixels.
    EXPECT_EQ(Win32Twips(144).fontHeight(9), -18);
}

TEST_F(Win32Forms, TheAboutBoxHasItsFontsColoursLineAndLink) {
    // frmAbout builds its form on the fixture's toolkit and hands its link to the recording shell.
    frmAbout about(toolkit, shell);
    Form& form = about.form();
    HWND window = windowOf(form);
    EXPECT_EQ(WindowDriver::textOf(control(form, "lblTitle")), u"墨枫哨兵");
    EXPECT_EQ(WindowDriver::textOf(control(form, "lblVersion")), u"版本：1.00");

    const LOGFONTW formFont = fontOf(control(form, "lblVersion"));
    EXPECT_EQ(WideText::from(formFont.lfFaceName, wcslen(formFont.lfFaceName)),
              toolkit.look().face());
    EXPECT_EQ(formFont.lfHeight, -12) << "9 points at 96 dpi";
    // 14.25 * 96 / 72 = 19 pixels, just as 9 points give 9 * 96 / 72 = 12.
    EXPECT_EQ(fontOf(control(form, "lblTitle")).lfHeight, -19) << "14.25 points";
    EXPECT_FALSE(fontOf(control(form, "lblTitle")).lfUnderline);
    EXPECT_EQ(fontOf(control(form, "Label4")).lfHeight, -12);
    EXPECT_TRUE(fontOf(control(form, "Label4")).lfUnderline);

    // Each colour is the one the form sets on the DC for that label, so the description must be
    // set to black explicitly rather than left at the seed colour.
    EXPECT_EQ(coloursOf(window, control(form, "lblTitle")).text, RGB(0, 0, 192));
    EXPECT_EQ(coloursOf(window, control(form, "Label4")).text, RGB(0, 0, 255));
    EXPECT_EQ(coloursOf(window, control(form, "lblDescription")).text, RGB(0, 0, 0));

    // The description wraps at the layout's line pitch, above the version.
    EXPECT_LE(placeOf(control(form, "lblDescription")).bottom,
              placeOf(control(form, "lblVersion")).top);

    // The line comes out as a static strip one pixel high, from x 0 to the client's right edge at
    // 478, and its colour is read from the brush the form returns for it.
    HWND line = control(form, "Line1");
    const RECT place = placeOf(line);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 200);
    EXPECT_EQ(place.right, 478) << "cut at the box's edge";
    EXPECT_EQ(place.bottom, 201);
    EXPECT_EQ(coloursOf(window, line).brush, RGB(128, 128, 128));

    // A pointing hand over the link only.
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    // WM_SETCURSOR returns nonzero when the form sets the cursor itself; for Label5 it returns
    // zero, which leaves the cursor to default handling.
    EXPECT_TRUE(SendMessageW(window, WM_SETCURSOR,
                             reinterpret_cast<WPARAM>(control(form, "Label4")), overClient));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
    EXPECT_FALSE(SendMessageW(window, WM_SETCURSOR,
                              reinterpret_cast<WPARAM>(control(form, "Label5")), overClient));
    // SS_NOTIFY lets a static control send clicks to its parent, and only the link label has it.
    EXPECT_EQ(styleOf(control(form, "Label4")) & SS_NOTIFY, SS_NOTIFY);
    EXPECT_EQ(styleOf(control(form, "Label5")) & SS_NOTIFY, 0);
}

// The lines of a wrapped label: as many characters as fit, Latin words kept whole where they
// fit a line, blanks at a break dropped, line breaks kept.
TEST_F(Win32Forms, WrappedTextBreaksWhereTheNextCharacterWouldNotFit) {
    // wrap is given the same DC with the toolkit's font selected, so each expected width is
    // measured exactly as wrap measures it.
    HDC dc = GetDC(nullptr);
    GdiObject<HFONT> font = toolkit.look().font();
    HGDIOBJ old = SelectObject(dc, font.get());
    auto width = [dc](std::u16string_view text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, WideText::units(text), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    // Each width is that of the expected first line, so one more character would overflow it. In
    // "abc defgh", "abc def" would fit, but defgh is kept whole on the next line and the blank is
    // dropped. "abcdefgh" has no blank, so it breaks by character. Two line breaks give an empty
    // middle line, and empty text gives one empty line.
    const Case cases[] = {
        {u"本软件以监控窗口标题", width(u"本软件以"), {u"本软件以", u"监控窗口", u"标题"}},
        {u"abc defgh", width(u"abc def"), {u"abc", u"defgh"}},
        {u"abcdefgh", width(u"abc"), {u"abc", u"def", u"gh"}},
        {u"关键字,同时", width(u"关键字,同"), {u"关键字,同", u"时"}},
        {u"第一行\n\n第三行", width(u"第一行第三行"), {u"第一行", u"", u"第三行"}},
        {u"", 100, {u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32TextLines::wrap(dc, c.text, c.width), c.lines) << WideText::of(c.text);
    // The old font is put back before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

TEST_F(Win32Forms, ALinkLabelTakesClicksAndAnotherDoesNot) {
    frmAbout about(toolkit, shell);
    showActive(about.form());
    // The clicks go to the control itself at 3,3, inside its client area.
    postClick(control(about.form(), "Label4"), 3, 3);
    // This waits up to 5000 ms for the shell to record a target; the check that follows reports a
    // miss.
    pumpUntil([this] { return !shell.opened().empty(); }, 5000);
    // The shell is given the address from mailAddress with the mailto: scheme in front.
    EXPECT_EQ(shell.opened(), std::vector<std::u16string>{u"mailto:" + frmAbout::mailAddress()});
    postClick(control(about.form(), "Label5"), 3, 3);
    // A predicate that never holds turns pumpUntil into a plain 300 ms pump, giving a wrongful
    // open time to show.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(shell.opened().size(), 1u);
    // A link click opens the target but leaves the box shown.
    EXPECT_TRUE(about.form().visible());
}

// Enter and Escape press the About box's one button, which is both default and cancel; a
// click and the close box close it too.
TEST_F(Win32Forms, EnterEscapeTheButtonAndTheCloseBoxEachCloseTheAboutBox) {
    struct Case {
        const char* how;
        std::function<void(Form&)> act;
    };
    const Case cases[] = {
        {"Enter", [](Form& f) { postKey(keyTarget(f), VK_RETURN); }},
        {"Escape", [](Form& f) { postKey(keyTarget(f), VK_ESCAPE); }},
        {"click", [](Form& f) { WindowDriver::press(control(f, "cmdOK")); }},
        {"close box", [](Form& f) { PostMessageW(windowOf(f), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case uses a fresh About box, since every way under test closes it.
        frmAbout about(toolkit, shell);
        showActive(about.form());
        // The key cases depend on this, because keyTarget posts Enter and Escape to the focused
        // button.
        EXPECT_EQ(GetFocus(), control(about.form(), "cmdOK")) << "first in the tab order";
        c.act(about.form());
        EXPECT_TRUE(pumpUntil([&about] { return !about.form().visible(); }));
    }
}

// Builds a four-row table: the text box first in tab order, button One as default, button Two as
// cancel only when withCancel is set, and a check box. minButton gives the window a minimise box,
// and the Escape test treats such a form as an ordinary window.
FormSpec buttonsForm(bool minButton, bool withCancel) {
    using K = ControlKind;
    FormSpec spec{.name = "Buttons",
                  .caption = u"按钮",
                  .width = 4500,
                  .height = 1500,
                  .minButton = minButton};
    spec.controls = {
        {.kind = K::TextBox,
         .name = "Text",
         .left = 150,
         .top = 150,
         .width = 2000,
         .height = 300,
         .tabIndex = 0},
        {.kind = K::CommandButton,
         .name = "One",
         .caption = u"一",
         .left = 150,
         .top = 600,
         .width = 1000,
         .height = 400,
         .tabIndex = 1,
         .isDefault = true},
        {.kind = K::CommandButton,
         .name = "Two",
         .caption = u"二",
         .left = 1350,
         .top = 600,
         .width = 1000,
         .height = 400,
         .tabIndex = 2,
         .isCancel = withCancel},
        {.kind = K::CheckBox,
         .name = "Check",
         .caption = u"选项",
         .left = 2550,
         .top = 600,
         .width = 1500,
         .height = 300,
         .tabIndex = 3},
    };
    return spec;
}

// A form has one default button; Enter in the text box presses whichever it is now.
TEST_F(Win32Forms, EnterPressesTheDefaultButtonWhereverTheRoleMoved) {
    const std::unique_ptr<Form> form = toolkit.createForm(buttonsForm(false, false));
    int ones = 0;
    int twos = 0;
    form->button("One").onClick([&] { ++ones; });
    form->button("Two").onClick([&] { ++twos; });
    showActive(*form);
    HWND text = control(*form, "Text");
    // Text is first in the tab order, so it takes the focus when the form shows.
    ASSERT_EQ(GetFocus(), text);

    postKey(text, VK_RETURN);
    EXPECT_TRUE(pumpUntil([&] { return ones == 1; }));
    EXPECT_EQ(twos, 0);

    // Making Two the default takes the role from One, so the form keeps a single default button;
    // both the isDefault flags and the button styles move.
    form->button("Two").setDefault(true);
    EXPECT_FALSE(form->button("One").isDefault());
    EXPECT_TRUE(form->button("Two").isDefault());
    EXPECT_EQ(styleOf(control(*form, "One")) & 0xF, BS_PUSHBUTTON);
    EXPECT_EQ(styleOf(control(*form, "Two")) & 0xF, BS_DEFPUSHBUTTON);
    postKey(text, VK_RETURN);
    EXPECT_TRUE(pumpUntil([&] { return twos == 1; }));
    EXPECT_EQ(ones, 1);

    // Clearing the role leaves no default button at all; One does not take it back.
    form->button("Two").setDefault(false);
    EXPECT_FALSE(form->button("Two").isDefault());
    postKey(text, VK_RETURN);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(ones + twos, 2) << "no default button: Enter presses none";
}

// Escape presses the cancel button; without one a dialog asks to close, which its handler
// may refuse, and an ordinary window ignores it.
TEST_F(Win32Forms, EscapePressesTheCancelButtonElseADialogAsksToClose) {
    struct Case {
        const char* what;
        bool minButton;
        bool withCancel;
        bool refuse;
        int clicks;
        int requests;
        bool visibleAfter;
    };
    // Without a cancel button, only a dialog (here a form without a minimise box) turns Escape
    // into a close request, and the request's cancel flag decides whether the form hides.
    const Case cases[] = {
        {"dialog with a cancel button", false, true, false, 1, 0, true},
        {"dialog without, close refused", false, false, true, 0, 1, true},
        {"dialog without, close allowed", false, false, false, 0, 1, false},
        {"ordinary window without", true, false, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Form> form =
            toolkit.createForm(buttonsForm(c.minButton, c.withCancel));
        int clicks = 0;
        int requests = 0;
        form->button("Two").onClick([&] { ++clicks; });
        form->onCloseRequest([&](bool& cancel) {
            ++requests;
            cancel = c.refuse;
        });
        showActive(*form);
        postKey(control(*form, "Text"), VK_ESCAPE);
        // A case that expects a click or a request stops as soon as one arrives, while a quiet
        // case waits the full 300 ms.
        pumpUntil([&] { return clicks + requests > 0; }, c.clicks + c.requests > 0 ? 5000 : 300);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(form->visible(), c.visibleAfter);
    }
}

// close() and the close box both ask; a refusal keeps the form, as the main window's exit
// question does.
TEST_F(Win32Forms, TheCloseRequestsCancelFlagKeepsTheFormOpen) {
    const std::unique_ptr<Form> form = toolkit.createForm(buttonsForm(true, false));
    bool refuse = true;
    int requests = 0;
    form->onCloseRequest([&](bool& cancel) {
        ++requests;
        cancel = refuse;
    });
    showActive(*form);
    // close() asks synchronously: the handler has run by the time it returns, so no pump is
    // needed.
    form->close();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(form->visible());
    // The close-box message is posted, so it needs the pump to reach the handler.
    PostMessageW(windowOf(*form), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(pumpUntil([&] { return requests == 2; }));
    EXPECT_TRUE(form->visible());
    refuse = false;
    // With the flag left false, the form hides before close() returns.
    form->close();
    EXPECT_FALSE(form->visible());
}

// Set by code, the box changes without a click; the user's clicks (mouse or the button's
// own click) run the handler, each once.
TEST_F(Win32Forms, ACheckBoxClickRunsOnlyForTheUsersChange) {
    const std::unique_ptr<Form> form = toolkit.createForm(buttonsForm(false, false));
    CheckBox& check = form->checkBox("Check");
    std::vector<int> seen;
    check.onClick([&] { seen.push_back(check.value()); });
    showActive(*form);
    HWND box = control(*form, "Check");

    // setValue changes the box directly, and no click handler runs for it.
    check.setValue(1);
    EXPECT_EQ(check.value(), 1);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The box is unchecked without going through the wrapper, so later clicks must read their
    // value from the box itself.
    SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(seen.empty()) << "BM_SETCHECK from code is no click";

    // BM_CLICK toggles the box from 0 to 1 and the mouse click toggles it from 1 to 0, so the
    // handler sees 1 and then 0.
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
    postClick(box, 5, 5);
    EXPECT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(check.value(), 0);
}

TEST_F(Win32Forms, ATextBoxReportsEveryChangeOfItsTextAndItsFocus) {
    FormSpec spec = buttonsForm(false, false);
    // The password flag on the first row makes Text a password box; its changes are reported in
    // the same way.
    spec.controls.front().password = true;
    const std::unique_ptr<Form> form = toolkit.createForm(spec);
    TextBox& text = form->textBox("Text");
    int changes = 0;
    int focuses = 0;
    text.onChange([&] { ++changes; });
    text.onGotFocus([&] { ++focuses; });

    // setText fires onChange without any show or pump, and setting the same text again fires
    // nothing.
    text.setText(u"密码");
    EXPECT_EQ(changes, 1);
    text.setText(u"密码");
    EXPECT_EQ(changes, 1) << "the same text is no change";
    EXPECT_EQ(WindowDriver::textOf(control(*form, "Text")), u"密码");

    showActive(*form);
    EXPECT_TRUE(text.hasFocus());
    EXPECT_EQ(focuses, 1);
    // A typed character posted to the box is appended to its text, and fires a change once the
    // queue is pumped.
    PostMessageW(control(*form, "Text"), WM_CHAR, L'x', 1);
    EXPECT_TRUE(pumpUntil([&] { return changes == 2; }));
    EXPECT_EQ(text.text().back(), u'x');

    // setFocus takes effect at once, so moving the focus away and back counts a second focus gain.
    form->button("One").setFocus();
    EXPECT_FALSE(text.hasFocus());
    text.setFocus();
    EXPECT_TRUE(text.hasFocus());
    EXPECT_EQ(focuses, 2);

    // Clearing non-empty text is a change.
    text.setText({});
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(text.text().empty());
}

// A disabled box coloured like an inactive title bar, as the set-password dialog shows the old
// password's box when none is set.
TEST_F(Win32Forms, ATextBoxTakesItsBackColourEnabledOrNot) {
    const std::unique_ptr<Form> form = toolkit.createForm(frmSetPass::layout());
    TextBox& old = form->textBox("OldPass");
    // The box is disabled first and then coloured, so the colour must hold for a disabled box.
    old.setEnabled(false);
    old.setBackColour(Colour::system(Colour::kInactiveTitleBar));
    EXPECT_FALSE(old.enabled());
    EXPECT_FALSE(IsWindowEnabled(control(*form, "OldPass")));
    // Windows asks for a disabled edit's colours with WM_CTLCOLORSTATIC, so OldPass is checked
    // with both messages.
    EXPECT_EQ(coloursOf(windowOf(*form), control(*form, "OldPass")).brush,
              GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(coloursOf(windowOf(*form), control(*form, "OldPass"), WM_CTLCOLOREDIT).brush,
              GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(coloursOf(windowOf(*form), control(*form, "NewPass"), WM_CTLCOLOREDIT).brush,
              GetSysColor(COLOR_WINDOW))
        << "the others keep the system's";
}

// A focus given while the form is hidden is where the focus is when it shows.
TEST_F(Win32Forms, AFocusGivenBeforeShowingHoldsWhenTheFormShows) {
    const std::unique_ptr<Form> form = toolkit.createForm(frmSetPass::layout());
    // OldPass is disabled and cannot take the focus, so the focus given to NewPass while the form
    // is hidden is the one that must survive show.
    form->textBox("OldPass").setEnabled(false);
    form->textBox("NewPass").setFocus();
    showActive(*form);
    EXPECT_EQ(GetFocus(), control(*form, "NewPass"));
}

FormSpec listForm() {
    // The list box is 3000 twips square, which is (3000 + 7) / 15 = 200 pixels at 96 dpi.
    FormSpec spec{.name = "List", .caption = u"列表", .width = 3300, .height = 3300};
    spec.controls = {{.kind = ControlKind::ListBox,
                      .name = "List",
                      .left = 150,
                      .top = 150,
                      .width = 3000,
                      .height = 3000,
                      .tabIndex = 0}};
    return spec;
}

POINT itemCentre(HWND list, int index) {
    RECT item{};
    // LB_GETITEMRECT gives the item's rectangle in the list's client coordinates, which are the
    // coordinates postClick needs.
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

// The user's choice by mouse or arrow key is a click, also a click on the entry already
// chosen; a selection by code or by a removal is none.
TEST_F(Win32Forms, AListBoxClickIsTheUsersChoiceAlsoOfTheChosenEntry) {
    const std::unique_ptr<Form> form = toolkit.createForm(listForm());
    ListBox& list = form->listBox("List");
    HWND box = control(*form, "List");
    for (const char16_t* entry : {u"色情", u"赌博", u"forbidden"})
        list.addItem(entry);
    // An index inserts the entry at that place and pushes the others down, so forbidden ends up at
    // 3.
    list.addItem(u"第一", 0);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0), u"第一");
    EXPECT_EQ(list.item(3), u"forbidden");
    // Reading an index out of range gives empty text.
    EXPECT_TRUE(list.item(9).empty());

    std::vector<int> clicks;
    list.onClick([&] { clicks.push_back(list.listIndex()); });
    showActive(*form);

    // setListIndex selects by code, and no click handler runs for it.
    list.setListIndex(1);
    EXPECT_EQ(list.listIndex(), 1);
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(clicks.empty()) << "chosen by code";

    POINT at = itemCentre(box, 2);
    postClick(box, at.x, at.y);
    EXPECT_TRUE(pumpUntil([&] { return clicks.size() == 1; }));
    postClick(box, at.x, at.y);
    EXPECT_TRUE(pumpUntil([&] { return clicks.size() == 2; })) << "the same entry again";
    postKey(box, VK_DOWN);
    EXPECT_TRUE(pumpUntil([&] { return clicks.size() == 3; }));
    // Two mouse clicks on entry 2, then Down from entry 2, give 2, 2 and 3.
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 3}));

    // Removing the selected last entry clears the selection. A second removal at 3 fails because
    // only three entries remain, and so does -1.
    EXPECT_TRUE(list.removeItem(3));
    EXPECT_EQ(list.listIndex(), -1) << "no neighbour takes a removed selection";
    EXPECT_FALSE(list.removeItem(3));
    EXPECT_FALSE(list.removeItem(-1));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(clicks.size(), 3u);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.listIndex(), -1);
}

// While a form is shown modally the program's other shown windows take no input, and the
// thread goes on handling messages: text set from another thread (as a later instance's
// wake-up is) reaches the hidden form's text box and its change handler.
TEST_F(Win32Forms, AModalFormDisablesTheOthersAndMessagesKeepFlowing) {
    // Three forms: a shown main window, a hidden form whose text box plays the wake-up box, and
    // the password dialog that runs modally.
    const std::unique_ptr<Form> main = toolkit.createForm(buttonsForm(true, false));
    const std::unique_ptr<Form> hidden = toolkit.createForm(buttonsForm(false, false));
    const std::unique_ptr<Form> dialog = toolkit.createForm(frmPassword::layout());
    showActive(*main);
    HWND mainWindow = windowOf(*main);
    HWND wakeUpBox = control(*hidden, "Text");
    std::vector<std::u16string> received;
    hidden->textBox("Text").onChange([&] { received.push_back(hidden->textBox("Text").text()); });
    int activations = 0;
    dialog->onActivate([&] { ++activations; });
    dialog->button("cmdCancel").onClick([&] { dialog->hide(); });

    bool mainEnabledMeanwhile = true;
    // The callback receives the window found for the dialog's caption. It notes whether main is
    // enabled, sets the hidden box's text through an ANSI WM_SETTEXT, and presses the control with
    // row 4's ID.
    WindowDriver user(u"登录", [&](HWND window) {
        mainEnabledMeanwhile = IsWindowEnabled(mainWindow) != FALSE;
        SendMessageA(wakeUpBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("show"));
        WindowDriver::press(GetDlgItem(window, Win32Form::FirstControlId + 4));
    });
    // showModal returns only once the dialog is hidden, so the callback's work all happens while
    // it runs.
    dialog->showModal();
    EXPECT_TRUE(user.acted());
    EXPECT_FALSE(mainEnabledMeanwhile);
    // The ANSI text reaches the handler converted, read back as u"show" exactly once.
    EXPECT_EQ(received, std::vector<std::u16string>{u"show"});
    EXPECT_GE(activations, 1);
    EXPECT_FALSE(dialog->visible());
    EXPECT_TRUE(IsWindowEnabled(mainWindow)) << "enabled again after";
}

// A modal form whose activation hides it at once (the login without a password) returns
// at once.
TEST_F(Win32Forms, AModalFormHiddenByItsOwnActivationReturns) {
    const std::unique_ptr<Form> dialog = toolkit.createForm(frmPassword::layout());
    int activations = 0;
    // Hiding the dialog from within its own activation handler must not leave showModal waiting.
    dialog->onActivate([&] {
        ++activations;
        dialog->hide();
    });
    dialog->showModal();
    EXPECT_GE(activations, 1);
    EXPECT_FALSE(dialog->visible());
}

TEST_F(Win32Forms, TheOpenWindowsTitlesAreTheShownForms) {
    frmAbout about(toolkit, shell);
    const std::unique_ptr<Form> hidden = toolkit.createForm(frmPassword::layout());
    // Only shown forms count, and both forms here start hidden.
    EXPECT_TRUE(toolkit.openWindowTitles().empty()) << "forms are made hidden";
    about.form().show();
    EXPECT_EQ(toolkit.openWindowTitles(), std::vector<std::u16string>{u"关于"});
    about.form().hide();
    EXPECT_TRUE(toolkit.openWindowTitles().empty());
}

TEST_F(Win32Forms, AControlIsFoundByItsFormsAndItsOwnName) {
    frmAbout about(toolkit, shell);
    // The lookup is static, by form name and control name, with no form object; an unknown name on
    // either side gives nullptr.
    EXPECT_EQ(Win32Toolkit::controlHandle("frmAbout", "cmdOK"), control(about.form(), "cmdOK"));
    EXPECT_EQ(Win32Toolkit::controlHandle("frmAbout", "nothing"), nullptr);
    EXPECT_EQ(Win32Toolkit::controlHandle("frmNone", "cmdOK"), nullptr);
}

// The toolkit on the thread's event loop: its timers (the patrol's) go on while a modal form
// or a message box waits for the user.
TEST(Win32FormsOnTheLoop, TimersFireWhileAModalFormOrAMessageBoxIsOpen) {
    // Unlike the fixture, this test builds its toolkit on a Win32EventLoop, so the timer really
    // fires.
    Win32EventLoop loop;
    Win32Codec936 codec;
    Win32Toolkit toolkit(loop, codec, 96);
    const std::unique_ptr<Form> dialog = toolkit.createForm(frmPassword::layout());
    std::atomic<int> ticks = 0;
    const std::unique_ptr<Timer> timer = loop.createTimer();
    timer->setInterval(50);
    // The fourth tick hides the dialog, which is the only thing here that ends showModal; at 50 ms
    // a tick, that takes about 200 ms.
    timer->setHandler([&] {
        if (++ticks == 4)
            dialog->hide();
    });
    timer->start();
    dialog->showModal();
    EXPECT_GE(ticks, 4) << "the modal form ended when the timer had fired four times";

    int duringBox = 0;
    // The callback sleeps 400 ms while the box is open, room for about eight ticks, so a minimum
    // of three leaves slack; then it posts a click of the box's IDNO button.
    WindowDriver user(u"询问", [&](HWND box) {
        const int before = ticks;
        Sleep(400);
        duringBox = ticks - before;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
    });
    EXPECT_EQ(toolkit.prompts().MsgBox(u"你确定要退出吗？", 0x24, u"询问"), 7);
    EXPECT_GE(duringBox, 3) << "ticks while the box was open";
    timer->stop();
}

} // namespace
