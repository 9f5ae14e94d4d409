// Inputs that once broke the loaders (numbers that do not fit, a picture over the size limit,
// nesting deep enough to overflow the stack): each is a clear error naming the file and the
// JSON path or script line, and everything else of the load still works.
#include <gmock/gmock.h>

#include <string>

#include "_05_Data/SOData_Audio.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputScript.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "support/WorldFixture.h"

using namespace eng;
using ::testing::HasSubstr;

namespace {
// Loads deliberately broken files from one fixture folder and checks both the reported error and
// what survives of the load. The fixture class makes that folder the asset root, so sprites,
// tables and scenes are named relative to it, while input scripts and action assets are opened by
// full path. Failures arrive in three ways: resources and scenes log them, scripts return false
// with an error string, and action assets throw.
std::string Fixture() { return testing_support::SourceDir() + "/tests/game/baddata/fixture"; }

int Errors(const LogCapture& log, const std::string& needle) { return log.Count(LogLevel::Error, needle); }
}  // namespace

class BadDataTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return Fixture(); }
};

TEST_F(BadDataTest, SpritesWithNumbersOrSizesThatDoNotFitAreRefused) {
    struct Case {
        const char* path;
        const char* error;  // after "FILE: "
    };
    const Case cases[] = {
        {"sprite/size-beyond-int", "/size: expected whole numbers from -2147483648 to 2147483647"},
        {"sprite/size-over-limit-oom", "/size: size must lie within 0..4096"},
        {"sprite/unknown-shape-kind", "/shapes/0/kind: unknown shape kind \"elipse\""},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the total below at one; a shared one would already
        // hold two errors in the second case.
        LogCapture log;
        auto sprite = Resources::LoadAsset<Sprite>(c.path);
        ASSERT_TRUE(sprite) << c.path << ": the rest of the asset still loads";
        std::string file = Fixture() + "/Resources/" + c.path + ".json";
        // The needle joins the full file name, the JSON path and the reason, so a match proves
        // that all three are reported together.
        EXPECT_EQ(Errors(log, file + ": " + c.error), 1) << c.path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.path << ": one error, nothing else";
        if (sprite->texture()) {
            // Only the picture within the limit is made; the unknown shape is left out.
            EXPECT_EQ(sprite->texture()->width(), 8) << c.path;
            // Column 4 is in the middle of the 8 pixel width. Zero alpha there shows that nothing
            // was drawn in place of the refused shape.
            EXPECT_EQ(sprite->texture()->GetPixel(4, 4).a, 0.0f) << c.path;
        }
    }
    // The loop skips its picture checks when there is no texture, so the missing texture needs a
    // check of its own.
    EXPECT_FALSE(Resources::LoadAsset<Sprite>("sprite/size-over-limit-oom")->texture()) << "not rasterised";
}

TEST_F(BadDataTest, SceneAndTableNumbersThatDoNotFitIntegerFieldsAreErrors) {
    // One capture spans both loads. The scene and the table share a file name, so the JSON path in
    // each needle is what tells their errors apart.
    LogCapture log;
    ASSERT_TRUE(Scenes::LoadNow("huge-number-in-int-field"));
    EXPECT_EQ(Errors(log, "huge-number-in-int-field.json: /objects/0/components/0/sortingOrder: expected a whole "
                          "number from -2147483648 to 2147483647, found 1e+19"),
              1);
    SceneObject* g = Scenes::Find("G");
    ASSERT_NE(g, nullptr) << "the object is still built";
    ASSERT_NE(g->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(g->GetComponent<SpriteRenderer>()->sortingOrder, 0) << "the field keeps its default";

    auto table = Resources::LoadAsset<SOData_Audio>("sound_table/huge-number-in-int-field");
    ASSERT_TRUE(table);
    EXPECT_EQ(Errors(log, "huge-number-in-int-field.json: /_Dict_Audio/pairs/0/value/_音效ID: expected a whole number"),
              1);
    // The bad number costs only its own field: the pair stays under key 1001 and the field reads
    // 0.
    ASSERT_EQ(table->_Dict_Audio.count(1001), 1u) << "the row is kept";
    EXPECT_EQ(table->_Dict_Audio.at(1001)._音效ID, 0);
}

TEST_F(BadDataTest, SceneNestedBeyondTheLimitIsCutThereAndReported) {
    LogCapture log;
    ASSERT_TRUE(Scenes::LoadNow("deep-nesting-3000"));
    // The cut is reported once, not once for each level below it.
    EXPECT_EQ(Errors(log, "objects nested deeper than 100 levels"), 1);
    EXPECT_EQ(Errors(log, "deep-nesting-3000.json: /objects/0/children/0/children/0/"), 1) << "names the path";
    ASSERT_EQ(Scenes::Active()->roots().size(), 1u);
    int depth = 0;
    // Follows the first child down from the single root and counts the root as level 1, so a chain
    // cut at the limit gives exactly kMaxDepth.
    for (const SceneObject* o = Scenes::Active()->roots()[0].get(); o; o = o->childCount() ? &o->child(0) : nullptr)
        ++depth;
    EXPECT_EQ(depth, ObjectBuilder::kMaxDepth) << "the levels within the limit are built";
}

TEST_F(BadDataTest, InputScriptsWithNumbersThatOverflowAreErrorsNamingTheLine) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"screen-too-large.txt", "screen-too-large.txt: line 1: screen: width and height must lie within 1..8192"},
        {"relative-frame-overflow.txt", "relative-frame-overflow.txt: line 2: frame stamp too large"},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so a message left by the first file cannot satisfy the check
        // on the second.
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::Load(Fixture() + "/input_script/" + c.file, &script, &error));
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST_F(BadDataTest, ActionAssetNumberOverflowIsAnActionError) {
    std::string file = Fixture() + "/input_actions/number-overflow.json";
    try {
        InputActionAsset::FromFile(file);
        // Reached only when the load did not throw. An exception of another type is not caught
        // below and fails the test too.
        ADD_FAILURE() << "loaded";
    } catch (const InputActionError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file + ": input action asset: does not parse"));
        EXPECT_THAT(e.what(), HasSubstr("number overflow"));
    }
}
