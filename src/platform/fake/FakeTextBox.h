#pragma once

#include "platform/fake/FakeControl.h"
#include "ui/TextBox.h"

#include <optional>

// A text box in memory; it knows whether it is a password box and its back colour.
class FakeTextBox : public FakeControl<TextBox> {
public:
    FakeTextBox(FakeForm& form, std::string name, bool visible, bool password)
        : FakeControl(form, std::move(name), visible), m_password(password) {}

    std::u16string text() const override { return m_text; }
    void setText(const std::u16string& text) override {
        if (text == m_text)
            return;
        m_text = text;
        if (m_onChange)
            m_onChange();
    }
    void setBackColour(Colour colour) override { m_backColour = colour; }
    void onChange(std::function<void()> handler) override { m_onChange = std::move(handler); }
    void onGotFocus(std::function<void()> handler) override { m_onGotFocus = std::move(handler); }
    void gotFocus() override {
        if (m_onGotFocus)
            m_onGotFocus();
    }

    bool password() const { return m_password; }
    // None until set: the desktop's colour for a box.
    const std::optional<Colour>& backColour() const { return m_backColour; }

private:
    bool m_password;
    std::u16string m_text;
    std::optional<Colour> m_backColour;
    std::function<void()> m_onChange;
    std::function<void()> m_onGotFocus;
};
