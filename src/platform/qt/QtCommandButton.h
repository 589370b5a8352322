#pragma once

#include "platform/qt/QtControl.h"
#include "ui/CommandButton.h"

#include <QPushButton>

class QtForm;

// A command button over a QPushButton. The button that has the focus is the one Enter
// presses; elsewhere Enter presses the form's default button.
class QtCommandButton : public QtControl<CommandButton> {
public:
    QtCommandButton(QtForm& form, QWidget& parent, const QString& caption);

    void setDefault(bool isDefault) override;
    bool isDefault() const override { return m_button.isDefault(); }
    void click() override;
    void onClick(std::function<void()> handler) override;

    QPushButton& pushButton() const { return m_button; }

private:
    QtForm& m_form;
    QPushButton& m_button;
    std::function<void()> m_onClick;
};
