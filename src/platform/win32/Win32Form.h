#pragma once

#include "platform/win32/GdiObject.h"
#include "ui/Form.h"
#include "ui/FormSpec.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Win32Child;
class Win32CommandButton;
class Win32Look;
class Win32ModalScope;

// A form as a top-level window of the program's own class, run by the system's dialog
// manager (Tab, Enter for the default button, Escape), with its controls as child windows,
// made in tab order. The window is made hidden and centred on the screen; its client size is
// the table's in twips, in pixels of the screen's resolution.
class Win32Form : public Form {
public:
    // A control's number is this plus its row in the form's table, so that whoever knows the
    // table (a test in another process) finds a control by its name.
    static constexpr int FirstControlId = 1000;
    static constexpr wchar_t ClassName[] = L"SentinelForm";

    Win32Form(const Win32Look& look, const FormSpec& spec);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    ListBox& listBox(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    CommandButton& button(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;
    Label& label(std::string_view name) override;

    std::u16string caption() const override;
    void clearIcon() override;
    void show() override;
    void showModal() override;
    void hide() override;
    bool visible() const override;
    void close() override;
    void onActivate(std::function<void()> handler) override;
    void onCloseRequest(std::function<void(bool& cancel)> handler) override;

    HWND hwnd() const { return m_hwnd; }
    const std::string& name() const { return m_name; }
    // The form whose window this is, or null for any other window.
    static Win32Form* of(HWND window);
    // The window of the named control, or null.
    HWND controlHandle(std::string_view name) const;

    // For the controls: the focus goes to the control now when the form is active, else
    // when it next becomes active.
    void focusOn(HWND control);
    void setDefaultButton(Win32CommandButton* button);
    Win32CommandButton* defaultButton() const { return m_default; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static ATOM windowClass();
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void makeWindow(const FormSpec& spec);
    void addControls(const FormSpec& spec);
    std::unique_ptr<Win32Child> makeControl(int id, const ControlSpec& spec);
    HWND makeChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, const ControlSpec& spec,
                   int id);
    void setIcons(HICON small, HICON big);

    bool command(WPARAM wParam, LPARAM lParam);
    void activated(bool active, bool minimised);
    void restoreFocus();
    void escape();
    void requestClose();
    Win32Child* child(HWND window) const;
    template <typename T> T& find(std::string_view name);

    const Win32Look& m_look;
    std::string m_name;
    bool m_ordinaryWindow;
    HWND m_hwnd = nullptr;
    GdiObject<HFONT> m_font;
    HICON m_blankIcon = nullptr;
    std::vector<std::unique_ptr<Win32Child>> m_children;
    std::map<std::string, Win32Child*, std::less<>> m_named;
    HWND m_focus = nullptr;
    bool m_selectOnFocus = false;
    Win32CommandButton* m_default = nullptr;
    Win32CommandButton* m_cancel = nullptr;
    Win32ModalScope* m_modal = nullptr;
    std::function<void()> m_onActivate;
    std::function<void(bool&)> m_onCloseRequest;
};
