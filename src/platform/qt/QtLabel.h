#pragma once

#include "platform/qt/QtControl.h"
#include "ui/ControlSpec.h"
#include "ui/Label.h"

#include <QLabel>
#include <QObject>

// A label over a QLabel, placed at its place in the layout; whenever its text changes it is
// placed again, so that it grows to show the text whole.
class QtLabel : public QObject, public QtControl<Label> {
public:
    QtLabel(QWidget& parent, const ControlSpec& spec);

    std::u16string text() const override;
    void setText(const std::u16string& text) override;
    void onClick(std::function<void()> handler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel& m_label;
    ControlSpec::Align m_align;
    QRect m_layout;
    std::function<void()> m_onClick;
};
