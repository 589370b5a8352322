/*
 * Keeps the entries in a vector and the selection as an index, -1 for none, which insertion and
 * removal shift so that it stays on the same entry.
 */
#include "platform/fake/FakeListBox.h"

std::u16string FakeListBox::item(int index) const {
    return inRange(index) ? m_items[static_cast<size_t>(index)] : std::u16string();
}

void FakeListBox::addItem(const std::u16string& text, int index) {
    if (!inRange(index)) {
        m_items.push_back(text);
        return;
    }
    m_items.insert(m_items.begin() + index, text);
    // Example: selected 2, insert at 1, and the selection becomes 3. An index out of range, -1
    // included, appends and leaves the selection as it is.
    if (m_index >= index)
        ++m_index;
}

bool FakeListBox::removeItem(int index) {
    if (!inRange(index))
        return false;
    m_items.erase(m_items.begin() + index);
    if (m_index == index)
        m_index = -1;
    else if (m_index > index)
        --m_index;
    return true;
}

void FakeListBox::clear() {
    m_items.clear();
    m_index = -1;
}

void FakeListBox::setListIndex(int index) {
    m_index = inRange(index) ? index : -1;
}

void FakeListBox::userChoose(int index) {
    if (!inRange(index))
        return;
    setFocus();
    m_index = index;
    if (m_onClick)
        m_onClick();
}
