/*
 * Presents a list box as the keyword list. A count map mirrors the entries so that membership is a
 * hash lookup, and every edit bumps a revision counter. Index edits check their range first and
 * change neither the list box nor the map when the index is out of range.
 */
#include "keywords/ListBoxKeywords.h"

#include "ui/ListBox.h"

int ListBoxKeywords::count() const {
    return m_listBox.count();
}

std::u16string ListBoxKeywords::at(int index) const {
    return m_listBox.item(index);
}

void ListBoxKeywords::append(const std::u16string& keyword) {
    insert(count(), keyword);
}

bool ListBoxKeywords::contains(const std::u16string& keyword) const {
    return m_counts.contains(keyword);
}

bool ListBoxKeywords::insert(int index, const std::u16string& keyword) {
    // Index equal to count is allowed and appends at the end, which is how append works.
    if (index < 0 || index > count())
        return false;
    m_listBox.addItem(keyword, index);
    // Duplicates are counted, so removing one copy keeps the keyword a member.
    ++m_counts[keyword];
    ++m_revision;
    return true;
}

bool ListBoxKeywords::removeAt(int index) {
    if (index < 0 || index >= count())
        return false;
    const std::u16string keyword = m_listBox.item(index);
    m_listBox.removeItem(index);
    // For "a" listed twice, its count drops from 2 to 1 and it stays; it is erased only at zero.
    if (const auto it = m_counts.find(keyword); it != m_counts.end() && --it->second == 0)
        m_counts.erase(it);
    ++m_revision;
    return true;
}

void ListBoxKeywords::clear() {
    m_listBox.clear();
    m_counts.clear();
    // A list box already empty changes nothing; the revision still tells that a clear ran.
    ++m_revision;
}

int ListBoxKeywords::selectionIndex() const {
    return m_listBox.listIndex();
}

std::vector<std::u16string> ListBoxKeywords::entries() const {
    std::vector<std::u16string> list;
    list.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        list.push_back(m_listBox.item(i));
    return list;
}
