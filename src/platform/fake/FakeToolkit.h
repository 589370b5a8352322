#pragma once

#include "ui/Toolkit.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class FakeForm;

// A toolkit in memory. A modal form cannot wait for a user, so a test says beforehand what
// the user does in it: when a form of that name is shown modally, the next action queued
// for it runs (after its activation), as if from inside its loop. A modal form still open
// after its action, or shown with no action queued, is hidden and counted as left open, so
// that a wrong script fails its test instead of hanging.
class FakeToolkit : public Toolkit {
public:
    using Action = std::function<void(FakeForm&)>;

    FakeToolkit(EventLoop& loop, Prompts& prompts) : m_loop(loop), m_prompts(prompts) {}

    std::unique_ptr<Form> createForm(const FormSpec& spec) override;
    EventLoop& loop() override { return m_loop; }
    Prompts& prompts() override { return m_prompts; }
    std::vector<std::u16string> openWindowTitles() const override;

    void whenModal(std::string formName, Action action);
    // The most recently made form of that name that still exists, or null.
    FakeForm* form(std::string_view name) const;
    // The forms of that name that are shown now.
    int shownCount(std::string_view name) const;
    // The names of the forms shown modally, in order.
    const std::vector<std::string>& modalShown() const { return m_modalShown; }
    int leftOpen() const { return m_leftOpen; }

    // For the forms.
    void runModal(FakeForm& form);
    void forget(FakeForm* form);

private:
    EventLoop& m_loop;
    Prompts& m_prompts;
    std::vector<FakeForm*> m_forms;
    std::deque<std::pair<std::string, Action>> m_actions;
    std::vector<std::string> m_modalShown;
    int m_leftOpen = 0;
};
