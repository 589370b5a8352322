#include "platform/qt/QtToolkit.h"

#include "platform/qt/QtForm.h"

QtToolkit::QtToolkit(EventLoop& loop, Prompts& prompts) : m_loop(loop), m_prompts(prompts) {}

std::unique_ptr<Form> QtToolkit::createForm(const FormSpec& spec) {
    return std::make_unique<QtForm>(spec);
}

EventLoop& QtToolkit::loop() {
    return m_loop;
}

QWidget& QtToolkit::widgetOf(Form& form) {
    return dynamic_cast<QtForm&>(form).widget();
}
