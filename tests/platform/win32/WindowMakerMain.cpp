// A program of its own for the Win32 backend's tests: it makes top-level windows as a test
// asks, and reports the close requests they receive. A line per command on stdin, fields
// separated by tabs, text in UTF-8; a line per answer on stdout:
//   open <name> <options> <title>  -> ok <handle>   (options: "-" or a comma list of
//                                     hidden, stubborn (ignores WM_CLOSE), owner=<name> (a
//                                     pop-up owned by that window), child=<name> (a child
//                                     window of it), class=<class name>)
//   retitle <name> <title>         -> ok
//   flicker <name> <count> <title> -> ok: retitles the window count times in a row, the
//                                     last time to the title itself
//   show <name>                    -> ok
//   destroy <name>                 -> ok
//   hang <milliseconds>            -> ok, then runs no messages for that time
//   sync                           -> ok, once every message posted before it has been run
//   quit
// and whenever a window receives WM_CLOSE: closed <name> <ms>, the milliseconds since the
// window was opened or last retitled, for the first request after that moment (later ones
// give -1). Handles are the 32-bit handle in decimal.
//
// Windows raises the window's name-change and show events from SetWindowText and ShowWindow;
// Wine 8 raises neither, so the maker raises them itself after each, as Windows would.
#include "common/Text.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32WindowHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kDefaultClass[] = L"SentinelTestWindow";
constexpr UINT kCommandMessage = WM_APP + 1;

std::vector<std::string> split(const std::string& line, char separator, std::size_t parts) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < parts) {
        const std::size_t end = line.find(separator, start);
        if (end == std::string::npos)
            break;
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

std::wstring wide(const std::string& utf8) {
    const std::u16string text = Text::fromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

double nowMs() {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void say(const std::string& line) {
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
              nullptr);
}

struct Made {
    std::string name;
    bool stubborn = false;
    double changedAt = 0;  // when it was opened or last retitled
    bool answered = false; // a close request has come since then
};

class Maker {
public:
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void command(const std::string& line);

private:
    void open(const std::vector<std::string>& fields);
    void retitle(Made& made, HWND window, const std::string& title);
    HWND find(const std::string& name) const;
    bool registerClass(const std::wstring& name);

    std::map<std::string, HWND> m_byName;
    std::map<HWND, Made> m_made;
};

// Every window of the maker's keeps the maker in its user data, from its creation on.
Maker* makerOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Maker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Maker* const maker = makerOf(window, message, lParam);
    if (!maker)
        return DefWindowProcW(window, message, wParam, lParam);
    return maker->windowMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK commandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Maker* const maker = makerOf(window, message, lParam);
    if (message != kCommandMessage || !maker)
        return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
    if (!line)
        PostQuitMessage(0);
    else
        maker->command(*line);
    return 0;
}

LRESULT Maker::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto it = m_made.find(window);
    if (message != WM_CLOSE || it == m_made.end())
        return DefWindowProcW(window, message, wParam, lParam);
    Made& made = it->second;
    const double delay = made.answered ? -1 : nowMs() - made.changedAt;
    made.answered = true;
    say("closed\t" + made.name + "\t" + std::to_string(delay));
    if (!made.stubborn)
        DestroyWindow(window);
    return 0;
}

bool Maker::registerClass(const std::wstring& name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name.c_str();
    return RegisterClassW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND Maker::find(const std::string& name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

void Maker::open(const std::vector<std::string>& fields) {
    const std::string& name = fields[1];
    Made made{name};
    std::wstring className = kDefaultClass;
    DWORD style = WS_OVERLAPPEDWINDOW;
    HWND relative = nullptr;
    bool hidden = false;
    for (const std::string& option : split(fields[2], ',', 64)) {
        if (option == "hidden") {
            hidden = true;
        } else if (option == "stubborn") {
            made.stubborn = true;
        } else if (option.rfind("owner=", 0) == 0) {
            style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
            relative = find(option.substr(6));
        } else if (option.rfind("child=", 0) == 0) {
            style = WS_CHILD | WS_CAPTION;
            relative = find(option.substr(6));
        } else if (option.rfind("class=", 0) == 0) {
            className = wide(option.substr(6));
        }
    }
    if (!registerClass(className)) {
        say("error class");
        return;
    }
    const HWND window =
        CreateWindowExW(0, className.c_str(), wide(fields[3]).c_str(), style, 40, 40, 320, 160,
                        relative, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        say("error window " + std::to_string(GetLastError()));
        return;
    }
    made.changedAt = nowMs();
    m_byName[name] = window;
    m_made[window] = made;
    if (!hidden) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_WINDOW, CHILDID_SELF);
    }
    say("ok\t" + std::to_string(Win32WindowHandle::of(window)));
}

void Maker::retitle(Made& made, HWND window, const std::string& title) {
    made.changedAt = nowMs();
    made.answered = false;
    SetWindowTextW(window, wide(title).c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_WINDOW, CHILDID_SELF);
}

void Maker::command(const std::string& line) {
    const std::vector<std::string> fields = split(line, '\t', 4);
    const std::string& verb = fields[0];
    if (verb == "sync") {
        say("ok");
    } else if (verb == "quit") {
        PostQuitMessage(0);
    } else if (verb == "hang" && fields.size() == 2) {
        say("ok");
        Sleep(static_cast<DWORD>(std::stoul(fields[1])));
    } else if (verb == "open" && fields.size() == 4) {
        open(fields);
    } else if (fields.size() >= 2 && find(fields[1])) {
        const HWND window = find(fields[1]);
        Made& made = m_made[window];
        if (verb == "retitle" && fields.size() >= 3) {
            retitle(made, window, split(line, '\t', 3)[2]);
        } else if (verb == "flicker" && fields.size() == 4) {
            const int count = std::stoi(fields[2]);
            for (int i = 1; i < count; ++i)
                retitle(made, window, fields[3] + " " + std::to_string(i));
            retitle(made, window, fields[3]);
        } else if (verb == "show") {
            ShowWindow(window, SW_SHOWNOACTIVATE);
            NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_WINDOW, CHILDID_SELF);
        } else if (verb == "destroy") {
            DestroyWindow(window);
        } else {
            say("error command " + verb);
            return;
        }
        say("ok");
    } else {
        say("error command " + line);
    }
}

// Reads the commands on a thread of its own and hands each line to the window's thread.
void readCommands(HWND commands) {
    std::string buffer;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &n, nullptr) && n > 0) {
        buffer.append(chunk, n);
        std::size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            buffer.erase(0, end + 1);
            PostMessageW(commands, kCommandMessage, 0,
                         reinterpret_cast<LPARAM>(new std::string(std::move(line))));
        }
    }
    PostMessageW(commands, kCommandMessage, 0, 0);
}

} // namespace

int main() {
    Maker maker;
    WNDCLASSW commandClass{};
    commandClass.lpfnWndProc = &commandProc;
    commandClass.hInstance = GetModuleHandleW(nullptr);
    commandClass.lpszClassName = L"SentinelTestCommands";
    RegisterClassW(&commandClass);
    const HWND commands = CreateWindowExW(0, commandClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                          HWND_MESSAGE, nullptr, commandClass.hInstance, &maker);
    std::thread reader(readCommands, commands);
    reader.detach();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
