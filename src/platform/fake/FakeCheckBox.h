#pragma once

#include "platform/fake/FakeControl.h"
#include "ui/CheckBox.h"

// A check box in memory: a value set by code runs no click; the user's click (through the
// form) changes the value and then runs it.
class FakeCheckBox : public FakeControl<CheckBox> {
public:
    FakeCheckBox(FakeForm& form, std::string name, bool visible)
        : FakeControl(form, std::move(name), visible) {}

    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value != 0 ? 1 : 0; }
    void onClick(std::function<void()> handler) override { m_onClick = std::move(handler); }

    void userClick() {
        m_value = 1 - m_value;
        if (m_onClick)
            m_onClick();
    }

private:
    int m_value = 0;
    std::function<void()> m_onClick;
};
