#pragma once

#include "platform/win32/Win32Control.h"
#include "ui/CommandButton.h"

// A command button over a push button; the form's dialog manager draws the default one and
// presses it on Enter.
class Win32CommandButton : public Win32Control<CommandButton> {
public:
    Win32CommandButton(Win32Form& form, HWND hwnd);

    void setDefault(bool isDefault) override;
    bool isDefault() const override;
    // As a press: nothing for a disabled button.
    void click() override;
    void onClick(std::function<void()> handler) override;

    void notify(int code) override;

private:
    std::function<void()> m_onClick;
};
