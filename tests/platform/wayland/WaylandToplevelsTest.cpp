/*
 * Checks the bookkeeping that turns a compositor's toplevel events into listed windows. A key is
 * announced and gets a handle at once, its title, app id and parent are staged, and only a done
 * makes them take effect together. The tests drive that order of calls directly on keys that are
 * only addresses, and read the result through visit, find, keyOf and listedCount.
 */
#include "platform/wayland/WaylandToplevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stand-ins for the protocol objects: only their addresses matter.
const int a = 0, b = 0, c = 0;

// Collects the titles in the order visit gives them; the callback returns true, so every listed
// toplevel is seen.
std::vector<std::string> listedTitles(const WaylandToplevels& list) {
    std::vector<std::string> titles;
    list.visit([&titles](const WaylandToplevels::Toplevel& t) {
        titles.push_back(t.title);
        return true;
    });
    return titles;
}

TEST(WaylandToplevels, ListedFromTheirFirstDoneInTheOrderAnnounced) {
    WaylandToplevels list;
    // The handle exists from announce, but find refuses it until the first done.
    const WindowHandle ha = list.announce(&a);
    const WindowHandle hb = list.announce(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    list.setTitle(&b, "second");
    list.setTitle(&a, "first");
    EXPECT_TRUE(listedTitles(list).empty()) << "nothing counts before its done";
    EXPECT_EQ(list.find(ha), nullptr);

    // A first done returns the handle because the toplevel is new to the listing.
    EXPECT_EQ(list.done(&b), hb);
    EXPECT_EQ(listedTitles(list), std::vector<std::string>{"second"});
    EXPECT_EQ(list.done(&a), ha);
    // The listing follows announce order, not done order: b was done first, yet "first" comes
    // before "second".
    EXPECT_EQ(listedTitles(list), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(list.listedCount(), 2u);
}

// After the first done, later setTitle and setAppId stay staged, and find keeps showing the
// committed values until the next done.
TEST(WaylandToplevels, FactsTakeEffectTogetherAtDone) {
    WaylandToplevels list;
    const WindowHandle h = list.announce(&a);
    list.setTitle(&a, "old");
    list.setAppId(&a, "app");
    list.done(&a);

    list.setTitle(&a, "new");
    list.setAppId(&a, "other");
    EXPECT_EQ(list.find(h)->title, "old");
    EXPECT_EQ(list.find(h)->appId, "app");
    list.done(&a);
    EXPECT_EQ(list.find(h)->title, "new");
    EXPECT_EQ(list.find(h)->appId, "other");
}

// Done returns the handle only when the toplevel is first listed or its title differs from the
// committed one; otherwise it returns 0.
TEST(WaylandToplevels, DoneNamesANewOrRetitledToplevelOnly) {
    WaylandToplevels list;
    const WindowHandle h = list.announce(&a);
    list.setTitle(&a, "t");
    EXPECT_EQ(list.done(&a), h) << "new";
    EXPECT_EQ(list.done(&a), 0u) << "nothing changed";
    list.setAppId(&a, "app");
    EXPECT_EQ(list.done(&a), 0u) << "another fact changed";
    // "t" is compared with the committed title, so setting it again is no change.
    list.setTitle(&a, "t");
    EXPECT_EQ(list.done(&a), 0u) << "the same title again";
    list.setTitle(&a, "u");
    EXPECT_EQ(list.done(&a), h) << "retitled";
}

// After closed, find and keyOf both give nullptr, and the handle is not reused even when a new
// toplevel is announced at the same address.
TEST(WaylandToplevels, AClosedToplevelsHandleNamesNothingAndIsNeverGivenAgain) {
    WaylandToplevels list;
    const WindowHandle first = list.announce(&a);
    list.done(&a);
    list.closed(&a);
    EXPECT_EQ(list.find(first), nullptr);
    EXPECT_EQ(list.keyOf(first), nullptr);
    EXPECT_TRUE(listedTitles(list).empty());
    // The compositor may reuse the object's address for a new toplevel.
    const WindowHandle again = list.announce(&a);
    EXPECT_NE(again, first);
    EXPECT_EQ(list.done(&a), again);
    // Events for objects never announced change nothing.
    list.setTitle(&c, "x");
    EXPECT_EQ(list.done(&c), 0u);
    list.closed(&c);
    EXPECT_EQ(list.listedCount(), 1u);
}

// setParent takes a key, and the next done stores it as that toplevel's handle; nullptr or a key
// never announced gives 0.
TEST(WaylandToplevels, TheParentIsTheHandleOfAnAnnouncedToplevelOrNone) {
    WaylandToplevels list;
    const WindowHandle parent = list.announce(&a);
    const WindowHandle child = list.announce(&b);
    list.done(&a);
    list.setParent(&b, &a);
    list.done(&b);
    EXPECT_EQ(list.find(child)->parent, parent);
    list.setParent(&b, nullptr);
    list.done(&b);
    EXPECT_EQ(list.find(child)->parent, 0u);
    list.setParent(&b, &c);
    list.done(&b);
    EXPECT_EQ(list.find(child)->parent, 0u) << "an object never announced is no parent";
}

TEST(WaylandToplevels, AVisitEndsWhenTheCallbackSaysSo) {
    WaylandToplevels list;
    for (const int* key : {&a, &b, &c}) {
        list.announce(key);
        list.done(key);
    }
    int visited = 0;
    // The callback returns true after the first toplevel (1 < 2) and false after the second (2 < 2
    // fails), so the third is never visited.
    list.visit([&visited](const WaylandToplevels::Toplevel&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

} // namespace
