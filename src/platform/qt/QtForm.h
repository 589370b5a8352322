#pragma once

#include "ui/Form.h"
#include "ui/FormSpec.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Control;
class QKeyEvent;
class QWidget;
class QtCommandButton;

// A form as a Qt top-level widget: a QWidget for an ordinary window, a QDialog for the
// others. The widget and every control carry their names from the table as object names.
class QtForm : public Form {
public:
    explicit QtForm(const FormSpec& spec);
    ~QtForm() override;

    ListBox& listBox(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    CommandButton& button(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;
    Label& label(std::string_view name) override;

    std::u16string caption() const override;
    void clearIcon() override;
    void show() override;
    void showModal() override;
    void hide() override;
    bool visible() const override;
    void close() override;
    void onActivate(std::function<void()> handler) override;
    void onCloseRequest(std::function<void(bool& cancel)> handler) override;

    QWidget& widget() const { return *m_widget; }

    // For the widget and the buttons.
    void setDefaultButton(QtCommandButton* button);
    QtCommandButton* defaultButton() const { return m_default; }
    void activated();
    // True when the form may close.
    bool closeRequested();
    // True when the key was the form's to handle: Enter for the default button, Escape for
    // the cancel button.
    bool keyPressed(QKeyEvent& event);

private:
    void build(const FormSpec& spec);
    void addControl(const ControlSpec& spec);
    std::pair<std::unique_ptr<Control>, QWidget*> makeControl(const ControlSpec& spec);
    void orderTabs();
    template <typename T> T& find(std::string_view name);

    std::unique_ptr<QWidget> m_widget;
    std::map<std::string, std::unique_ptr<Control>, std::less<>> m_controls;
    std::vector<std::unique_ptr<Control>> m_unnamed;
    std::vector<std::pair<int, QWidget*>> m_tabOrder;
    QtCommandButton* m_default = nullptr;
    QtCommandButton* m_cancel = nullptr;
    std::function<void()> m_onActivate;
    std::function<void(bool&)> m_onCloseRequest;
};
