// The game's skeletons: they load cleanly and carry every name the game plays.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "support/WorldFixture.h"

using namespace eng;

// Loads the game's skeleton assets by path and checks the names, skins and poses that the game
// relies on. Load turns any error logged during loading into a test failure, and the tests then
// search the returned data or pose it. To pose, an AnimationState is set to a moment and applied
// to a Skeleton built over the same shared data. PiecesAt builds a new pair for each call, so one
// measurement cannot affect the next.
class SkeletonAssets : public testing_support::WorldTest {
protected:
    // The result can be null, so callers assert on it before use. The capture lasts only for this
    // call and counts no errors from elsewhere.
    std::shared_ptr<SkeletonData> Load(const char* path) {
        LogCapture log;
        auto d = Resources::LoadAsset<SkeletonData>(path);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << path << ": " << (log.entries().empty() ? "" : log.entries()[0].text);
        return d;
    }
    // Pieces drawn at `time` of an animation played once.
    static size_t PiecesAt(const std::shared_ptr<SkeletonData>& d, const char* animation, float time) {
        Skeleton sk(d);
        AnimationState st(d);
        // Setting the track time jumps straight to the wanted moment without an Update, and Apply
        // then poses the skeleton there.
        st.SetAnimation(0, animation, false)->setTrackTime(time);
        st.Apply(sk);
        std::vector<SkeletonPicture> pieces;
        sk.CollectPieces(glm::mat3(1.f), pieces);
        return pieces.size();
    }
};

TEST_F(SkeletonAssets, EveryNameTheGamePlaysExists) {
    struct Case {
        const char* path;
        std::vector<const char*> animations, skins;
        std::vector<std::pair<const char*, const char*>> events;  // animation, event
    } cases[] = {
        {"Skeletons/Daru",
         {"行走", "待机", "举啤酒走路", "举啤酒待机", "炒饭行走", "炒饭待机", "唱歌走路", "唱歌待机", "投掷手榴弹", "受击",
          "倒地死亡"},
         {"帅", "普", "丑"},
         {{"行走", "event_走路"}, {"举啤酒走路", "event_走路"}, {"炒饭行走", "event_走路"}, {"唱歌走路", "event_走路"}}},
        {"Skeletons/Daru_ThumbsDown", {"finish"}, {}, {}},
        {"Skeletons/Daru_Singer", {"唱歌走路", "唱歌待机", "受击"}, {}, {}},
        {"Skeletons/Boss",
         {"待机", "受击", "死亡", "加速冲刺", "释放子弹", "释放子弹抬手", "释放子弹落手", "撒钱", "召唤小怪"},
         {},
         {{"撒钱", "撒钱"}}},
        {"Skeletons/Boss_Summon", {"default"}, {}, {}},
        {"Skeletons/Explosion", {"default"}, {}, {}},
    };
    // An empty list simply skips its loop, so a skeleton without skins or events is checked for
    // its animations alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto d = Load(c.path);
        // A fatal failure leaves the whole test, so the skeletons after a missing one are not
        // checked in that run.
        ASSERT_TRUE(d);
        for (const char* a : c.animations) {
            const auto* an = d->FindAnimation(a);
            EXPECT_TRUE(an) << a;
            // A missing name is a non-fatal failure, so the rest of the list is still reported;
            // this guard keeps the duration from being read through null.
            if (an) {
                EXPECT_GT(an->duration, 0) << a;
            }
        }
        for (const char* s : c.skins) EXPECT_TRUE(d->FindSkin(s)) << s;
        for (auto [a, e] : c.events) {
            const auto* an = d->FindAnimation(a);
            ASSERT_TRUE(an) << a;
            EXPECT_EQ(std::count_if(an->events.begin(), an->events.end(), [&](auto& ev) { return ev.name == e; }) > 0,
                      true)
                << a << " / " << e;
        }
    }
}

TEST_F(SkeletonAssets, DaruSkinsChangeTheFace) {
    auto d = Load("Skeletons/Daru");
    ASSERT_TRUE(d);
    int eye = d->FindSlot("eyeL");
    // The set compares attachments by address: three entries mean each skin supplies its own eye,
    // while two skins sharing one would leave two. Null would count as an entry too, hence the
    // separate check for it.
    std::set<const SkeletonData::Attachment*> eyes;
    for (const char* skin : {"帅", "普", "丑"}) {
        Skeleton sk(d);
        ASSERT_TRUE(sk.SetSkin(skin));
        eyes.insert(sk.AttachmentOf(eye));
    }
    EXPECT_EQ(eyes.size(), 3u);
    EXPECT_FALSE(eyes.count(nullptr));
}

TEST_F(SkeletonAssets, EffectsEndInvisibleSoTheyCanRestOnTheirLastFrame) {
    auto overlay = Load("Skeletons/Daru_ThumbsDown");
    auto explosion = Load("Skeletons/Explosion");
    ASSERT_TRUE(overlay && explosion);
    // Something must be drawn while the effect plays, or the zero at its end would also pass for
    // an animation that never shows anything.
    EXPECT_GT(PiecesAt(overlay, "finish", 0.3f), 0u);
    // The end time comes from the asset itself, so the check still holds when the animation is
    // made longer or shorter.
    EXPECT_EQ(PiecesAt(overlay, "finish", overlay->FindAnimation("finish")->duration), 0u);
    EXPECT_GT(PiecesAt(explosion, "default", 0.1f), 0u);
    EXPECT_EQ(PiecesAt(explosion, "default", explosion->FindAnimation("default")->duration), 0u);
}

// The boss's hit reaction plays once on track 1 and its entry then stays there, holding its
// last frame over track 0: it must key nothing that the track-0 animations key, and end on
// the setup pose.
TEST_F(SkeletonAssets, BossHitReactionLeavesTrackZeroAlone) {
    auto d = Load("Skeletons/Boss");
    ASSERT_TRUE(d);
    const auto* hit = d->FindAnimation("受击");
    ASSERT_TRUE(hit);
    for (const auto& an : d->animations) {
        if (&an == hit) continue;
        // boneTimeline is indexed by bone and gives the place of that bone's keys in the
        // animation, or a negative number when it has none.
        for (const auto& tl : hit->bones)
            EXPECT_LT(an.boneTimeline[tl.boneIndex], 0) << an.name << " keys bone " << tl.bone;
        for (const auto& tl : hit->slots) {
            int other = an.slotTimeline[tl.slotIndex];
            if (other >= 0) {
                // Sharing a slot is allowed as long as the other animation has no colour keys for
                // it.
                EXPECT_TRUE(an.slots[other].color.empty()) << an.name << " keys colour of " << tl.slot;
            }
        }
    }
    // No animation is applied to setup, so it stays the reference that end is compared with.
    Skeleton setup(d), end(d);
    AnimationState st(d);
    st.SetAnimation(0, "受击", false)->setTrackTime(hit->duration);
    st.Apply(end);
    for (size_t i = 0; i < d->bones.size(); ++i) {
        EXPECT_NEAR(end.bones()[i].x, setup.bones()[i].x, 1e-5);
        EXPECT_NEAR(end.bones()[i].y, setup.bones()[i].y, 1e-5);
        EXPECT_NEAR(end.bones()[i].scaleX, setup.bones()[i].scaleX, 1e-5);
        EXPECT_NEAR(end.bones()[i].scaleY, setup.bones()[i].scaleY, 1e-5);
    }
    for (size_t i = 0; i < d->slots.size(); ++i) EXPECT_EQ(end.slots()[i].color, setup.slots()[i].color) << i;
}
