#pragma once

#include <QDialog>

class QtForm;

// The widget of a form that is a dialog: its close box, Escape and its activation go to the
// form.
class QtFormDialog : public QDialog {
public:
    QtFormDialog(QtForm& form, Qt::WindowFlags flags);

    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtForm& m_form;
};
