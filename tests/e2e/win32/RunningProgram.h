#pragma once

#include "ui/FormSpec.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A started sentinel.exe, seen as a person at the desktop sees it: its windows by their
// titles, their controls by the rows of the forms' tables (a control's number is its row
// plus Win32Form::FirstControlId), pressed and typed into with window messages from this
// process. Ended when this goes, if it still runs.
class RunningProgram {
public:
    RunningProgram(const std::wstring& exe, const std::u16string& arguments);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return m_process != nullptr; }
    DWORD id() const { return m_id; }
    // Its exit code once it has ended within the time; nullopt while it runs.
    std::optional<DWORD> exitCode(int milliseconds = 10000) const;

    // A top-level window of the program with exactly this title, shown or hidden as asked,
    // once it is there (within the time); null when it is not.
    HWND window(const std::u16string& title, bool shown = true, int milliseconds = 15000) const;
    // How many shown top-level windows of the program have exactly this title.
    int countShown(const std::u16string& title) const;
    // Whether any window of the program is shown.
    bool showsAnyWindow() const;

    static HWND control(HWND form, const FormSpec& layout, std::string_view name);
    // Presses a button or a check box as a click does; returns at once, as a modal window the
    // click opens keeps the program busy.
    static void press(HWND button);
    static void type(HWND textBox, const std::u16string& text);
    // The text a control of the program holds, or a window's caption.
    static std::u16string text(HWND window);
    // Answers a message box with one of its buttons (IDOK, IDYES, IDNO).
    static void answer(HWND box, int button);
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000);

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};
