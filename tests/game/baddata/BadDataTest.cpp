// Inputs that once broke the loaders (numbers that do not fit an integer or a float, a picture
// over the size limit, nesting deep enough to overflow the stack, paths that leave their root):
// each is a clear error naming the file and the JSON path or script line, and everything else of
// the load still works. (The damaged copies of shipped files in fixture/damaged/ are run in the
// real program by tests/e2e/baddata.)
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "_05_Data/SOData_Audio.h"
#include "_05_Data/SOData_数值.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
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

// Numbers beyond a float's range (1e39 would become infinity) are load errors at their JSON
// path, for single floats, vectors in both spellings, rotations and colours; the other fields of
// the same object still load.
TEST_F(BadDataTest, FloatsBeyondAFloatAreErrorsNamingTheirPath) {
    LogCapture log;
    ASSERT_TRUE(Scenes::LoadNow("float-beyond-range"));
    const std::string file = Fixture() + "/Scenes/float-beyond-range.json: ";
    const char* paths[] = {
        "/objects/0/transform/position/0", "/objects/1/transform/position/y", "/objects/2/transform/rotation",
        "/objects/3/transform/rotation/2", "/objects/4/components/0/color/1", "/objects/5/components/0/mass",
        "/objects/5/components/1/radius",
    };
    for (const char* p : paths)
        EXPECT_EQ(Errors(log, file + p + ": expected a number within a float's range (3.4e38), found "), 1) << p;
    EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(std::size(paths))) << "one error each, nothing else";

    SceneObject* pos = Scenes::Find("Pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->transform().position(), Vec3(0, 0, 0)) << "the vector keeps its default";
    SceneObject* tint = Scenes::Find("Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->GetComponent<SpriteRenderer>()->sortingOrder, 4) << "the other fields load";
    EXPECT_EQ(tint->GetComponent<SpriteRenderer>()->color.g, 1.0f);
}

// The shipped tuning asset with every one of its fields set to 1e39 in turn: each is one error at
// its path (the validator's too), and the field keeps its default. The shared reproducer is the
// first of them.
TEST_F(BadDataTest, EveryTuningFieldBeyondAFloatIsALoadError) {
    const std::string shipped = testing_support::SourceDir() + "/assets/Resources/SOData/SOData_数值.json";
    auto original = Resources::ReadJsonFile(shipped, nullptr);
    ASSERT_TRUE(original);
    const SOData_数值 defaults;
    int fields = 0;
    for (auto it = original->begin(); it != original->end(); ++it) {
        if (it.key() == "type") continue;
        ++fields;
        Json damaged = *original;
        damaged[it.key()] = 1e39;
        std::vector<std::string> errors;
        auto asset = std::dynamic_pointer_cast<SOData_数值>(Resources::AssetFromJson(damaged, "tuning.json", errors));
        ASSERT_TRUE(asset) << it.key();
        ASSERT_EQ(errors.size(), 1u) << it.key();
        EXPECT_THAT(errors[0], testing::StartsWith("tuning.json: /" + it.key() + ": expected a ")) << it.key();
    }
    EXPECT_GE(fields, 47);

    const std::string file = Fixture() + "/damaged/SOData_数值.speed-1e39.json";
    auto j = Resources::ReadJsonFile(file, nullptr);
    ASSERT_TRUE(j);
    std::vector<std::string> errors;
    auto asset = std::dynamic_pointer_cast<SOData_数值>(Resources::AssetFromJson(*j, file, errors));
    ASSERT_TRUE(asset);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(file + ": /_玩家移动速度: expected a number within a float's range"));
    EXPECT_EQ(asset->_玩家移动速度, defaults._玩家移动速度);
    EXPECT_EQ(asset->_Boss移动速度, (*j)["_Boss移动速度"].get<float>()) << "the rest loads";
}

// Paths that would read a file outside the resource root (a "..", an absolute path, a root name
// that is not a folder name) are load errors at their JSON path, and nothing outside is read; a
// build list entry that leaves the scenes folder is dropped with an error.
TEST_F(BadDataTest, ResourcePathsThatLeaveTheirRootAreErrors) {
    LogCapture log;
    ASSERT_TRUE(Scenes::LoadNow("path-escapes"));
    const std::string file = Fixture() + "/Scenes/path-escapes.json: ";
    const std::pair<const char*, const char*> cases[] = {
        {"/objects/0/template", "resource path \"../escape-target\" is refused"},
        {"/objects/1/template", "resource path \"/etc/escape-target\" is refused: an absolute path"},
        {"/objects/2/template", "resource path \"@../escape-target\" is refused"},
        {"/objects/3/components/0/sprite", "resource path \"../../Resources/sprite/unknown-shape-kind\" is refused"},
        {"/objects/4/template", "resource path \"sprite/../escape-target\" is refused"},
    };
    for (auto& [path, error] : cases) EXPECT_EQ(Errors(log, file + path + ": " + error), 1) << path;
    EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(std::size(cases))) << "one error each";
    EXPECT_EQ(Scenes::Find("Outside the resource root"), nullptr) << "nothing outside the root was built";
    ASSERT_NE(Scenes::Find("Field"), nullptr) << "the rest of the scene is built";

    log.Clear();
    EXPECT_EQ(Resources::LoadTemplate("../escape-target"), nullptr);
    EXPECT_EQ(Resources::LoadAsset("@../escape-target"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "is refused"), 2);

    log.Clear();
    World::Get().Init(Fixture());
    EXPECT_EQ(Errors(log, Fixture() + "/Scenes/build.json: /scenes/4: scene \"../../Scenes/outside\" is refused"), 1);
    EXPECT_FALSE(Scenes::InBuild("../../Scenes/outside"));
    EXPECT_TRUE(Scenes::InBuild("path-escapes"));
}

// The validator reports what the loads report: run over this fixture's own assets, it names the
// float and path errors above with their files and paths.
TEST_F(BadDataTest, TheValidatorReportsFloatsAndPathsThatDoNotFit) {
    const std::vector<std::string> errors = AssetValidator::Run(Fixture());
    auto count = [&](const std::string& needle) {
        return std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(needle) != e.npos; });
    };
    EXPECT_EQ(count("float-beyond-range.json: /objects/0/transform/position/0: expected a number within a float's"), 1);
    EXPECT_EQ(count("path-escapes.json: /objects/0/template: resource path \"../escape-target\" is refused"), 1);
    EXPECT_EQ(count("build.json: /scenes/4: scene \"../../Scenes/outside\" is refused"), 1);
}

// A folder where a JSON file is expected is reported as a folder, not as text that does not parse.
TEST_F(BadDataTest, AFolderWhereAFileIsExpectedIsSaidToBeAFolder) {
    std::string error;
    EXPECT_FALSE(Resources::ReadJsonFile(Fixture() + "/Scenes", &error));
    EXPECT_EQ(error, Fixture() + "/Scenes is a folder, not a file");
}

// Found by the live fuzz target: the boss template with its model's skeleton naming a missing
// asset (and a misspelt field) made live on the game's assets. The load errors name the file and
// paths; the boss then runs without animations instead of dereferencing the missing state.
class BadDataLiveTest : public testing_support::WorldTest {};

TEST_F(BadDataLiveTest, BossWhoseModelSkeletonIsMissingRunsWithoutAnimations) {
    const std::string file = Fixture() + "/live/boss-model-skeleton-missing.json";
    auto j = Resources::ReadJsonFile(file, nullptr);
    ASSERT_TRUE(j);
    LogCapture log;
    std::vector<std::string> errors;
    SceneObject* proto = ObjectBuilder::BuildTemplate(*j, file, World::Get().templateScene(), errors);
    ASSERT_NE(proto, nullptr);
    EXPECT_THAT(errors, testing::UnorderedElementsAre(
                            file + ": /children/2/children/0/components/0/data: no asset \"SkeletooBsss/n\"",
                            file + ": /children/4/components/0/icTrigger: unknown field of CircleCollider2D"));
    OpenFreshPreferences("baddata-live.json");
    Instantiate(*proto);
    Frames(60, 1.0f / 30.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "exception"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, file), 0) << "nothing more about the file once loaded";
}
