/*
 * Creates QtForm objects for form specs and reports the titles of every visible top-level Qt
 * widget, including Qt's own dialogs.
 */
#include "platform/qt/QtToolkit.h"

#include "platform/qt/QtForm.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QWidget>

QtToolkit::QtToolkit(EventLoop& loop, Prompts& prompts) : m_loop(loop), m_prompts(prompts) {}

std::unique_ptr<Form> QtToolkit::createForm(const FormSpec& spec) {
    return std::make_unique<QtForm>(spec);
}

std::vector<std::u16string> QtToolkit::openWindowTitles() const {
    // Qt's own dialogs (message boxes, prompts, the file chooser) are top-level widgets too.
    std::vector<std::u16string> titles;
    // Hidden top-level widgets are skipped, so a form that exists but is hidden is not reported.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            titles.push_back(QtText::fromQ(widget->windowTitle()));
    return titles;
}

EventLoop& QtToolkit::loop() {
    return m_loop;
}

QWidget& QtToolkit::widgetOf(Form& form) {
    // The dynamic_cast throws std::bad_cast if form is not a QtForm.
    return dynamic_cast<QtForm&>(form).widget();
}
