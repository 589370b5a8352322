#pragma once

#include "platform/fake/FakeForm.h"

#include <functional>
#include <string>

// What every control of a fake form does: the form keeps which one has the focus. As on a
// real desktop, a disabled or hidden control takes no focus.
template <typename Interface> class FakeControl : public Interface {
public:
    FakeControl(FakeForm& form, std::string name, bool visible)
        : m_form(form), m_name(std::move(name)), m_visible(visible) {}

    void setFocus() override;
    bool hasFocus() const override;
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool enabled() const override { return m_enabled; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool visible() const override { return m_visible; }

    const std::string& name() const { return m_name; }
    // Enabled and not hidden: what a user can reach.
    bool reachable() const { return m_enabled && m_visible; }
    // Runs when the control receives the focus.
    virtual void gotFocus() {}

protected:
    FakeForm& form() const { return m_form; }

private:
    FakeForm& m_form;
    std::string m_name;
    bool m_enabled = true;
    bool m_visible;
};

template <typename Interface> void FakeControl<Interface>::setFocus() {
    if (!reachable() || m_form.hasFocus(this))
        return;
    m_form.focusOn(this);
    gotFocus();
}

template <typename Interface> bool FakeControl<Interface>::hasFocus() const {
    return m_form.hasFocus(this);
}
