// Skeleton pose, skins, colour and drawable pieces; data checks.
#include <gmock/gmock.h>

#include <functional>

#include "SkeletonFixture.h"
#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace eng;
using skeleton_test::TestData;

namespace {
// Checks skeletons without a world: skins and colours, the pieces they hand out, the loader's
// error messages and a save and reload. The tests all start from the fixture's small JSON
// skeleton, whole or with one edit. Where animation is involved, an AnimationState is set and
// updated, Apply writes its pose into a Skeleton, and CollectPieces turns that pose into pictures.
// The constants are positions in the fixture's bone and slot lists and must follow their order.
constexpr int kArm = 1, kBodySlot = 0, kFaceSlot = 1;
}

TEST(Skeleton, SkinSwitchByNameReappliesTheSetupPose) {
    LogCapture log;
    Skeleton sk(TestData());
    EXPECT_EQ(sk.AttachmentOf(kFaceSlot), nullptr) << "the face is in no default skin";
    ASSERT_TRUE(sk.AttachmentOf(kBodySlot));
    EXPECT_TRUE(sk.SetSkin("happy"));
    ASSERT_TRUE(sk.AttachmentOf(kFaceSlot));
    EXPECT_EQ(sk.AttachmentOf(kFaceSlot)->shape, SkeletonData::Shape::Circle);
    EXPECT_EQ(sk.AttachmentOf(kBodySlot)->name, "box") << "shared parts come from the default skin";

    // Rotation, slot colour and attachment are all changed first, so that the switch to sad has
    // something to put back: 99 returns to 10, and the colour to white at half alpha.
    sk.bones()[kArm].rotation = 99;
    sk.slots()[kFaceSlot].color = Color(1, 0, 0, 1);
    ASSERT_TRUE(sk.SetAttachment("face", ""));
    EXPECT_TRUE(sk.SetSkin("sad"));
    EXPECT_EQ(sk.skinName(), "sad");
    EXPECT_FLOAT_EQ(sk.bones()[kArm].rotation, 10);
    EXPECT_EQ(sk.slots()[kFaceSlot].color, Color(1, 1, 1, 0.5f));
    ASSERT_TRUE(sk.AttachmentOf(kFaceSlot));
    EXPECT_EQ(sk.AttachmentOf(kFaceSlot)->shape, SkeletonData::Shape::Polygon);

    // A failed switch returns false and keeps the skin that was on. The log must name both the
    // missing skin and the data it was looked for in.
    EXPECT_FALSE(sk.SetSkin("angry"));
    EXPECT_EQ(sk.skinName(), "sad");
    EXPECT_EQ(log.Count(LogLevel::Error, "no skin named 'angry'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'test'"), 1);
}

TEST(Skeleton, PiecesCarryWorldTransformsAndColoursTimesTheSkeletonAlpha) {
    Skeleton sk(TestData());
    sk.SetSkin("happy");
    sk.setAlpha(0.5f);
    std::vector<SkeletonPicture> pieces;
    glm::mat3 toWorld(1.f);
    // glm stores matrices by column, so index 2 is the translation of this 2D transform.
    toWorld[2] = glm::vec3(5, 0, 1);  // the object stands at x 5
    sk.CollectPieces(toWorld, pieces);
    ASSERT_EQ(pieces.size(), 2u);

    const SkeletonPicture& body = pieces[0];
    EXPECT_EQ(body.slot, kBodySlot);
    EXPECT_EQ(body.color, Color(1, 0, 0, 0.5f));
    auto outline = body.Outline();
    ASSERT_EQ(outline.size(), 4u);
    // The box is 2 by 1 and centred on the root, so with the object at x 5 it spans 4 to 6 across
    // and -0.5 to 0.5 up. Corners 0 and 2 lie on opposite sides.
    EXPECT_NEAR(outline[0].x, 4, 1e-5);
    EXPECT_NEAR(outline[0].y, -0.5f, 1e-5);
    EXPECT_NEAR(outline[2].x, 6, 1e-5);

    const SkeletonPicture& face = pieces[1];
    EXPECT_EQ(face.shape, SkeletonData::Shape::Circle);
    // Only alpha shrinks here: 0.5 of the skeleton times 0.5 of the slot times 1 of the attachment
    // is 0.25.
    EXPECT_EQ(face.color, Color(0, 1, 0, 0.25f)) << "skeleton x slot x attachment";
    // Subtracting the two transformed points removes the translation and leaves the bone's x axis,
    // about (0.985, 0.174) at 10 degrees.
    glm::vec3 origin = face.transform * glm::vec3(0, 0, 1), x = face.transform * glm::vec3(1, 0, 1);
    EXPECT_NEAR(origin.x, 6, 1e-5);  // the arm bone is 1 along the root
    EXPECT_NEAR(x.x - origin.x, std::cos(glm::radians(10.f)), 1e-5);
    EXPECT_NEAR(x.y - origin.y, std::sin(glm::radians(10.f)), 1e-5);
    // BonePosition leaves out the object's x of 5: the hand is at 1 + 2 * cos(10 degrees), about
    // 2.97.
    EXPECT_NEAR(sk.BonePosition("hand").x, 1 + 2 * std::cos(glm::radians(10.f)), 1e-5);

    sk.setAlpha(0);
    // Emptied first, so that the pieces of the earlier call cannot be mistaken for new ones.
    pieces.clear();
    sk.CollectPieces(toWorld, pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST(SkeletonData, ProblemsAreReportedAndTheDataStaysUsable) {
    // Each case pairs a part of the expected message with an edit that breaks one thing in the
    // fixture. The edits address entries by index, so reordering the fixture's lists changes what
    // they break.
    struct Case {
        const char* expected;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"parent 'nobody' does not exist", [](Json& j) { j["bones"][1]["parent"] = "nobody"; }},
        {"parent 'hand' must come before its children", [](Json& j) { j["bones"][1]["parent"] = "hand"; }},
        {"bone 'leg' does not exist", [](Json& j) { j["slots"][0]["bone"] = "leg"; }},
        {"bone 'leg' does not exist", [](Json& j) { j["animations"][0]["bones"][0]["bone"] = "leg"; }},
        {"keys must be in time order", [](Json& j) { j["animations"][0]["bones"][0]["rotate"] = {{1, 0}, {0, 90}}; }},
        {"expected a key [time, degrees]", [](Json& j) { j["animations"][0]["bones"][0]["rotate"][0] = {0}; }},
        {"unknown key curve \"bouncy\"",
         [](Json& j) { j["animations"][0]["bones"][0]["rotate"][0] = Json::array({0, 0, "bouncy"}); }},
        {"attachment 'hat' of slot 'face' is in no skin",
         [](Json& j) { j["animations"][3]["slots"][0]["attachment"] = {{0, "hat"}}; }},
        {"a polygon needs at least 3 points", [](Json& j) { j["skins"][2]["attachments"][0]["points"] = {{0, 0}, {1, 0}}; }},
        {"animation 'fly' does not exist", [](Json& j) { j["mixes"][0]["to"] = "fly"; }},
        {"duplicate animation 'walk'", [](Json& j) { j["animations"][1]["name"] = "walk"; }},
        {"unknown field", [](Json& j) { j["bones"][0]["length"] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Parsed again for each case, so the edits never add up.
        Json j = Json::parse(skeleton_test::kTestSkeleton);
        c.edit(j);
        std::vector<std::string> errors;
        // Passing a vector makes Load hand the errors over; without it each one would fail the
        // test. Data must come back even when there are errors.
        auto data = skeleton_test::Load(j.dump(), &errors);
        ASSERT_TRUE(data);
        // One edit may cause further errors as well, so the expected one only has to be among
        // them.
        EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(c.expected)));
        // Whatever is wrong, playing it neither crashes nor reads out of bounds.
        LogCapture quiet;
        Skeleton sk(data);
        AnimationState st(data);
        sk.SetSkin("sad");
        // The names are taken from the loaded data, so an animation renamed by an edit is still
        // requested under its new name.
        for (auto& a : data->animations) {
            st.SetAnimation(0, a.name, true);
            st.Update(0.3f);
            st.Apply(sk);
        }
        std::vector<SkeletonPicture> pieces;
        sk.CollectPieces(glm::mat3(1.f), pieces);
    }
}

TEST(SkeletonData, SavedDataReadsBackTheSame) {
    auto data = TestData();
    std::string file = ::testing::TempDir() + "skeleton_roundtrip.json";
    ASSERT_TRUE(Resources::SaveAsset(*data, file));
    auto j = Resources::ReadJsonFile(file, nullptr);
    ASSERT_TRUE(j);
    std::vector<std::string> errors;
    auto back = std::dynamic_pointer_cast<SkeletonData>(Resources::AssetFromJson(*j, file, errors));
    ASSERT_TRUE(back);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(back->Build().size(), 0u);
    // Same poses and events from both.
    Skeleton a(data), b(back);
    AnimationState sa(data), sb(back);
    // walk turns a bone and hide fades a slot, so both comparison loops see values that have left
    // the setup pose. Both sides get identical calls, which leaves the saved file as the only
    // source of a difference.
    for (const char* name : {"walk", "hide"}) {
        sa.SetAnimation(0, name, true);
        sb.SetAnimation(0, name, true);
        sa.Update(0.3f), sb.Update(0.3f);
        sa.Apply(a), sb.Apply(b);
        for (size_t i = 0; i < a.bones().size(); ++i) EXPECT_FLOAT_EQ(a.bones()[i].rotation, b.bones()[i].rotation);
        for (size_t i = 0; i < a.slots().size(); ++i) EXPECT_EQ(a.slots()[i].color, b.slots()[i].color);
    }
    // The fixture lists the step at 0.75 before the one at 0.25. Index 1 holding int 2 shows that
    // events are kept in time order, not in the order written.
    EXPECT_EQ(back->FindAnimation("walk")->events[1].intValue, 2);
    // The pair's own mix of 0.4 must survive saving; the general default is 0.2.
    EXPECT_FLOAT_EQ(back->MixDuration(back->FindAnimation("walk"), back->FindAnimation("idle")), 0.4f);
}
