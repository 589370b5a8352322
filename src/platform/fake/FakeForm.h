#pragma once

#include "ui/Form.h"
#include "ui/FormSpec.h"

#include <map>
#include <memory>
#include <string>

class Control;
class FakeCheckBox;
class FakeCommandButton;
class FakeLabel;
class FakeListBox;
class FakeTextBox;
class FakeToolkit;

// A form in memory. Tests act on it as the user would (click, type, Enter, Escape, the close
// box) and read every control's state; nothing is drawn. The focus starts on the first
// control in the tab order that can take it.
class FakeForm : public Form {
public:
    FakeForm(FakeToolkit& toolkit, const FormSpec& spec);
    ~FakeForm() override;

    ListBox& listBox(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    CommandButton& button(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;
    Label& label(std::string_view name) override;

    std::u16string caption() const override { return m_spec.caption; }
    void clearIcon() override { ++m_iconClears; }
    void show() override;
    void showModal() override;
    void hide() override { m_visible = false; }
    bool visible() const override { return m_visible; }
    void close() override { closeBox(); }
    void onActivate(std::function<void()> handler) override { m_onActivate = std::move(handler); }
    void onCloseRequest(std::function<void(bool& cancel)> handler) override {
        m_onCloseRequest = std::move(handler);
    }

    // What the user does. A click or typing moves the focus to its control first; a
    // control the user cannot reach (disabled or hidden) ignores them, and false says so.
    bool click(std::string_view button);
    bool type(std::string_view textBox, const std::u16string& text);
    bool clickCheck(std::string_view checkBox);
    bool clickLabel(std::string_view label);
    bool choose(std::string_view listBox, int index);
    // Enter presses the focused button, else the default one; Escape the cancel button, else
    // a dialog asks to close.
    void pressEnter();
    void pressEscape();
    void closeBox();
    void activate();

    const FormSpec& spec() const { return m_spec; }
    // The focused control's name; empty when none.
    std::string focused() const;
    bool modal() const { return m_modal; }
    int iconClears() const { return m_iconClears; }
    FakeTextBox& fakeTextBox(std::string_view name);
    FakeCommandButton& fakeButton(std::string_view name);

    // For the controls.
    void focusOn(Control* control);
    bool hasFocus(const Control* control) const { return m_focus == control; }
    void setDefaultButton(FakeCommandButton* button) { m_default = button; }
    FakeCommandButton* defaultButton() const { return m_default; }

private:
    void addControl(const ControlSpec& spec);
    void focusFirst();
    template <typename T> T* find(std::string_view name);
    template <typename T> T& get(std::string_view name);

    FakeToolkit& m_toolkit;
    FormSpec m_spec;
    std::map<std::string, std::unique_ptr<Control>, std::less<>> m_controls;
    Control* m_focus = nullptr;
    FakeCommandButton* m_default = nullptr;
    FakeCommandButton* m_cancel = nullptr;
    bool m_visible = false;
    bool m_modal = false;
    int m_iconClears = 0;
    std::function<void()> m_onActivate;
    std::function<void(bool&)> m_onCloseRequest;
};
