#pragma once

#include "platform/win32/Win32Look.h"
#include "platform/win32/Win32Prompts.h"
#include "ui/Toolkit.h"

#include <windows.h>

#include <string_view>

class Codec936;

// The forms as windows of the program's thread, on the given event loop, with the system's
// message box, an input prompt of our own and the common file dialogs.
class Win32Toolkit : public Toolkit {
public:
    // dpi: the screen's, unless a test asks for another.
    Win32Toolkit(EventLoop& loop, const Codec936& codec, int dpi = Win32Twips::screenDpi());

    std::unique_ptr<Form> createForm(const FormSpec& spec) override;
    EventLoop& loop() override { return m_loop; }
    Prompts& prompts() override { return m_prompts; }
    Win32Prompts& win32Prompts() { return m_prompts; }
    // Every shown window of the program's thread: forms, message boxes, prompts, file dialogs.
    std::vector<std::u16string> openWindowTitles() const override;

    const Win32Look& look() const { return m_look; }
    // The window of a control of a form of this thread, found by the names in the form's
    // table; null when there is none.
    static HWND controlHandle(std::string_view form, std::string_view control);

private:
    EventLoop& m_loop;
    Win32Look m_look;
    Win32Prompts m_prompts;
};
