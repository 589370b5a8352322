/*
 * Wraps a QCheckBox created under the parent widget and forwards its clicked signal to one
 * replaceable handler.
 */
#include "platform/qt/QtCheckBox.h"

QtCheckBox::QtCheckBox(QWidget& parent, const QString& caption)
    : QtCheckBox::QtControl(*new QCheckBox(caption, &parent)),
      m_box(static_cast<QCheckBox&>(widget())) {
    // clicked, not toggled: only the user's change.
    QObject::connect(&m_box, &QCheckBox::clicked, &m_box, [this] {
        if (m_onClick)
            m_onClick();
    });
}

void QtCheckBox::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}
