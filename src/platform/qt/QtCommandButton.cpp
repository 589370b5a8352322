/*
 * Wraps a QPushButton created under the parent and ties its default state to the form, which keeps
 * at most one default button.
 */
#include "platform/qt/QtCommandButton.h"

#include "platform/qt/QtForm.h"

QtCommandButton::QtCommandButton(QtForm& form, QWidget& parent, const QString& caption)
    : QtCommandButton::QtControl(*new QPushButton(caption, &parent)), m_form(form),
      m_button(static_cast<QPushButton&>(widget())) {
    // Auto-default makes the button take Enter while it has the focus.
    m_button.setAutoDefault(true);
    QObject::connect(&m_button, &QPushButton::clicked, &m_button, [this] {
        if (m_onClick)
            m_onClick();
    });
}

void QtCommandButton::setDefault(bool isDefault) {
    if (isDefault)
        m_form.setDefaultButton(this);
    else if (m_form.defaultButton() == this)
        m_form.setDefaultButton(nullptr);
}

void QtCommandButton::click() {
    m_button.click();
}

void QtCommandButton::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}
