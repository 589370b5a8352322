// The Win32 prompts under Wine: the system's message box with the program's styles and
// answers, the input prompt, and the common file dialogs with the request as the Open/Save
// dialog module fills it. A driver thread answers each as the user would.
// First: its flag constants bear the names that the system's headers make macros of.
#include "keywords/FileDialogs.h"

#include "NoTimers.h"
#include "WindowDriver.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32Toolkit.h"
#include "support/TempFolder.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Walks the box's child windows for a visible Static control whose style type is SS_ICON and which
// holds an icon handle; the function returns true only when one such control passes all these
// checks.
bool hasIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        // The class name is compared without regard to case.
        if (_wcsicmp(name, L"Static") == 0 &&
            (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0))
            return true;
    }
    return false;
}

// Presses one of a message box's buttons.
void answer(HWND box, int button) {
    // Posts a click as WM_COMMAND with BN_CLICKED, the button's id and its handle; because it is
    // posted, the driver thread does not wait on the thread that runs the box.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

// Members are built in declaration order, so loop and codec exist before toolkit uses them, and
// prompts binds to the toolkit's prompts after that.
class Win32PromptsTest : public ::testing::Test {
protected:
    NoTimers loop;
    Win32Codec936 codec;
    Win32Toolkit toolkit{loop, codec, 96};
    Prompts& prompts = toolkit.prompts();
};

// What the user saw in a message box.
struct SeenBox {
    bool text = false;
    std::vector<int> buttons;
    bool icon = false;
    // Stays 0 when no button has the default push style.
    int defaultButton = 0;
};

TEST_F(Win32PromptsTest, AMessageBoxShowsTheStylesButtonsAndGivesThePressedOnesAnswer) {
    struct Case {
        const char* what;
        std::u16string text;
        int style;
        std::u16string caption;
        std::u16string title;
        int press;
        std::vector<int> buttons;
        bool icon;
        int defaultButton;
        int answer;
    };
    // Each case gives the style passed in, the button to press, what the box must show and the
    // answer. The answer equals the pressed button's id: IDYES 6, IDNO 7, IDOK 1. 0x124 expects
    // IDNO as the default where 0x24 expects IDYES. With an empty caption, the driver waits for a
    // box titled 墨枫哨兵.
    const Case cases[] = {
        {"exit question, Yes",
         u"你确定要退出吗？",
         0x24,
         u"询问",
         u"询问",
         IDYES,
         {IDYES, IDNO},
         true,
         IDYES,
         6},
        {"exit question, No",
         u"你确定要退出吗？",
         0x24,
         u"询问",
         u"询问",
         IDNO,
         {IDYES, IDNO},
         true,
         IDYES,
         7},
        {"plain, no caption", u"密码错误", 0, u"", u"墨枫哨兵", IDOK, {IDOK}, false, IDOK, 1},
        {"critical",
         u"导出列表失败！无法创建文件。",
         0x10,
         u"",
         u"墨枫哨兵",
         IDOK,
         {IDOK},
         true,
         IDOK,
         1},
        {"exclamation",
         u"关键字列表已满",
         0x30,
         u"墨枫哨兵",
         u"墨枫哨兵",
         IDOK,
         {IDOK},
         true,
         IDOK,
         1},
        {"second button default",
         u"确定?",
         0x124,
         u"询问",
         u"询问",
         IDNO,
         {IDYES, IDNO},
         true,
         IDNO,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenBox seen;
        // The driver watches for a window titled c.title and runs this on its own thread while
        // MsgBox blocks this one; everything is read before the press closes the box.
        WindowDriver user(c.title, [&](HWND box) {
            seen.text = WindowDriver::findChild(box, u"Static", c.text) != nullptr;
            // Buttons are probed in a fixed order, so seen.buttons compares with the expected list
            // in that order.
            for (int button : {IDOK, IDCANCEL, IDYES, IDNO})
                if (GetDlgItem(box, button))
                    seen.buttons.push_back(button);
            seen.icon = hasIcon(box);
            for (int button : seen.buttons)
                if ((GetWindowLongPtrW(GetDlgItem(box, button), GWL_STYLE) & 0xF) ==
                    BS_DEFPUSHBUTTON)
                    seen.defaultButton = button;
            answer(box, c.press);
        });
        const int result = prompts.MsgBox(c.text, c.style, c.caption);
        // Without this check, the remaining expectations would read an empty SeenBox.
        ASSERT_TRUE(user.acted()) << "no box titled as expected";
        EXPECT_EQ(result, c.answer);
        EXPECT_TRUE(seen.text);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
    }
}

// The box belongs to the form the user works in, which waits meanwhile, as do the program's
// other windows.
TEST_F(Win32PromptsTest, AMessageBoxIsOwnedByTheActiveFormAndDisablesTheOthers) {
    FormSpec spec{
        .name = "Main", .caption = u"主窗口", .width = 3000, .height = 1500, .minButton = true};
    spec.controls = {{.kind = ControlKind::CommandButton,
                      .name = "Button",
                      .caption = u"按钮",
                      .width = 1000,
                      .height = 400,
                      .tabIndex = 0}};
    // Both forms share one spec except for the caption; other is shown first and main last, so
    // main ends up active.
    FormSpec otherSpec = spec;
    otherSpec.caption = u"另一个";
    const std::unique_ptr<Form> other = toolkit.createForm(otherSpec);
    const std::unique_ptr<Form> main = toolkit.createForm(spec);
    HWND mainWindow = dynamic_cast<Win32Form&>(*main).hwnd();
    HWND otherWindow = dynamic_cast<Win32Form&>(*other).hwnd();
    other->show();
    main->show();
    // The box must find main active before MsgBox is called.
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == mainWindow; }));

    HWND owner = nullptr;
    bool otherEnabled = true;
    WindowDriver user(u"询问", [&](HWND box) {
        owner = GetWindow(box, GW_OWNER);
        // This is read while the box is up; once it closes, both forms must be enabled again.
        otherEnabled = IsWindowEnabled(otherWindow) != FALSE;
        answer(box, IDNO);
    });
    EXPECT_EQ(prompts.MsgBox(u"你确定要退出吗？", 0x24, u"询问"), 7);
    EXPECT_EQ(owner, mainWindow);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_TRUE(IsWindowEnabled(otherWindow));
}

// The input prompt: its prompt, its field filled with the default text; 确定 and Enter give
// the text in the field, 取消, Escape and the close box the empty text.
TEST_F(Win32PromptsTest, TheInputPromptGivesTheTextOnOkAndNothingOnCancel) {
    // Control ids of the prompt box: the prompt label at FirstControlId, then 确定, 取消 and the
    // field.
    const int ok = Win32Form::FirstControlId + 1;
    const int cancel = Win32Form::FirstControlId + 2;
    const int field = Win32Form::FirstControlId + 3;
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
        std::u16string answer;
    };
    const Case cases[] = {
        {"确定", [ok](HWND box) { WindowDriver::press(GetDlgItem(box, ok)); }, u"新的关键字"},
        {"Enter",
         [field](HWND box) { PostMessageW(GetDlgItem(box, field), WM_KEYDOWN, VK_RETURN, 1); },
         u"新的关键字"},
        {"取消", [cancel](HWND box) { WindowDriver::press(GetDlgItem(box, cancel)); }, u""},
        {"Escape",
         [field](HWND box) { PostMessageW(GetDlgItem(box, field), WM_KEYDOWN, VK_ESCAPE, 1); },
         u""},
        {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::u16string prompt;
        std::u16string prefilled;
        std::u16string okText;
        std::u16string cancelText;
        // The driver waits for the program's title, since InputBox gets an empty title. The
        // field's text is replaced before acting, so a confirmed answer shows what the field held
        // then, not the prefilled text.
        WindowDriver user(u"墨枫哨兵", [&](HWND box) {
            prompt = WindowDriver::textOf(GetDlgItem(box, Win32Form::FirstControlId));
            prefilled = WindowDriver::textOf(GetDlgItem(box, field));
            okText = WindowDriver::textOf(GetDlgItem(box, ok));
            cancelText = WindowDriver::textOf(GetDlgItem(box, cancel));
            SetWindowTextW(GetDlgItem(box, field), L"新的关键字");
            c.act(box);
        });
        const std::u16string typed = prompts.InputBox(u"请输入关键字", u"", u"赌博");
        ASSERT_TRUE(user.acted());
        EXPECT_EQ(typed, c.answer);
        EXPECT_EQ(prompt, u"请输入关键字");
        EXPECT_EQ(prefilled, u"赌博");
        EXPECT_EQ(okText, u"确定");
        EXPECT_EQ(cancelText, u"取消");
    }
}

// The record a dialog gets, copied while it is shown.
struct SeenRecord {
    DWORD size = 0;
    // These start values are ones no dialog call would leave: a non-null owner and index 99. The
    // checks for null and 0 therefore fail if the dialog never ran.
    HWND owner = reinterpret_cast<HWND>(1);
    std::string filter;
    DWORD filterIndex = 99;
    std::vector<char> file;
    DWORD maxFile = 0;
    std::string title;
    DWORD flags = 0;
    std::string defaultExt;
    // True when every record field the module leaves unset is null or zero.
    bool othersNull = false;
    bool save = false;
};

// A filter's bytes up to and with its closing empty description.
std::string filterBytes(const char* filter) {
    std::string bytes;
    while (*filter) {
        const std::string part(filter);
        bytes += part + '\0';
        filter += part.size() + 1;
    }
    return bytes + '\0';
}

// Returns a dialog function that copies the record into seen, including the file buffer as it
// arrived, and on a nonzero result writes choice into that buffer.
Win32FileChooser::Dialog recording(SeenRecord& seen, BOOL result, const std::string& choice) {
    return [&seen, result, choice](OPENFILENAMEA& record, bool save) -> BOOL {
        seen.size = record.lStructSize;
        seen.owner = record.hwndOwner;
        seen.filter = filterBytes(record.lpstrFilter);
        seen.filterIndex = record.nFilterIndex;
        // Copies nMaxFile + 1 bytes, which with nMaxFile at 255 is the whole 256-byte buffer the
        // test expects.
        seen.file.assign(record.lpstrFile, record.lpstrFile + record.nMaxFile + 1);
        seen.maxFile = record.nMaxFile;
        seen.title = record.lpstrTitle;
        seen.flags = record.Flags;
        seen.defaultExt = record.lpstrDefExt;
        seen.othersNull = !record.hInstance && !record.lpstrCustomFilter &&
                          !record.nMaxCustFilter && !record.lpstrFileTitle &&
                          !record.nMaxFileTitle && !record.lpstrInitialDir && !record.lCustData &&
                          !record.lpfnHook && !record.lpTemplateName;
        seen.save = save;
        if (result)
            choice.copy(record.lpstrFile, record.nMaxFile - 1);
        return result;
    };
}

// The request as the Open/Save dialog module fills it reaches the system's function field for
// field, in code page 936, with the platform's own record size; the chosen path comes back
// into the module's request.
TEST_F(Win32PromptsTest, TheFileDialogsGetTheRequestRecordAsTheModuleFillsIt) {
    // The caller's filter, built by the module from two description and pattern pairs.
    const std::u16string listFilter =
        FileDialogs::MakeFilter({{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}});
    struct Case {
        const char* what;
        bool save;
        std::u16string callerFilter;
        std::u16string title;
        DWORD flags;
        std::u16string filter;
    };
    // Expected filters use the s suffix so their embedded NULs stay in the string; an empty caller
    // filter yields the module's all-files filter. Open and save differ in their expected flags.
    const Case cases[] = {
        {"open with the caller's filter", false, listFilter, u"打开", 0x80100C,
         u"列表文件(*.lst)\0*.lst\0所有文件\0*.*\0\0"s},
        {"save with the caller's filter", true, listFilter, u"保存", 0x80100E,
         u"列表文件(*.lst)\0*.lst\0所有文件\0*.*\0\0"s},
        {"open with the default filter", false, u"", u"打开", 0x80100C,
         u"所有文件 (*.*)\0*.*\0\0"s},
    };
    const std::u16string chosen = u"C:\\列表\\导出.lst";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenRecord seen;
        // Installs a new recording dialog for each case, which returns the chosen path encoded in
        // code page 936.
        toolkit.win32Prompts().fileChooser().setDialog(recording(seen, TRUE, codec.encode(chosen)));
        FileDialogs dialogs(prompts, codec);
        FileDialogs::Request request;
        request.lpstrFilter = c.callerFilter;
        const std::int32_t result =
            c.save ? dialogs.ShowSaveDialog(request) : dialogs.ShowOpenDialog(request);
        EXPECT_NE(result, 0);
        EXPECT_EQ(FileDialogs::ChosenPath(request), chosen);

        // The 32-bit record is 76 bytes; this 64-bit program's is its own.
        EXPECT_EQ(seen.size, sizeof(OPENFILENAMEA));
        EXPECT_EQ(seen.owner, nullptr);
        EXPECT_EQ(seen.filter, codec.encode(c.filter));
        EXPECT_EQ(seen.filterIndex, 0u);
        // The buffer is one byte longer than nMaxFile and holds only NULs when the dialog receives
        // it.
        EXPECT_EQ(seen.maxFile, 255u);
        EXPECT_EQ(seen.file, std::vector<char>(256, '\0'));
        EXPECT_EQ(seen.title, codec.encode(c.title));
        EXPECT_EQ(seen.flags, c.flags);
        EXPECT_EQ(seen.defaultExt, "*");
        EXPECT_TRUE(seen.othersNull);
        EXPECT_EQ(seen.save, c.save);
    }
}

// A FALSE result copies nothing, so the module's 256-char16_t buffer stays all NULs and no path is
// chosen.
TEST_F(Win32PromptsTest, ACancelledFileDialogLeavesTheBufferAllNuls) {
    SeenRecord seen;
    toolkit.win32Prompts().fileChooser().setDialog(recording(seen, FALSE, "C:\\x.lst"));
    FileDialogs::Request request;
    EXPECT_EQ(FileDialogs(prompts, codec).ShowOpenDialog(request), 0);
    EXPECT_EQ(request.lpstrFile, std::u16string(256, u'\0'));
    EXPECT_TRUE(FileDialogs::ChosenPath(request).empty());
}

// The system's own dialog under the request: cancelled, and a file chosen by its name.
TEST_F(Win32PromptsTest, TheSystemsOpenDialogCancelsAndChoosesAFile) {
    // A file that exists in a temporary folder, so the dialog can accept its name.
    TempFolder folder;
    const std::filesystem::path file = folder.path() / L"关键字.lst";
    std::ofstream(file) << "[x]\r\n";
    FileDialogOptions options;
    options.title = u"打开";
    options.filters = {{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}};
    options.flags = FileDialogs::OpenFlags;
    options.defaultExt = u"*";

    {
        // IDCANCEL posted to the dialog closes it with no file chosen, which FileDialog returns as
        // empty text.
        WindowDriver user(u"打开",
                          [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_TRUE(prompts.FileDialog(options).empty());
        EXPECT_TRUE(user.acted());
    }
    {
        const std::wstring path = file.wstring();
        WindowDriver user(u"打开", [&path](HWND dialog) {
            // The name field: an edit, or a combo box with one, by the dialog's style.
            HWND name = GetDlgItem(dialog, 0x480);
            if (!name)
                name = GetDlgItem(dialog, 0x47C);
            // The full path is typed into the name field and confirmed with IDOK.
            SetWindowTextW(name, path.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        const std::u16string chosen = prompts.FileDialog(options);
        EXPECT_TRUE(user.acted());
        // The result is converted to wide text and compared as a filesystem path.
        EXPECT_EQ(std::filesystem::path(WideText::of(chosen)), file);
    }
}

} // namespace
