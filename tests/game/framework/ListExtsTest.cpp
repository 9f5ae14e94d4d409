// Collection extensions: picks, empty collections, shuffles, add-if.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "KRM/Scripts/Extensions/ListExts.h"

using KRM::ListExts;

// Exercises the collection helpers on vectors, fixed arrays and maps, mostly at their edges: empty
// input, a single element, null and duplicates. Random results are checked either by replaying a
// seed or by properties that hold for every outcome, so no test relies on one particular shuffle.
TEST(ListExtsTest, RandomPickFromEmptyCollectionThrowsWithAMessage) {
    std::vector<int> list;
    std::array<int, 0> array{};
    std::map<int, int> dict;
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        // Matches none of the expected texts, so a pick that fails to throw is reported as a
        // mismatch.
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { ListExts::GetRanVal(list); }), "GetRanVal: 列表为空，无法随机取值");
    EXPECT_EQ(message([&] { ListExts::GetRanVal(array); }), "GetRanVal: 数组为空，无法随机取值");
    EXPECT_EQ(message([&] { ListExts::GetRanKeyVal(dict); }), "GetRanKeyVal: 字典为空");
    EXPECT_EQ(ListExts::GetRanVal(std::vector<std::string>{"only"}), "only");
}

TEST(ListExtsTest, RandomPairIsTheDrawnPositionInEnumerationOrder) {
    const std::map<std::string, int> dict{{"a", 1}, {"b", 2}, {"c", 3}};
    const char* byDraw[] = {"a", "b", "c"};
    bool seen[3] = {};
    // Tries seeds until both the first and the last position have been drawn, the two that a wrong
    // range would miss.
    for (uint64_t seed = 1; seed < 200 && !(seen[0] && seen[2]); ++seed) {
        eng::Random::Seed(seed);
        int n = eng::Random::Range(0, 3);
        // The same seed again makes the helper draw the same n that was just drawn here.
        eng::Random::Seed(seed);
        EXPECT_EQ(ListExts::GetRanKeyVal(dict).first, byDraw[n]);
        seen[n] = true;
    }
    EXPECT_TRUE(seen[0] && seen[2]);
}

TEST(ListExtsTest, ShufflesKeepTheElements) {
    std::vector<int> empty, one{7}, list{1, 2, 3, 4, 5, 6};
    std::array<int, 6> array{1, 2, 3, 4, 5, 6};
    std::array<int, 0> noArray{};
    ListExts::RandOrder(empty);
    ListExts::RandOrder(one);
    ListExts::RandOrder(noArray);
    ListExts::RandOrder(list);
    ListExts::RandOrder(array);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    // Compares the two shuffled results with each other; the sorted check below then ties both to
    // the numbers 1 to 6.
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), array.begin()));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ListExtsTest, TryAddSkipsPresentElementsAndTryAddRangeAppendsAll) {
    std::vector<int> list{1, 2};
    ListExts::TryAdd(list, 2);
    ListExts::TryAdd(list, 3);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    ListExts::TryAddRange(list, std::vector<int>{});
    // A null range counts as an empty one and leaves the list as it is.
    ListExts::TryAddRange(list, static_cast<const std::vector<int>*>(nullptr));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    // Unlike TryAdd, the range version does not filter: 1 is added twice although the list already
    // holds it.
    ListExts::TryAddRange(list, std::vector<int>{1, 1, 4});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 1, 1, 4}));
}
