/*
 * Maps the check box's integer value onto the button's checked state and passes click
 * notifications to the handler.
 */
#include "platform/win32/Win32CheckBox.h"

Win32CheckBox::Win32CheckBox(Win32Form& form, HWND hwnd) : Win32Control(form, hwnd) {}

int Win32CheckBox::value() const {
    // Any state but checked, an indeterminate one too, reads as 0.
    return SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Win32CheckBox::setValue(int value) {
    SendMessageW(hwnd(), BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32CheckBox::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

void Win32CheckBox::notify(int code) {
    if (code == BN_CLICKED && m_onClick)
        m_onClick();
}
