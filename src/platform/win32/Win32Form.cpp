/*
 * Builds a top-level window from a FormSpec and its child controls, and routes the window's
 * messages to them. The window class is registered once, and its procedure finds the form through
 * the pointer stored at WM_NCCREATE and passes messages to handle. Messages that handle does not
 * take go to DefDlgProcW, so the dialog manager supplies the default button and the IDOK/IDCANCEL
 * commands. The form creates its children in tab order, and it owns their Win32Child objects,
 * found by handle or by name. Focus is saved when the form is deactivated and restored when it is
 * activated again; closing runs the close-request handler and then only hides the window.
 * showModal runs a message loop until the window is hidden or destroyed.
 */
#include "platform/win32/Win32Form.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32CheckBox.h"
#include "platform/win32/Win32CommandButton.h"
#include "platform/win32/Win32Label.h"
#include "platform/win32/Win32Line.h"
#include "platform/win32/Win32ListBox.h"
#include "platform/win32/Win32Look.h"
#include "platform/win32/Win32MessagePump.h"
#include "platform/win32/Win32ModalScope.h"
#include "platform/win32/Win32TextBox.h"
#include "platform/win32/WindowText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Posted when a modal form is shown: its activation runs once its loop runs, also where the
// system does not let it become the active window.
constexpr UINT kActivatedOnce = WM_APP + 1;

// The same style pair is used to create the window and to size its outer rectangle, so the client
// size comes out as asked.
struct Frame {
    DWORD style;
    DWORD exStyle;
};

// Fixed borders all: no sizing frame, no maximise box.
Frame frameOf(const FormSpec& spec) {
    // A form with a minimise button is an ordinary overlapped window, and escape ignores Escape on
    // it; all others are popups, and FixedDialog adds the dialog frame.
    if (spec.minButton)
        return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0};
    if (spec.border == FormSpec::Border::FixedDialog)
        return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME};
    return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0};
}

// The window's outer place for its client size, centred on the screen's work area.
RECT centredPlace(int clientWidth, int clientHeight, const Frame& frame) {
    // Grows the client rectangle by the caption and borders of this style. Example: a work area
    // 1920 wide and a window 400 wide give left = 760. The top is clamped to the work area so a
    // too-tall window starts at its top edge; the screen size is only a fallback if the work-area
    // query fails.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int left = work.left + (work.right - work.left - width) / 2;
    const int top = work.top + (work.bottom - work.top - height) / 2;
    return {left, std::max<LONG>(top, work.top), left + width,
            std::max<LONG>(top, work.top) + height};
}

// An icon that shows nothing, for a form that has none: without one the system would put its
// default icon in the caption.
HICON makeBlankIcon() {
    const int size = GetSystemMetrics(SM_CXSMICON);
    // CreateIcon takes monochrome masks whose rows are padded to 16 bits: (size + 15) / 16 * 2
    // bytes a row, so 32 bytes for a 16-pixel icon. An all-ones AND mask with an all-zero XOR mask
    // leaves every pixel transparent.
    const std::size_t bytes = static_cast<std::size_t>((size + 15) / 16 * 2 * size);
    std::vector<BYTE> transparent(bytes, 0xFF);
    std::vector<BYTE> black(bytes, 0x00);
    return CreateIcon(GetModuleHandleW(nullptr), size, size, 1, 1, transparent.data(),
                      black.data());
}

// Reached when a name is unknown or names a control of another kind.
[[noreturn]] void noSuchControl(std::string_view name) {
    std::fprintf(stderr, "no control %.*s of that kind on the form\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

// The tab order of the table: its rows by tab position; those without one after, as they stand.
std::vector<int> tabOrder(const FormSpec& spec) {
    // stable_sort keeps table order among equal tab indexes, and a negative index sorts as
    // INT_MAX, after all others. Example: tab indexes {2, -1, 0} give rows {2, 0, 1}.
    std::vector<int> rows(spec.controls.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    std::stable_sort(rows.begin(), rows.end(), [&spec](int a, int b) {
        const int ta = spec.controls[static_cast<std::size_t>(a)].tabIndex;
        const int tb = spec.controls[static_cast<std::size_t>(b)].tabIndex;
        return (ta < 0 ? INT_MAX : ta) < (tb < 0 ? INT_MAX : tb);
    });
    return rows;
}

} // namespace

// The font is taken before the window is made, because every child gets it; the controls need the
// window as their parent.
Win32Form::Win32Form(const Win32Look& look, const FormSpec& spec)
    : m_look(look), m_name(spec.name), m_ordinaryWindow(spec.minButton), m_font(look.font()) {
    makeWindow(spec);
    addControls(spec);
    if (spec.icon == FormSpec::Icon::Program)
        setIcons(Win32Look::programIcon(true), Win32Look::programIcon(false));
    else
        clearIcon();
}

Win32Form::~Win32Form() {
    // The controls' objects outlive their windows: a notification sent while the window goes
    // still finds them.
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    // The blank icon goes only after the window that shows it.
    if (m_blankIcon)
        DestroyIcon(m_blankIcon);
}

ATOM Win32Form::windowClass() {
    // A function-local static, so the class is registered on first use only and later calls return
    // the same atom.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Win32Form::windowProc;
        // The dialog manager keeps its state there.
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

void Win32Form::makeWindow(const FormSpec& spec) {
    const Frame frame = frameOf(spec);
    const Win32Twips& twips = m_look.twips();
    const RECT place = centredPlace(twips.toPixels(spec.width), twips.toPixels(spec.height), frame);
    // this travels as the creation parameter; windowProc sets m_hwnd at WM_NCCREATE, so m_hwnd,
    // not the return value, tells success, and a failure aborts.
    CreateWindowExW(frame.exStyle, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass())),
                    WideText::of(spec.caption), frame.style, place.left, place.top,
                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!m_hwnd) {
        std::fprintf(stderr, "cannot make the window %s (error %lu)\n", spec.name.c_str(),
                     GetLastError());
        std::abort();
    }
}

void Win32Form::addControls(const FormSpec& spec) {
    for (int row : tabOrder(spec)) {
        const ControlSpec& control = spec.controls[static_cast<std::size_t>(row)];
        // A control's ID is FirstControlId plus its table row, whatever its tab position; the
        // first visible control that takes focus becomes the starting focus.
        std::unique_ptr<Win32Child> child = makeControl(FirstControlId + row, control);
        if (m_focus == nullptr && child->takesFocus() && control.visible)
            m_focus = child->hwnd();
        if (!control.name.empty())
            m_named.emplace(control.name, child.get());
        m_children.push_back(std::move(child));
    }
}

HWND Win32Form::makeChild(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                          const ControlSpec& spec, int id) {
    const Win32Twips& twips = m_look.twips();
    const int left = twips.toPixels(spec.left);
    const int top = twips.toPixels(spec.top);
    // A label that grew to fit its text paints no further than the controls above it in the
    // tab order (the text box below its caption).
    style |= WS_CHILD | WS_CLIPSIBLINGS | (spec.visible ? WS_VISIBLE : 0);
    HWND child = CreateWindowExW(exStyle, windowClass, WideText::of(spec.caption), style, left, top,
                                 twips.toPixels(spec.width), twips.toPixels(spec.height), m_hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    // Every child gets the look's font, unredrawn (FALSE) since it has only just been created.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    return child;
}

std::unique_ptr<Win32Child> Win32Form::makeControl(int id, const ControlSpec& spec) {
    // Each listed kind returns; CommandButton breaks to the code below, which also serves any kind
    // not listed. A Line is given the client width.
    switch (spec.kind) {
    case ControlKind::Label:
        return std::make_unique<Win32Label>(
            *this, makeChild(L"STATIC", Win32Label::style(spec), 0, spec, id), spec, m_look);
    case ControlKind::TextBox:
        return std::make_unique<Win32TextBox>(
            *this, makeChild(L"EDIT", Win32TextBox::style(spec), WS_EX_CLIENTEDGE, spec, id));
    case ControlKind::ListBox:
        return std::make_unique<Win32ListBox>(
            *this, makeChild(L"LISTBOX", Win32ListBox::style(), WS_EX_CLIENTEDGE, spec, id));
    case ControlKind::CheckBox:
        return std::make_unique<Win32CheckBox>(
            *this, makeChild(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, spec, id));
    case ControlKind::Line: {
        RECT client{};
        GetClientRect(m_hwnd, &client);
        return std::make_unique<Win32Line>(makeChild(L"STATIC", SS_LEFT, 0, spec, id), spec,
                                           m_look.twips(), client.right);
    }
    case ControlKind::CommandButton:
        break;
    }
    auto button = std::make_unique<Win32CommandButton>(
        *this, makeChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, spec, id));
    if (spec.isDefault)
        setDefaultButton(button.get());
    if (spec.isCancel)
        m_cancel = button.get();
    return button;
}

Win32Form* Win32Form::of(HWND window) {
    // The atom check ensures GWLP_USERDATA holds a Win32Form; other classes, null and destroyed
    // forms give null.
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != windowClass())
        return nullptr;
    return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Form::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message with lpCreateParams; messages before it find no form and go straight to
    // DefDlgProcW.
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    Win32Form* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (form && form->handle(message, wParam, lParam, result))
        return result;
    // At WM_NCDESTROY, the last message, the pointer is cleared and m_hwnd zeroed, so the
    // destructor and the modal loop see the window is gone.
    if (message == WM_NCDESTROY && form) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        form->m_hwnd = nullptr;
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

// True means the message is done and result is returned; false passes it on to DefDlgProcW.
bool Win32Form::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        return command(wParam, lParam);
    case WM_CLOSE:
        requestClose();
        return true;
    case WM_ACTIVATE:
        // The high word is non-zero when the window is minimised.
        activated(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return true;
    case WM_SETFOCUS:
        restoreFocus();
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        // lParam is the control; a control returning no brush keeps the default colours.
        if (Win32Child* control = child(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = control->colours(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        Win32Child* control = child(item->hwndItem);
        // Handled for any item of this form; the result tells whether the control drew it.
        result = control && control->draw(*item) ? TRUE : FALSE;
        return control != nullptr;
    }
    case WM_SETCURSOR:
        if (Win32Child* control = child(reinterpret_cast<HWND>(wParam))) {
            // Only over a control's client area; elsewhere the default cursor stays.
            if (LOWORD(lParam) == HTCLIENT && control->setCursor()) {
                result = TRUE;
                return true;
            }
        }
        return false;
    case kActivatedOnce:
        // Ignored if the form was hidden before the loop reached the message.
        if (IsWindowVisible(m_hwnd) && m_onActivate)
            m_onActivate();
        return true;
    default:
        return false;
    }
}

bool Win32Form::command(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // A non-zero lParam is a control's notification, with its code in the high word.
    if (lParam != 0) {
        if (Win32Child* control = child(reinterpret_cast<HWND>(lParam))) {
            control->notify(HIWORD(wParam));
            return true;
        }
    }
    // The dialog manager's Escape; its Enter where no button is the default does nothing.
    if (id == IDCANCEL) {
        escape();
        return true;
    }
    return id == IDOK;
}

void Win32Form::activated(bool active, bool minimised) {
    // The focused child is saved on deactivation so reactivation returns to it.
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_hwnd, focus))
            m_focus = focus;
        return;
    }
    if (!minimised)
        restoreFocus();
    if (m_onActivate)
        m_onActivate();
}

void Win32Form::restoreFocus() {
    // The saved control if visible and enabled, else the first usable focus-taking child in tab
    // order (m_children is in tab order), else the form itself.
    auto usable = [](HWND control) {
        return control && IsWindowVisible(control) && IsWindowEnabled(control);
    };
    HWND target = usable(m_focus) ? m_focus : nullptr;
    for (const auto& control : m_children) {
        if (target)
            break;
        if (control->takesFocus() && usable(control->hwnd()))
            target = control->hwnd();
    }
    if (!target) {
        SetFocus(m_hwnd);
        return;
    }
    SetFocus(target);
    // As the dialog manager gives the first focus: an edit's text selected whole.
    if (m_selectOnFocus && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageW(target, EM_SETSEL, 0, -1);
    // Set by show() only when the form was hidden, and cleared after the first focus given to a
    // control, so later activations keep the selection; it stays set while no control can take
    // focus.
    m_selectOnFocus = false;
}

void Win32Form::escape() {
    // A disabled cancel button swallows Escape.
    if (m_cancel) {
        if (m_cancel->enabled())
            m_cancel->click();
        return;
    }
    // A dialog asks to close; an ordinary window ignores Escape.
    if (!m_ordinaryWindow)
        requestClose();
}

// The handler may set cancel to keep the form open; with no handler the form hides. It is hidden,
// never destroyed here.
void Win32Form::requestClose() {
    bool cancel = false;
    if (m_onCloseRequest)
        m_onCloseRequest(cancel);
    if (!cancel)
        hide();
}

Win32Child* Win32Form::child(HWND window) const {
    for (const auto& control : m_children)
        if (control->hwnd() == window)
            return control.get();
    return nullptr;
}

// dynamic_cast checks the kind; a missing name or a wrong kind aborts.
template <typename T> T& Win32Form::find(std::string_view name) {
    const auto it = m_named.find(name);
    T* control = it == m_named.end() ? nullptr : dynamic_cast<T*>(it->second);
    if (!control)
        noSuchControl(name);
    return *control;
}

ListBox& Win32Form::listBox(std::string_view name) {
    return find<ListBox>(name);
}

TextBox& Win32Form::textBox(std::string_view name) {
    return find<TextBox>(name);
}

CommandButton& Win32Form::button(std::string_view name) {
    return find<CommandButton>(name);
}

CheckBox& Win32Form::checkBox(std::string_view name) {
    return find<CheckBox>(name);
}

Label& Win32Form::label(std::string_view name) {
    return find<Label>(name);
}

// Unlike find, an unknown name gives null rather than aborting.
HWND Win32Form::controlHandle(std::string_view name) const {
    const auto it = m_named.find(name);
    return it == m_named.end() ? nullptr : it->second->hwnd();
}

std::u16string Win32Form::caption() const {
    return WindowText::of(m_hwnd);
}

void Win32Form::setIcons(HICON small, HICON big) {
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

void Win32Form::clearIcon() {
    if (!m_blankIcon)
        m_blankIcon = makeBlankIcon();
    setIcons(m_blankIcon, m_blankIcon);
}

void Win32Form::show() {
    if (!IsWindowVisible(m_hwnd))
        m_selectOnFocus = true;
    // A minimised window counts as visible; brought forward, it is restored as well.
    ShowWindow(m_hwnd, IsIconic(m_hwnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_hwnd);
}

void Win32Form::showModal() {
    // Already inside its loop: only shown again, with no second loop.
    if (m_modal) {
        show();
        return;
    }
    Win32ModalScope scope(m_hwnd);
    m_modal = &scope;
    show();
    // Posted, so it runs once the loop below starts.
    PostMessageW(m_hwnd, kActivatedOnce, 0, 0);
    // Ends when the form is hidden or its window destroyed (m_hwnd cleared at WM_NCDESTROY).
    Win32MessagePump::runWhile([this] { return m_hwnd && IsWindowVisible(m_hwnd); });
    m_modal = nullptr;
}

void Win32Form::hide() {
    // The windows beneath take input again first, so that the system activates one of them.
    if (m_modal)
        m_modal->release();
    ShowWindow(m_hwnd, SW_HIDE);
}

bool Win32Form::visible() const {
    return IsWindowVisible(m_hwnd) != FALSE;
}

void Win32Form::close() {
    SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
}

void Win32Form::onActivate(std::function<void()> handler) {
    m_onActivate = std::move(handler);
}

void Win32Form::onCloseRequest(std::function<void(bool& cancel)> handler) {
    m_onCloseRequest = std::move(handler);
}

// Saved for the next activation and focused now only if the form is active and visible.
void Win32Form::focusOn(HWND control) {
    m_focus = control;
    if (GetActiveWindow() == m_hwnd && IsWindowVisible(m_hwnd))
        SetFocus(control);
}

// A null button clears the default, as ID 0.
void Win32Form::setDefaultButton(Win32CommandButton* button) {
    m_default = button;
    // The dialog manager draws the default button and presses it on Enter.
    SendMessageW(m_hwnd, DM_SETDEFID,
                 button ? static_cast<WPARAM>(GetDlgCtrlID(button->hwnd())) : 0, 0);
}
