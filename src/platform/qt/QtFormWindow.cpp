#include "platform/qt/QtFormWindow.h"

#include "platform/qt/QtForm.h"

#include <QCloseEvent>
#include <QKeyEvent>

QtFormWindow::QtFormWindow(QtForm& form, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_form(form) {}

bool QtFormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        m_form.activated();
    return handled;
}

void QtFormWindow::closeEvent(QCloseEvent* event) {
    // The form hides itself when it may close; the widget is never closed by Qt.
    event->ignore();
    if (m_form.closeRequested())
        hide();
}

void QtFormWindow::keyPressEvent(QKeyEvent* event) {
    if (!m_form.keyPressed(*event))
        QWidget::keyPressEvent(event);
}
