#pragma once

#include "platform/qt/QtControl.h"
#include "ui/CheckBox.h"

#include <QCheckBox>

// A check box over a QCheckBox: its click handler runs on the user's clicks only, never
// for a value set by code.
class QtCheckBox : public QtControl<CheckBox> {
public:
    QtCheckBox(QWidget& parent, const QString& caption);

    int value() const override { return m_box.isChecked() ? 1 : 0; }
    void setValue(int value) override { m_box.setChecked(value != 0); }
    void onClick(std::function<void()> handler) override;

private:
    QCheckBox& m_box;
    std::function<void()> m_onClick;
};
