#pragma once

#include "platform/fake/FakeControl.h"
#include "ui/ListBox.h"

#include <vector>

// A list box in memory, with the selection rules of the real one: removing the selected
// entry leaves nothing selected.
class FakeListBox : public FakeControl<ListBox> {
public:
    FakeListBox(FakeForm& form, std::string name, bool visible)
        : FakeControl(form, std::move(name), visible) {}

    int count() const override { return static_cast<int>(m_items.size()); }
    std::u16string item(int index) const override;
    void addItem(const std::u16string& text, int index = -1) override;
    bool removeItem(int index) override;
    void clear() override;
    int listIndex() const override { return m_index; }
    void setListIndex(int index) override;
    void onClick(std::function<void()> handler) override { m_onClick = std::move(handler); }

    // The user chooses an entry (by mouse or arrow key): it is selected, then the click.
    void userChoose(int index);

private:
    bool inRange(int index) const { return index >= 0 && index < count(); }

    std::vector<std::u16string> m_items;
    int m_index = -1;
    std::function<void()> m_onClick;
};
