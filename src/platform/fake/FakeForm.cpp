/*
 * Builds a fake form's controls from its spec into a map keyed by name, sets the first focus, and
 * plays the user's actions on them. An action looks its control up by name and kind. It returns
 * false and does nothing when the form is hidden or the control is out of reach; otherwise it runs
 * the control's handler, usually after moving the focus to it. Enter and Escape go to the focused,
 * default or cancel button that addControl recorded. The close box asks the close-request handler
 * before hiding.
 */
#include "platform/fake/FakeForm.h"

#include "platform/fake/FakeCheckBox.h"
#include "platform/fake/FakeCommandButton.h"
#include "platform/fake/FakeLabel.h"
#include "platform/fake/FakeListBox.h"
#include "platform/fake/FakeTextBox.h"
#include "platform/fake/FakeToolkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A missing name, or one of another kind, ends the test run at once with a message, so nothing is
// done to the wrong control.
[[noreturn]] void noSuchControl(std::string_view name) {
    std::fprintf(stderr, "no control %.*s of that kind on the form\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

} // namespace

FakeForm::FakeForm(FakeToolkit& toolkit, const FormSpec& spec) : m_toolkit(toolkit), m_spec(spec) {
    for (const ControlSpec& control : spec.controls)
        addControl(control);
    // The focus is set only after every control exists, because it is looked up by name.
    focusFirst();
}

FakeForm::~FakeForm() {
    m_toolkit.forget(this);
}

void FakeForm::addControl(const ControlSpec& spec) {
    std::unique_ptr<Control> control;
    switch (spec.kind) {
    case ControlKind::Line:
        // A line is drawing only: no control is made and its name is never stored.
        return;
    case ControlKind::Label:
        control = std::make_unique<FakeLabel>(*this, spec.name, spec.visible, spec.caption);
        break;
    case ControlKind::TextBox:
        control = std::make_unique<FakeTextBox>(*this, spec.name, spec.visible, spec.password);
        break;
    case ControlKind::CheckBox:
        control = std::make_unique<FakeCheckBox>(*this, spec.name, spec.visible);
        break;
    case ControlKind::ListBox:
        control = std::make_unique<FakeListBox>(*this, spec.name, spec.visible);
        break;
    case ControlKind::CommandButton: {
        auto button =
            std::make_unique<FakeCommandButton>(*this, spec.name, spec.visible, spec.caption);
        if (spec.isDefault)
            m_default = button.get();
        if (spec.isCancel)
            m_cancel = button.get();
        control = std::move(button);
        break;
    }
    }
    // An unnamed label is kept under a name no code asks for.
    const std::string key = spec.name.empty() ? "#" + std::to_string(m_controls.size()) : spec.name;
    // When a name repeats, emplace keeps the control stored first. An unnamed control's key counts
    // the controls stored before it, so an unnamed label after two named controls is kept as "#2".
    m_controls.emplace(key, std::move(control));
}

void FakeForm::focusFirst() {
    std::vector<const ControlSpec*> order;
    for (const ControlSpec& spec : m_spec.controls)
        if (spec.tabIndex >= 0 && spec.visible && spec.kind != ControlKind::Label &&
            spec.kind != ControlKind::Line)
            order.push_back(&spec);
    // A stable sort keeps spec order among equal tab indexes. The focus goes straight to the first
    // control without running gotFocus, and enabled state is not considered.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    if (!order.empty())
        m_focus = m_controls.find(order.front()->name)->second.get();
}

template <typename T> T* FakeForm::find(std::string_view name) {
    const auto it = m_controls.find(name);
    // dynamic_cast makes a control of another kind count as absent.
    return it == m_controls.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <typename T> T& FakeForm::get(std::string_view name) {
    T* control = find<T>(name);
    if (!control)
        noSuchControl(name);
    return *control;
}

ListBox& FakeForm::listBox(std::string_view name) {
    return get<FakeListBox>(name);
}

TextBox& FakeForm::textBox(std::string_view name) {
    return get<FakeTextBox>(name);
}

CommandButton& FakeForm::button(std::string_view name) {
    return get<FakeCommandButton>(name);
}

CheckBox& FakeForm::checkBox(std::string_view name) {
    return get<FakeCheckBox>(name);
}

Label& FakeForm::label(std::string_view name) {
    return get<FakeLabel>(name);
}

FakeTextBox& FakeForm::fakeTextBox(std::string_view name) {
    return get<FakeTextBox>(name);
}

FakeCommandButton& FakeForm::fakeButton(std::string_view name) {
    return get<FakeCommandButton>(name);
}

void FakeForm::show() {
    const bool wasShown = m_visible;
    m_visible = true;
    // Activation runs only when a hidden form becomes shown, not when show repeats.
    if (!wasShown)
        activate();
}

void FakeForm::showModal() {
    m_visible = true;
    m_modal = true;
    m_toolkit.runModal(*this);
    m_modal = false;
}

bool FakeForm::click(std::string_view name) {
    FakeCommandButton& button = get<FakeCommandButton>(name);
    if (!m_visible || !button.reachable())
        return false;
    // Focusing first may run the button's gotFocus before its click.
    button.setFocus();
    button.click();
    return true;
}

bool FakeForm::type(std::string_view name, const std::u16string& text) {
    FakeTextBox& box = get<FakeTextBox>(name);
    if (!m_visible || !box.reachable())
        return false;
    box.setFocus();
    // One change per character, as typing makes.
    for (char16_t c : text)
        box.setText(box.text() + c);
    return true;
}

bool FakeForm::clickCheck(std::string_view name) {
    FakeCheckBox& box = get<FakeCheckBox>(name);
    if (!m_visible || !box.reachable())
        return false;
    box.setFocus();
    box.userClick();
    return true;
}

bool FakeForm::clickLabel(std::string_view name) {
    FakeLabel& label = get<FakeLabel>(name);
    if (!m_visible || !label.visible())
        return false;
    // A label only needs to be visible: its enabled state is not checked and it takes no focus.
    label.userClick();
    return true;
}

bool FakeForm::choose(std::string_view name, int index) {
    FakeListBox& list = get<FakeListBox>(name);
    if (!m_visible || !list.reachable())
        return false;
    // userChoose ignores an index out of range, yet true is still returned.
    list.userChoose(index);
    return true;
}

void FakeForm::pressEnter() {
    auto* focusedButton = dynamic_cast<FakeCommandButton*>(m_focus);
    // A focused button takes Enter before the default one; only enabled is checked, not
    // visibility.
    FakeCommandButton* target = focusedButton ? focusedButton : m_default;
    if (m_visible && target && target->enabled())
        target->click();
}

void FakeForm::pressEscape() {
    if (!m_visible)
        return;
    // With a cancel button, Escape goes nowhere else, even when that button is disabled.
    if (m_cancel) {
        if (m_cancel->enabled())
            m_cancel->click();
        return;
    }
    // Without a cancel button, a form whose spec sets minButton ignores Escape; otherwise it
    // closes as through the close box.
    if (!m_spec.minButton)
        closeBox();
}

void FakeForm::closeBox() {
    bool cancel = false;
    // The handler may set cancel to keep the form shown.
    if (m_onCloseRequest)
        m_onCloseRequest(cancel);
    if (!cancel)
        hide();
}

void FakeForm::activate() {
    if (m_onActivate)
        m_onActivate();
}

std::string FakeForm::focused() const {
    for (const auto& [name, control] : m_controls)
        if (control.get() == m_focus)
            return name;
    return {};
}

void FakeForm::focusOn(Control* control) {
    m_focus = control;
}
