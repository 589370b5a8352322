/*
 * Builds a Qt window from a form table and serves the form interface over it. build sets the
 * title, icon, font and fixed size, adds each control, chains the tab order and centres the
 * window. Named controls go to a map searched by name and kind; unnamed ones are kept only so they
 * live as long as the form, and lines are bare QFrames owned by the widget. activated,
 * closeRequested and keyPressed run the handlers and press the default or cancel button.
 */
#include "platform/qt/QtForm.h"

#include "platform/qt/AppLook.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtCheckBox.h"
#include "platform/qt/QtColours.h"
#include "platform/qt/QtCommandButton.h"
#include "platform/qt/QtFormDialog.h"
#include "platform/qt/QtFormWindow.h"
#include "platform/qt/QtLabel.h"
#include "platform/qt/QtListBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTextBox.h"
#include "platform/qt/Twips.h"

#include <QFrame>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Every kind keeps only a title bar plus the boxes each case adds.
constexpr Qt::WindowFlags kTitled = Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A minimise button makes an ordinary window. Otherwise the form is a dialog: with a system menu
// when its border is FixedDialog, and with a fixed-size hint when it is not.
std::unique_ptr<QWidget> makeWidget(QtForm& form, const FormSpec& spec) {
    if (spec.minButton)
        return std::make_unique<QtFormWindow>(
            form, Qt::Window | kTitled | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint);
    if (spec.border == FormSpec::Border::FixedDialog)
        return std::make_unique<QtFormDialog>(
            form, Qt::Dialog | kTitled | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    return std::make_unique<QtFormDialog>(form, Qt::Dialog | kTitled | Qt::WindowCloseButtonHint |
                                                    Qt::MSWindowsFixedSizeDialogHint);
}

// A horizontal line one pixel high, cut at the form's edge.
void addLine(QWidget& parent, const ControlSpec& spec) {
    auto* line = new QFrame(&parent);
    line->setObjectName(QString::fromStdString(spec.name));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QtColours::resolve(spec.foreColour.value_or(Colour())));
    line->setPalette(palette);
    // The width is cut at the parent's right edge and the height is at least one pixel: a line at
    // x 300 on a 320-pixel form is at most 20 wide.
    const int x = Twips::toPixels(spec.left);
    line->setGeometry(x, Twips::toPixels(spec.top),
                      std::min(Twips::toPixels(spec.width), parent.width() - x),
                      std::max(1, Twips::toPixels(spec.height)));
}

// Asking for a missing name, or for a name of another kind, ends the program at once.
[[noreturn]] void noSuchControl(std::string_view name) {
    std::fprintf(stderr, "no control %.*s of that kind on the form\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

} // namespace

QtForm::QtForm(const FormSpec& spec) : m_widget(makeWidget(*this, spec)) {
    build(spec);
}

// The controls' objects go before the widget that holds what they stand for.
QtForm::~QtForm() = default;

void QtForm::build(const FormSpec& spec) {
    QWidget& w = *m_widget;
    w.setObjectName(QString::fromStdString(spec.name));
    w.setWindowTitle(QtText::toQ(spec.caption));
    w.setWindowIcon(spec.icon == FormSpec::Icon::Program ? AppLook::icon() : DialogLook::noIcon());
    w.setFont(AppLook::font());
    w.setFixedSize(Twips::size(spec.width, spec.height));
    if (auto* dialog = qobject_cast<QDialog*>(&w)) {
        dialog->setModal(false);
        dialog->setSizeGripEnabled(false);
    }
    for (const ControlSpec& control : spec.controls)
        addControl(control);
    orderTabs();
    AppLook::centre(w);
}

void QtForm::addControl(const ControlSpec& spec) {
    QWidget& w = *m_widget;
    if (spec.kind == ControlKind::Line) {
        addLine(w, spec);
        return;
    }
    auto [control, widget] = makeControl(spec);
    widget->setObjectName(QString::fromStdString(spec.name));
    if (!spec.visible)
        widget->hide();
    // A label's place in the tab order passes the focus on; Qt's labels take none.
    if (spec.tabIndex >= 0 && spec.kind != ControlKind::Label)
        m_tabOrder.emplace_back(spec.tabIndex, widget);
    // A control with an empty name cannot be looked up later.
    if (!spec.name.empty())
        m_controls.emplace(spec.name, std::move(control));
    else
        m_unnamed.push_back(std::move(control));
}

std::pair<std::unique_ptr<Control>, QWidget*> QtForm::makeControl(const ControlSpec& spec) {
    QWidget& w = *m_widget;
    const QRect place = Twips::rect(spec.left, spec.top, spec.width, spec.height);
    // placed sets the geometry from the twip rectangle; labels and list boxes are handed the spec
    // or the rectangle and place themselves.
    auto placed = [&place](auto control) {
        QWidget* widget = &control->widget();
        widget->setGeometry(place);
        return std::pair<std::unique_ptr<Control>, QWidget*>(std::move(control), widget);
    };
    switch (spec.kind) {
    case ControlKind::Label: {
        auto label = std::make_unique<QtLabel>(w, spec);
        QWidget* widget = &label->widget();
        return {std::move(label), widget};
    }
    case ControlKind::ListBox: {
        auto list = std::make_unique<QtListBox>(w, place);
        QWidget* widget = &list->widget();
        return {std::move(list), widget};
    }
    case ControlKind::TextBox:
        return placed(std::make_unique<QtTextBox>(w, spec.password));
    case ControlKind::CheckBox:
        return placed(std::make_unique<QtCheckBox>(w, QtText::toQ(spec.caption)));
    // A Line never gets here because addControl handles it first; both cases fall through to the
    // button below.
    case ControlKind::CommandButton:
    case ControlKind::Line:
        break;
    }
    auto button = std::make_unique<QtCommandButton>(*this, w, QtText::toQ(spec.caption));
    // setDefaultButton clears the previous default, so when several buttons are marked default the
    // last one wins.
    if (spec.isDefault)
        setDefaultButton(button.get());
    if (spec.isCancel)
        m_cancel = button.get();
    return placed(std::move(button));
}

void QtForm::orderTabs() {
    // stable_sort keeps table order among equal tab indices: indices 2, 0, 2 on A, B, C give B, A,
    // C.
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i + 1 < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i].second, m_tabOrder[i + 1].second);
    // The first control in the tab order has the focus when the form is first shown.
    for (const auto& [index, widget] : m_tabOrder) {
        // Controls that take no focus are skipped, so the first focusable one gets it.
        if (widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

template <typename T> T& QtForm::find(std::string_view name) {
    const auto it = m_controls.find(name);
    // dynamic_cast checks the kind: a text box asked for as a list box gives null and aborts.
    T* control = it == m_controls.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    if (!control)
        noSuchControl(name);
    return *control;
}

ListBox& QtForm::listBox(std::string_view name) {
    return find<ListBox>(name);
}

TextBox& QtForm::textBox(std::string_view name) {
    return find<TextBox>(name);
}

CommandButton& QtForm::button(std::string_view name) {
    return find<CommandButton>(name);
}

CheckBox& QtForm::checkBox(std::string_view name) {
    return find<CheckBox>(name);
}

Label& QtForm::label(std::string_view name) {
    return find<Label>(name);
}

std::u16string QtForm::caption() const {
    return QtText::fromQ(m_widget->windowTitle());
}

void QtForm::clearIcon() {
    m_widget->setWindowIcon(DialogLook::noIcon());
}

void QtForm::show() {
    // A minimised window counts as visible; brought forward, it is restored as well.
    m_widget->setWindowState(m_widget->windowState() & ~Qt::WindowMinimized);
    m_widget->show();
    // Raise and activate ask for an already shown window to come to the front with the input
    // focus.
    m_widget->raise();
    m_widget->activateWindow();
}

void QtForm::showModal() {
    // Only a dialog runs a nested loop until it closes; a plain window is just shown, and the call
    // returns at once.
    if (auto* dialog = qobject_cast<QDialog*>(m_widget.get()))
        dialog->exec();
    else
        show();
}

void QtForm::hide() {
    m_widget->hide();
}

bool QtForm::visible() const {
    return m_widget->isVisible();
}

void QtForm::close() {
    m_widget->close();
}

void QtForm::onActivate(std::function<void()> handler) {
    m_onActivate = std::move(handler);
}

void QtForm::onCloseRequest(std::function<void(bool& cancel)> handler) {
    m_onCloseRequest = std::move(handler);
}

void QtForm::setDefaultButton(QtCommandButton* button) {
    // Setting the same button again does nothing. Otherwise the old button loses its default mark
    // before the new one takes it, so there is at most one.
    if (m_default == button)
        return;
    if (m_default)
        m_default->pushButton().setDefault(false);
    m_default = button;
    if (m_default)
        m_default->pushButton().setDefault(true);
}

void QtForm::activated() {
    if (m_onActivate)
        m_onActivate();
}

bool QtForm::closeRequested() {
    bool cancel = false;
    if (m_onCloseRequest)
        m_onCloseRequest(cancel);
    return !cancel;
}

bool QtForm::keyPressed(QKeyEvent& event) {
    // Any modifier other than the keypad's, such as Ctrl+Enter or Shift+Escape, leaves the key
    // unhandled.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    QtCommandButton* target =
        enter ? m_default : (event.key() == Qt::Key_Escape ? m_cancel : nullptr);
    // A missing or disabled target also leaves the key unhandled.
    if (!target || !target->enabled())
        return false;
    // click emits clicked, so the button's onClick handler runs just as it does for a mouse click.
    target->click();
    return true;
}
