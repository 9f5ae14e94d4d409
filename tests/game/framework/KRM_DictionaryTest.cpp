// Serialisable dictionary: its stored form, repeated keys, pairs without a key, round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "KRM/Scripts/Tools/KRM_Dictionary.h"
#include "_02_Scripts/Event/Enum_过度类型.h"

using eng::Json;
using eng::LogLevel;
using Dict = KRM::KRM_Dictionary<int, std::string>;

namespace {
// Reads {"d": stored} into `d` as a field of an asset would be read.
template <class D>
std::vector<std::string> Load(D& d, const Json& stored) {
    eng::FieldContext ctx;
    std::vector<std::string> errors;
    ctx.errors = &errors;
    // The value is wrapped in an outer object because the reader looks fields up by name. Errors
    // go to the list that is returned, so an empty result means a quiet load.
    Json outer = {{"d", stored}};
    eng::Fields f = eng::Fields::Reader(outer, ctx);
    f("d", d);
    return errors;
}
template <class D>
Json Save(D& d) {
    eng::FieldContext ctx;
    Json out = Json::object();
    eng::Fields f = eng::Fields::Writer(out, ctx);
    // Writing uses the same call as reading; the kind of Fields object decides the direction. The
    // inner value alone is returned, so it can be handed straight to Load.
    f("d", d);
    return out["d"];
}
}  // namespace

TEST(KRM_DictionaryTest, EmptyDictionaryStoresAnEmptyListAndLoadsQuietly) {
    eng::LogCapture log;
    Dict d;
    EXPECT_EQ(Save(d), (Json{{"pairs", Json::array()}}));
    // The entry is there to be lost: loading must replace what the dictionary held, not add to it.
    // This holds for an empty list and, below, for a stored value without "pairs".
    d[1] = "x";
    EXPECT_TRUE(Load(d, Json{{"pairs", Json::array()}}).empty());
    EXPECT_TRUE(d.empty());
    d[1] = "x";
    EXPECT_TRUE(Load(d, Json::object()).empty());
    EXPECT_TRUE(d.empty());
    EXPECT_TRUE(log.entries().empty());
}

// The pairs are taken in order: 1 becomes "a", 2 becomes "b", and the pair at index 2 turns 1 into
// "c". The warning names the index of the later pair, the one that wins.
TEST(KRM_DictionaryTest, RepeatedKeyOverwritesWithAWarningAndIsGoneAfterTheNextSave) {
    eng::LogCapture log;
    Dict d;
    Load(d, Json::parse(R"({"pairs": [{"key": 1, "value": "a"}, {"key": 2, "value": "b"}, {"key": 1, "value": "c"}]})"));
    EXPECT_EQ(d, (Dict::unordered_map{{1, "c"}, {2, "b"}}));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].text, "KRM_Dictionary 反序列化出现重复 Key，已覆盖旧值。Index=2, Key=1");
    EXPECT_EQ(d.StoredPairs().size(), 3u) << "the loaded list stays until the next save";
    // Saving rebuilds the list from the entries, so the three loaded pairs shrink to two and the
    // repeated key cannot come back.
    EXPECT_EQ(Save(d)["pairs"].size(), 2u);
}

// The index in the message is the pair's place in the stored list, counted from 0. One bad pair
// costs its own entry and not those after it.
TEST(KRM_DictionaryTest, PairWithoutKeyIsSkippedWithItsIndexAndTheRestLoads) {
    eng::LogCapture log;
    Dict d;
    Load(d, Json::parse(R"({"pairs": [{"key": 1, "value": "a"}, {"value": "lost"}, {"key": 3, "value": "c"}]})"));
    EXPECT_EQ(d, (Dict::unordered_map{{1, "a"}, {3, "c"}}));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // rfind with position 0 tests for a beginning; the text after the line break is left open
    // because it holds the details of the failure.
    EXPECT_EQ(log.entries()[0].text.rfind("KRM_Dictionary 反序列化失败。Index=1\n", 0), 0u) << log.entries()[0].text;
}

// An enumeration works as a key as well as an int. Both values, 0.5 and 2, have exact float forms,
// so plain equality is enough after the round trip.
TEST(KRM_DictionaryTest, SaveThenLoadGivesTheSameEntries) {
    KRM::KRM_Dictionary<Enum_过度类型, float> d, back;
    d[Enum_过度类型::圆形遮罩] = 0.5f;
    d[Enum_过度类型::矩形遮罩] = 2;
    Json stored = Save(d);
    EXPECT_TRUE(Load(back, stored).empty());
    EXPECT_EQ(back, d);
}
