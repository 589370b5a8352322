#pragma once

#include <QWidget>

class QtForm;

// The widget of a form that is an ordinary window: its close box, its keys and its
// activation go to the form.
class QtFormWindow : public QWidget {
public:
    QtFormWindow(QtForm& form, Qt::WindowFlags flags);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtForm& m_form;
};
