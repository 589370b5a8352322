#pragma once

#include "ui/Toolkit.h"

class QtForm;
class QWidget;

// The forms as Qt widgets, on Qt's event loop, with the given prompts.
class QtToolkit : public Toolkit {
public:
    // The loop is Qt's, or one over it.
    QtToolkit(EventLoop& loop, Prompts& prompts);

    std::unique_ptr<Form> createForm(const FormSpec& spec) override;
    EventLoop& loop() override;
    Prompts& prompts() override { return m_prompts; }
    std::vector<std::u16string> openWindowTitles() const override;

    // The widget that shows a form of this toolkit.
    static QWidget& widgetOf(Form& form);

private:
    EventLoop& m_loop;
    Prompts& m_prompts;
};
