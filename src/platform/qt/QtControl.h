#pragma once

#include <QWidget>

// What every control does, over the widget that shows it; the widget belongs to its form's
// window.
template <typename Interface> class QtControl : public Interface {
public:
    explicit QtControl(QWidget& widget) : m_widget(widget) {}

    void setFocus() override { m_widget.setFocus(Qt::OtherFocusReason); }
    bool hasFocus() const override { return m_widget.hasFocus(); }
    void setEnabled(bool enabled) override { m_widget.setEnabled(enabled); }
    bool enabled() const override { return m_widget.isEnabled(); }
    void setVisible(bool visible) override { m_widget.setVisible(visible); }
    // Shown with its window: a control not hidden itself counts as visible.
    bool visible() const override { return !m_widget.isHidden(); }

    QWidget& widget() const { return m_widget; }

private:
    QWidget& m_widget;
};
