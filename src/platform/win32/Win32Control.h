#pragma once

#include "platform/win32/Win32Child.h"
#include "platform/win32/Win32Form.h"

// What every control does, over its child window of the form.
template <typename Interface> class Win32Control : public Interface, public Win32Child {
public:
    Win32Control(Win32Form& form, HWND hwnd) : Win32Child(hwnd), m_form(form) {}

    void setFocus() override { m_form.focusOn(hwnd()); }
    bool hasFocus() const override { return GetFocus() == hwnd(); }
    void setEnabled(bool enabled) override { EnableWindow(hwnd(), enabled ? TRUE : FALSE); }
    bool enabled() const override { return IsWindowEnabled(hwnd()) != FALSE; }
    void setVisible(bool visible) override { ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE); }
    // Shown with its window: a control not hidden itself counts as visible.
    bool visible() const override {
        return (GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    bool takesFocus() const override { return true; }

protected:
    Win32Form& form() const { return m_form; }

private:
    Win32Form& m_form;
};
