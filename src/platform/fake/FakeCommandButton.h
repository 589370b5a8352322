/*
 * A command button in memory whose default status lives on the form, so a form has at most one
 * default button and making one the default takes it from another. click runs the handler whether
 * or not the button is enabled.
 */
#pragma once

#include "platform/fake/FakeControl.h"
#include "ui/CommandButton.h"

// A command button in memory; the form keeps which one is the default.
class FakeCommandButton : public FakeControl<CommandButton> {
public:
    FakeCommandButton(FakeForm& form, std::string name, bool visible, std::u16string caption)
        : FakeControl(form, std::move(name), visible), m_caption(std::move(caption)) {}

    // Clearing undoes only this button's own default status; another button that is the default
    // stays so.
    void setDefault(bool isDefault) override {
        if (isDefault)
            form().setDefaultButton(this);
        else if (form().defaultButton() == this)
            form().setDefaultButton(nullptr);
    }
    bool isDefault() const override { return form().defaultButton() == this; }
    void click() override {
        if (m_onClick)
            m_onClick();
    }
    void onClick(std::function<void()> handler) override { m_onClick = std::move(handler); }

    const std::u16string& caption() const { return m_caption; }

private:
    std::u16string m_caption;
    std::function<void()> m_onClick;
};
