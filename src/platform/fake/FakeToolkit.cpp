/*
 * Keeps a list of the forms it makes without owning them, and answers a test's questions from that
 * list. Forms call forget to leave the list and runModal when shown modally. runModal plays the
 * earliest action queued for the form's name, then hides whatever is still open and counts it.
 */
#include "platform/fake/FakeToolkit.h"

#include "platform/fake/FakeForm.h"

#include <algorithm>

std::unique_ptr<Form> FakeToolkit::createForm(const FormSpec& spec) {
    auto form = std::make_unique<FakeForm>(*this, spec);
    // The caller owns the form and the list holds only a plain pointer, so the list stays valid
    // only while each form calls forget before it goes away.
    m_forms.push_back(form.get());
    return form;
}

std::vector<std::u16string> FakeToolkit::openWindowTitles() const {
    std::vector<std::u16string> titles;
    for (const FakeForm* form : m_forms)
        if (form->visible())
            titles.push_back(form->caption());
    return titles;
}

void FakeToolkit::whenModal(std::string formName, Action action) {
    m_actions.emplace_back(std::move(formName), std::move(action));
}

FakeForm* FakeToolkit::form(std::string_view name) const {
    // Searching from the back finds the newest: after two forms named "X" are made, the second is
    // returned.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        if ((*it)->spec().name == name)
            return *it;
    return nullptr;
}

int FakeToolkit::shownCount(std::string_view name) const {
    return static_cast<int>(std::count_if(m_forms.begin(), m_forms.end(), [name](FakeForm* f) {
        return f->spec().name == name && f->visible();
    }));
}

void FakeToolkit::runModal(FakeForm& form) {
    m_modalShown.push_back(form.spec().name);
    form.activate();
    // find_if takes the earliest action queued for this name, so actions for one name run in the
    // order queued, and actions for other names keep their place.
    const auto it = std::find_if(m_actions.begin(), m_actions.end(),
                                 [&form](const auto& a) { return a.first == form.spec().name; });
    if (form.visible() && it != m_actions.end()) {
        // The action is moved out and erased before it runs, so an action that queues more actions
        // or shows another modal form does not meet itself or a stale iterator.
        const Action action = std::move(it->second);
        m_actions.erase(it);
        action(form);
    }
    // This covers both a form the action left open and a form that had no action, so the caller
    // returns instead of waiting.
    if (form.visible()) {
        ++m_leftOpen;
        form.hide();
    }
}

void FakeToolkit::forget(FakeForm* form) {
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
}
