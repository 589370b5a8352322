/*
 * A label in memory whose text is set and read directly. userClick runs the click handler without
 * checking enabled state, so the visibility check the form makes is the only one.
 */
#pragma once

#include "platform/fake/FakeControl.h"
#include "ui/Label.h"

// A label in memory.
class FakeLabel : public FakeControl<Label> {
public:
    FakeLabel(FakeForm& form, std::string name, bool visible, std::u16string text)
        : FakeControl(form, std::move(name), visible), m_text(std::move(text)) {}

    std::u16string text() const override { return m_text; }
    void setText(const std::u16string& text) override { m_text = text; }
    void onClick(std::function<void()> handler) override { m_onClick = std::move(handler); }

    void userClick() {
        if (m_onClick)
            m_onClick();
    }

private:
    std::u16string m_text;
    std::function<void()> m_onClick;
};
