/*
 * Wraps a Win32 list box as the program's ListBox. Entries are read and changed through list-box
 * messages. Clicks reach the handler by two paths: notify on LBN_SELCHANGE, and the subclass
 * procedure mouseWatch, which spots a mouse release on the entry already selected. m_pressed and
 * m_changedWhilePressed, shared by both paths, keep one press from firing the handler twice.
 */
#include "platform/win32/Win32ListBox.h"

#include "platform/win32/WideText.h"

#include <commctrl.h>

DWORD Win32ListBox::style() {
    return LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
}

Win32ListBox::Win32ListBox(Win32Form& form, HWND hwnd) : Win32Control(form, hwnd) {
    // The subclass carries this as its reference data, so mouseWatch reaches the object. The
    // destructor removes the subclass before the object goes, and WM_NCDESTROY removes it if the
    // window goes first.
    SetWindowSubclass(hwnd, &Win32ListBox::mouseWatch, 0, reinterpret_cast<DWORD_PTR>(this));
}

Win32ListBox::~Win32ListBox() {
    RemoveWindowSubclass(hwnd(), &Win32ListBox::mouseWatch, 0);
}

LRESULT CALLBACK Win32ListBox::mouseWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR /*id*/, DWORD_PTR self) {
    auto* list = reinterpret_cast<Win32ListBox*>(self);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A new press clears the record; any LBN_SELCHANGE before the release sets
        // m_changedWhilePressed through notify.
        list->m_pressed = true;
        list->m_changedWhilePressed = false;
        break;
    case WM_LBUTTONUP: {
        // The default handling runs first, so the release has its usual effect before the check.
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        const bool unchanged = list->m_pressed && !list->m_changedWhilePressed;
        list->m_pressed = false;
        if (unchanged) {
            // The entry under the pointer, if that is the one chosen.
            const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
            const int index = LOWORD(hit);
            // A high word of zero means the point lies on an entry. A release below the last entry
            // or on another entry fires nothing.
            if (HIWORD(hit) == 0 && index == list->listIndex())
                list->clicked();
        }
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &Win32ListBox::mouseWatch, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

int Win32ListBox::count() const {
    return static_cast<int>(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0));
}

std::u16string Win32ListBox::item(int index) const {
    const LRESULT length = SendMessageW(hwnd(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    // One more character for the terminating null that LB_GETTEXT writes; its return value, the
    // length without the null, trims the string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(hwnd(), LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return WideText::from(text);
}

void Win32ListBox::addItem(const std::u16string& text, int index) {
    // Any index out of range, the default -1 among them, appends. Without LBS_SORT, LB_ADDSTRING
    // adds at the end.
    if (index < 0 || index >= count())
        SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText::of(text)));
    else
        SendMessageW(hwnd(), LB_INSERTSTRING, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(WideText::of(text)));
}

bool Win32ListBox::removeItem(int index) {
    if (index < 0 || index >= count())
        return false;
    // Deleting an entry above the selection leaves that selection to the list box; only deleting
    // the selected entry itself clears it.
    const bool wasSelected = listIndex() == index;
    SendMessageW(hwnd(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // A removed selection leaves nothing selected, never a neighbour.
    if (wasSelected)
        setListIndex(-1);
    return true;
}

void Win32ListBox::clear() {
    SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
}

int Win32ListBox::listIndex() const {
    const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void Win32ListBox::setListIndex(int index) {
    // By code: the list box sends no notice for it.
    SendMessageW(
        hwnd(), LB_SETCURSEL,
        index >= 0 && index < count() ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

void Win32ListBox::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

void Win32ListBox::notify(int code) {
    if (code != LBN_SELCHANGE)
        return;
    if (m_pressed)
        m_changedWhilePressed = true;
    // A change to no selection does not fire the handler.
    if (listIndex() >= 0)
        clicked();
}

void Win32ListBox::clicked() {
    if (m_onClick)
        m_onClick();
}
