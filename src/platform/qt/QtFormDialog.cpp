#include "platform/qt/QtFormDialog.h"

#include "platform/qt/QtForm.h"

#include <QKeyEvent>

QtFormDialog::QtFormDialog(QtForm& form, Qt::WindowFlags flags)
    : QDialog(nullptr, flags), m_form(form) {}

void QtFormDialog::reject() {
    // The close box and Escape without a cancel button end here.
    if (m_form.closeRequested())
        QDialog::reject();
}

bool QtFormDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        m_form.activated();
    return handled;
}

void QtFormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Also once the modal loop runs, so that a window manager that does not activate the
    // dialog cannot keep what its activation does from happening. Hiding from inside show()
    // would leave the modal loop without a way to end.
    QMetaObject::invokeMethod(
        this, [this] { m_form.activated(); }, Qt::QueuedConnection);
}

void QtFormDialog::keyPressEvent(QKeyEvent* event) {
    if (!m_form.keyPressed(*event))
        QDialog::keyPressEvent(event);
}
