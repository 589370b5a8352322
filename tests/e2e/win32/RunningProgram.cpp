/*
 * Starts the program as a child process and finds its windows from outside by enumerating
 * top-level windows and filtering them on process id, visibility and caption. Waits poll through
 * waitUntil every 50 ms, so window and exitCode return once their condition holds or the time runs
 * out. Input goes in as window messages: clicks and message-box answers are posted so a modal
 * window cannot block the caller, while text is set and read with sent messages. The process
 * handle is held from construction to destruction, and a process still running at destruction is
 * terminated.
 */
#include "e2e/win32/RunningProgram.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/WindowText.h"

#include <chrono>

namespace {

// Shared with match and anyShown through the EnumWindows context; found stays null until a window
// qualifies.
struct Search {
    DWORD process;
    std::u16string title;
    bool shown;
    HWND found = nullptr;
};

// Takes the first window of the process whose visibility equals the wanted one and whose caption
// equals the title exactly; returning FALSE ends the enumeration there.
BOOL CALLBACK match(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && (IsWindowVisible(window) != FALSE) == search->shown &&
        WindowText::of(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Ignores the title and takes the first visible top-level window of the process.
BOOL CALLBACK anyShown(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

RunningProgram::RunningProgram(const std::wstring& exe, const std::u16string& arguments) {
    // The path is quoted so that a folder with spaces stays one argument; arguments follow after
    // one space, and nothing is added when they are empty.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + std::wstring(WideText::of(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // On failure m_process stays null, which started, exitCode and the destructor all check.
    if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &info)) {
        // Only the process handle is kept; the thread handle is closed at once.
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_id = info.dwProcessId;
    }
}

RunningProgram::~RunningProgram() {
    if (!m_process)
        return;
    // A zero wait only tests whether the process has ended; one still running is killed with exit
    // code 1 and given up to 5 s to go before its handle is closed.
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

// A timeout, a failed start or a failed wait all give nullopt, so exitCode(0) asks whether the
// program has already ended.
std::optional<DWORD> RunningProgram::exitCode(int milliseconds) const {
    if (!m_process ||
        WaitForSingleObject(m_process, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

HWND RunningProgram::window(const std::u16string& title, bool shown, int milliseconds) const {
    Search search{m_id, title, shown};
    // The result is whatever the last enumeration put in search.found, so the bool from waitUntil
    // is not needed.
    waitUntil(
        [&search] {
            EnumWindows(match, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        milliseconds);
    return search.found;
}

// Counts every match instead of stopping at the first, so a test can tell one window from two with
// the same title.
int RunningProgram::countShown(const std::u16string& title) const {
    struct Count {
        DWORD process;
        std::u16string title;
        int count = 0;
    } count{m_id, title};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* count = reinterpret_cast<Count*>(context);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == count->process && IsWindowVisible(window) &&
                WindowText::of(window) == count->title)
                ++count->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.count;
}

bool RunningProgram::showsAnyWindow() const {
    Search search{m_id, {}, true};
    EnumWindows(anyShown, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
}

// A control's id is its row in the form's table: the row at index 2 is FirstControlId + 2. A name
// missing from the table gives null without asking the window.
HWND RunningProgram::control(HWND form, const FormSpec& layout, std::string_view name) {
    for (std::size_t row = 0; row < layout.controls.size(); ++row)
        if (layout.controls[row].name == name)
            return GetDlgItem(form, Win32Form::FirstControlId + static_cast<int>(row));
    return nullptr;
}

void RunningProgram::press(HWND button) {
    // Posted, not sent: a click that opens a modal window would otherwise hold this call until
    // that window closes.
    PostMessageW(button, BM_CLICK, 0, 0);
}

void RunningProgram::type(HWND textBox, const std::u16string& text) {
    // Sent, so the control already holds the text when this returns.
    SendMessageW(textBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideText::of(text)));
}

std::u16string RunningProgram::text(HWND window) {
    // GetWindowText would give a window of another process its caption only, never what an
    // edit control holds: the message asks the control itself.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One extra character leaves room for the terminator WM_GETTEXT writes; the string is then cut
    // to the count copied, which leaves the terminator out.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return WideText::from(text);
}

void RunningProgram::answer(HWND box, int button) {
    // Posts the WM_COMMAND that a click on that button would produce, with the button's own handle
    // in lParam.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

// The condition is tested before the first sleep, so with zero milliseconds it is tested exactly
// once and a true condition returns at once.
bool RunningProgram::waitUntil(const std::function<bool()>& condition, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        Sleep(50);
    }
    return true;
}
