/*
 * Wraps a QLineEdit, or a PasswordEdit for password boxes, as a text box that passes text changes
 * and focus-in events to handlers set later.
 */
#include "platform/qt/QtTextBox.h"

#include "platform/qt/PasswordEdit.h"
#include "platform/qt/QtColours.h"
#include "platform/qt/QtText.h"

#include <QEvent>

#include <limits>

namespace {

QLineEdit& makeEdit(QWidget& parent, bool password) {
    QLineEdit* edit = password ? new PasswordEdit(&parent) : new QLineEdit(&parent);
    // The largest int as maximum length lifts QLineEdit's default limit.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return *edit;
}

} // namespace

QtTextBox::QtTextBox(QWidget& parent, bool password)
    : QtTextBox::QtControl(makeEdit(parent, password)), m_edit(static_cast<QLineEdit&>(widget())) {
    // textChanged also fires for setText, so the change handler runs for changes made by the code
    // too.
    QObject::connect(&m_edit, &QLineEdit::textChanged, this, [this] {
        if (m_onChange)
            m_onChange();
    });
    m_edit.installEventFilter(this);
}

std::u16string QtTextBox::text() const {
    return QtText::fromQ(m_edit.text());
}

void QtTextBox::setText(const std::u16string& text) {
    m_edit.setText(QtText::toQ(text));
}

void QtTextBox::setBackColour(Colour colour) {
    QPalette palette = m_edit.palette();
    palette.setColor(QPalette::Base, QtColours::resolve(colour));
    m_edit.setPalette(palette);
}

void QtTextBox::onChange(std::function<void()> handler) {
    m_onChange = std::move(handler);
}

void QtTextBox::onGotFocus(std::function<void()> handler) {
    m_onGotFocus = std::move(handler);
}

bool QtTextBox::eventFilter(QObject* watched, QEvent* event) {
    // The filter only observes focus-in and then passes the event on, so the edit still handles
    // it.
    if (watched == &m_edit && event->type() == QEvent::FocusIn && m_onGotFocus)
        m_onGotFocus();
    return QObject::eventFilter(watched, event);
}
