#pragma once

#include "platform/qt/QtControl.h"
#include "ui/TextBox.h"

#include <QObject>

class QLineEdit;

// A text box over a QLineEdit: a password box shows "*" for every character, and no box
// limits the length of its text.
class QtTextBox : public QObject, public QtControl<TextBox> {
public:
    QtTextBox(QWidget& parent, bool password);

    std::u16string text() const override;
    void setText(const std::u16string& text) override;
    void setBackColour(Colour colour) override;
    void onChange(std::function<void()> handler) override;
    void onGotFocus(std::function<void()> handler) override;

    QLineEdit& edit() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& m_edit;
    std::function<void()> m_onChange;
    std::function<void()> m_onGotFocus;
};
