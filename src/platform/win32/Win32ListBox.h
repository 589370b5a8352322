#pragma once

#include "platform/win32/Win32Control.h"
#include "ui/ListBox.h"

// An unsorted single-selection list box. Its click is the user's choice: the list box's own
// notice of a changed selection (mouse or arrow keys), and a mouse click on the entry already
// chosen, which changes nothing and so brings no such notice.
class Win32ListBox : public Win32Control<ListBox> {
public:
    static DWORD style();

    Win32ListBox(Win32Form& form, HWND hwnd);
    ~Win32ListBox() override;

    int count() const override;
    std::u16string item(int index) const override;
    void addItem(const std::u16string& text, int index = -1) override;
    bool removeItem(int index) override;
    void clear() override;
    int listIndex() const override;
    void setListIndex(int index) override;
    void onClick(std::function<void()> handler) override;

    void notify(int code) override;

private:
    static LRESULT CALLBACK mouseWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
    void clicked();

    std::function<void()> m_onClick;
    // Between a press of the mouse button and its release: whether the selection changed.
    bool m_pressed = false;
    bool m_changedWhilePressed = false;
};
