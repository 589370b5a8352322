#pragma once

#include "keywords/KeywordList.h"

#include <string>
#include <unordered_map>
#include <vector>

class ListBox;

// The main window's list box seen as the keyword list: the list box holds the only copy of
// the keywords, and every change to them goes through here, which bumps the revision.
// Membership is answered from a count of entries kept beside the list box, so merging a
// large file stays linear.
class ListBoxKeywords : public KeywordList {
public:
    explicit ListBoxKeywords(ListBox& listBox) : m_listBox(listBox) {}

    int count() const override;
    std::u16string at(int index) const override;
    void append(const std::u16string& keyword) override;
    bool contains(const std::u16string& keyword) const override;
    std::uint64_t revision() const override { return m_revision; }

    // Editing by index, as the list box offers it. Out-of-range indexes change nothing and
    // return false.
    bool insert(int index, const std::u16string& keyword);
    bool removeAt(int index);
    void clear();
    // The selected entry's index, -1 when nothing is selected.
    int selectionIndex() const;
    std::vector<std::u16string> entries() const;

private:
    ListBox& m_listBox;
    std::uint64_t m_revision = 0;
    std::unordered_map<std::u16string, int> m_counts; // entry -> how many times it is listed
};
