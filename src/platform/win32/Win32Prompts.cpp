#include "platform/win32/Win32Prompts.h"

#include "common/AppInfo.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32InputPrompt.h"
#include "platform/win32/Win32ModalScope.h"

#include <windows.h>

namespace {

// The program's window the user works in now, which owns the box; null when none is.
HWND activeOwnWindow() {
    HWND active = GetActiveWindow();
    return active && IsWindowVisible(active) ? active : nullptr;
}

} // namespace

Win32Prompts::Win32Prompts(Toolkit& toolkit, const Codec936& codec)
    : m_toolkit(toolkit), m_files(codec) {}

int Win32Prompts::MsgBox(const std::u16string& text, int style, const std::u16string& caption) {
    const std::u16string title = caption.empty() ? AppInfo::title() : caption;
    HWND owner = activeOwnWindow();
    // The box disables its owner itself; the program's other windows wait as well.
    Win32ModalScope modal(owner);
    const int answer = MessageBoxW(owner, WideText::of(text), WideText::of(title),
                                   static_cast<UINT>(style) | MB_SETFOREGROUND);
    if (answer != 0)
        return answer;
    // The box could not be shown: the answer that changes nothing.
    return (style & 0xF) == Msg::YesNo ? Msg::No : Msg::Ok;
}

std::u16string Win32Prompts::InputBox(const std::u16string& prompt, const std::u16string& caption,
                                      const std::u16string& defaultText) {
    return Win32InputPrompt::ask(m_toolkit, prompt, caption.empty() ? AppInfo::title() : caption,
                                 defaultText);
}

std::u16string Win32Prompts::FileDialog(const FileDialogOptions& options) {
    // The request names no owner window, so the dialog disables none: this does.
    Win32ModalScope modal(nullptr);
    return m_files.choose(options);
}
