// The removal-safe list: changes while walking, positions across holes, owning lists.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SafeList.h"

using ::testing::ElementsAreArray;
using namespace eng;

namespace {

// Changes a SafeList in the middle of a walk and compares what the walk visited with what is left
// afterwards, then does the same for positions in a list that owns its elements. Each element
// carries its own ListSlot, which the list uses to find the element's place, so removal takes the
// element and not an index. Removing during a walk leaves a hole that closes when the walk ends.
struct Item {
    int id;
    ListSlot slot;
};
using List = SafeList<Item*, &Item::slot>;

std::vector<int> Ids(List& l) {
    std::vector<int> out;
    for (Item* i : l) out.push_back(i->id);
    return out;
}

}  // namespace

TEST(SafeListTest, ChangesWhileWalking) {
    struct Case {
        // Printed when a check fails, to tell which row it was.
        const char* name;
        // Done when the walk reaches item 2 of items 0-4 (item 5 is spare).
        std::function<void(List&, std::vector<Item>&)> act;
        std::vector<int> visited, after;
    };
    const Case cases[] = {
        {"remove self", [](List& l, auto& it) { l.remove(it[2]); }, {0, 1, 2, 3, 4}, {0, 1, 3, 4}},
        {"remove next", [](List& l, auto& it) { l.remove(it[3]); }, {0, 1, 2, 4}, {0, 1, 2, 4}},
        {"remove previous", [](List& l, auto& it) { l.remove(it[1]); }, {0, 1, 2, 3, 4}, {0, 2, 3, 4}},
        {"add during walk", [](List& l, auto& it) { l.push_back(&it[5]); }, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}},
        {"remove self and add it again",
         [](List& l, auto& it) {
             l.remove(it[2]);
             l.push_back(&it[2]);
         },
         {0, 1, 2, 3, 4},
         {0, 1, 3, 4, 2}},
        {"nested walk removes the first and the last",
         [](List& l, auto&) {
             // The outer walk is still under way, so the inner one must not close the holes when
             // it ends. Item 0 had been visited already; item 4 is gone before the outer walk gets
             // there.
             l.ForEach([&](Item& i) {
                 if (i.id == 0 || i.id == 4) l.remove(i);
             });
             EXPECT_EQ(l.size(), 3u);
             // Items 1, 2 and 3 are left, so position 1 is item 2.
             EXPECT_EQ(l[1]->id, 2) << "position access during a walk skips the holes";
         },
         {0, 1, 2, 3},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<Item> items;
        // All six items are made before the list takes pointers to them, since a growing vector
        // would move them.
        for (int i = 0; i < 6; ++i) items.push_back({i, {}});
        List list;
        for (int i = 0; i < 5; ++i) list.push_back(&items[static_cast<size_t>(i)]);
        std::vector<int> visited;
        list.ForEach([&](Item& i) {
            visited.push_back(i.id);
            // The size check lets the action run only on the first visit to item 2, even if the
            // item is added again and reached a second time.
            if (i.id == 2 && visited.size() == 3) c.act(list, items);
        });
        EXPECT_THAT(visited, ElementsAreArray(c.visited)) << c.name;
        EXPECT_THAT(Ids(list), ElementsAreArray(c.after)) << c.name;
        EXPECT_TRUE(list.dense()) << c.name << ": the holes close when the walk ends";
        for (size_t p = 0; p < list.size(); ++p)
            EXPECT_EQ(list.indexOf(*list[p]), static_cast<int>(p)) << c.name << ": places renumbered";
        // Item 5 counts here too: in the rows that never add it, its slot must be unlinked.
        for (const Item& i : items)
            EXPECT_EQ(list.contains(i), i.slot.linked()) << c.name << ": item " << i.id;
    }
}

TEST(SafeListTest, OwningListKeepsOrderAcrossHolesAndPositions) {
    struct Node {
        std::string name;
        ListSlot slot;
    };
    SafeList<std::unique_ptr<Node>, &Node::slot> nodes;
    std::vector<Node*> raw;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        nodes.push_back(std::make_unique<Node>(Node{n, {}}));
        // The plain pointer stays valid while the list owns the node, because the node itself does
        // not move when the list changes.
        raw.push_back(nodes[nodes.size() - 1].get());
    }
    // Ownership passes to b, so the node outlives its removal and can be put back below.
    std::unique_ptr<Node> b = nodes.take(*raw[1]);
    ASSERT_EQ(b.get(), raw[1]) << "take hands the element over";
    EXPECT_FALSE(nodes.take(*b)) << "taking what is not in the list gives a hole";
    // The list owned this node, so raw[3] must not be used from here on.
    EXPECT_TRUE(nodes.remove(*raw[3]));
    EXPECT_EQ(nodes.size(), 3u);
    // The nodes a, c and e are left, which puts e at position 2 although it was added fifth.
    EXPECT_EQ(nodes.indexOf(*raw[4]), 2);
    // Position 1 counts only the nodes still present, so b lands between a and c again.
    nodes.insert(1, std::move(b));
    std::vector<std::string> order;
    for (auto& n : nodes) order.push_back(n->name);
    EXPECT_THAT(order, ElementsAreArray({"a", "b", "c", "e"}));
    EXPECT_EQ(nodes.at(3)->name, "e");
    // Four nodes are left, so 3 is the last valid position and at() throws for the one after it.
    EXPECT_THROW((void)nodes.at(4), std::out_of_range);
    // A null element is turned down and the caller is told by the result.
    EXPECT_FALSE(nodes.add(nullptr));
}
