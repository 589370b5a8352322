#pragma once

#include "platform/win32/Win32Control.h"
#include "ui/CheckBox.h"

// A check box over an automatic check box button: the button reports a click only when the
// user changes it (mouse, space bar), never for BM_SETCHECK.
class Win32CheckBox : public Win32Control<CheckBox> {
public:
    Win32CheckBox(Win32Form& form, HWND hwnd);

    int value() const override;
    void setValue(int value) override;
    void onClick(std::function<void()> handler) override;

    void notify(int code) override;

private:
    std::function<void()> m_onClick;
};
