/*
 * Keeps the default mark on the form rather than on the button, and runs the click handler for a
 * click notification or for click().
 */
#include "platform/win32/Win32CommandButton.h"

Win32CommandButton::Win32CommandButton(Win32Form& form, HWND hwnd) : Win32Control(form, hwnd) {}

void Win32CommandButton::setDefault(bool isDefault) {
    // Clearing takes the mark off only when this button holds it, so another button's default
    // stays.
    if (isDefault)
        form().setDefaultButton(this);
    else if (form().defaultButton() == this)
        form().setDefaultButton(nullptr);
}

bool Win32CommandButton::isDefault() const {
    return form().defaultButton() == this;
}

void Win32CommandButton::click() {
    if (enabled() && m_onClick)
        m_onClick();
}

void Win32CommandButton::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

void Win32CommandButton::notify(int code) {
    if (code == BN_CLICKED && m_onClick)
        m_onClick();
}
