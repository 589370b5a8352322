#pragma once

#include <windows.h>

// A child window of a form as the form's window procedure sees it: the notifications the
// control sends its parent, and the colours it asks its parent for.
class Win32Child {
public:
    explicit Win32Child(HWND hwnd) : m_hwnd(hwnd) {}
    virtual ~Win32Child() = default;
    Win32Child(const Win32Child&) = delete;
    Win32Child& operator=(const Win32Child&) = delete;

    HWND hwnd() const { return m_hwnd; }

    // A WM_COMMAND notification code from the control.
    virtual void notify(int /*code*/) {}
    // The brush for WM_CTLCOLOR*, with the colours set on hdc; null: the form's own.
    virtual HBRUSH colours(HDC /*hdc*/) { return nullptr; }
    // Paints a control that the program draws itself: true when it did.
    virtual bool draw(const DRAWITEMSTRUCT& /*item*/) { return false; }
    // The mouse is over the control: true when it set a cursor of its own.
    virtual bool setCursor() { return false; }
    // The control takes the keyboard focus in the tab order.
    virtual bool takesFocus() const { return false; }

private:
    HWND m_hwnd;
};
