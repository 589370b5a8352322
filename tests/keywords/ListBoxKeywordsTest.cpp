/*
 * Tests ListBoxKeywords over a list box on a form of the in-memory toolkit. Every edit must raise
 * the revision, the entries and membership must follow the edit, and the count must match the
 * box's. Edits at positions out of range are refused without touching the revision, and the box's
 * selection must move with the selected entry on insert and clear when that entry is removed.
 */
#include "keywords/ListBoxKeywords.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeForm.h"
#include "platform/fake/FakeToolkit.h"
#include "platform/fake/ScriptedPrompts.h"
#include "ui/ListBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A form with the one list box, on the toolkit in memory.
class ListBoxKeywordsTest : public ::testing::Test {
protected:
    // Initialization follows declaration order: toolkit is built before form, box is bound to the
    // form's list box, and list wraps box last.
    ListBoxKeywordsTest()
        : form(toolkit.createForm(
              {.name = "f",
               .controls = {{.kind = ControlKind::ListBox, .name = "Key_List", .tabIndex = 0}}})),
          box(form->listBox("Key_List")), list(box) {}

    FakeEventLoop loop;
    ScriptedPrompts prompts;
    FakeToolkit toolkit{loop, prompts};
    std::unique_ptr<Form> form;
    // A reference into the form, valid only while form holds it.
    ListBox& box;
    ListBoxKeywords list;
};

using Entries = std::vector<std::u16string>;

TEST_F(ListBoxKeywordsTest, EveryChangeBumpsTheRevisionAndMembershipFollows) {
    struct Step {
        const char* what;
        std::function<void()> act;
        Entries expected;
    };
    // Duplicates are kept as separate entries, inserting at the count appends, and clearing an
    // empty list still raises the revision, so the revision counts edits made, not changes of
    // content.
    const Step steps[] = {
        {"append", [&] { list.append(u"a"); }, {u"a"}},
        {"append again", [&] { list.append(u"a"); }, {u"a", u"a"}},
        {"insert", [&] { list.insert(1, u"b"); }, {u"a", u"b", u"a"}},
        {"remove", [&] { list.removeAt(0); }, {u"b", u"a"}},
        {"remove the other copy", [&] { list.removeAt(1); }, {u"b"}},
        {"append at the end", [&] { list.insert(1, u"c"); }, {u"b", u"c"}},
        {"clear", [&] { list.clear(); }, {}},
        {"clear empty", [&] { list.clear(); }, {}},
    };
    for (const Step& s : steps) {
        const std::uint64_t before = list.revision();
        s.act();
        EXPECT_GT(list.revision(), before) << s.what;
        EXPECT_EQ(list.entries(), s.expected) << s.what;
        EXPECT_EQ(list.count(), box.count()) << s.what;
        // "A" is never added, so contains must compare case exactly and report it absent.
        for (const std::u16string k : {u"a", u"b", u"c", u"A"})
            EXPECT_EQ(list.contains(k),
                      std::find(s.expected.begin(), s.expected.end(), k) != s.expected.end())
                << s.what;
    }
}

TEST_F(ListBoxKeywordsTest, OutOfRangeEditsChangeNothing) {
    list.append(u"a");
    const std::uint64_t revision = list.revision();
    // Insert positions run from 0 to the count and removal positions from 0 to count - 1: with one
    // entry, removeAt(1) and insert(2) fail while insert(1) appends.
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_FALSE(list.removeAt(1));
    EXPECT_FALSE(list.insert(2, u"x"));
    EXPECT_FALSE(list.insert(-1, u"x"));
    EXPECT_EQ(list.revision(), revision);
    EXPECT_EQ(list.entries(), Entries{u"a"});
    // at with an index out of range gives an empty string instead of failing.
    EXPECT_EQ(list.at(5), u"");
    EXPECT_TRUE(list.insert(1, u"end"));
    EXPECT_EQ(list.entries(), (Entries{u"a", u"end"}));
}

TEST_F(ListBoxKeywordsTest, SelectionIndexIsMinusOneWithoutSelection) {
    EXPECT_EQ(list.selectionIndex(), -1);
    list.append(u"a");
    list.append(u"b");
    list.append(u"c");
    // The selection is set on the box itself, and selectionIndex must report it from there.
    box.setListIndex(2);
    EXPECT_EQ(list.selectionIndex(), 2);
    // An entry inserted before the selected one moves the selection with its entry.
    list.insert(0, u"new");
    EXPECT_EQ(list.selectionIndex(), 3);
    EXPECT_EQ(list.at(list.selectionIndex()), u"c");
    // Removing the selected entry leaves nothing selected.
    list.removeAt(3);
    EXPECT_EQ(list.selectionIndex(), -1);
}

} // namespace
