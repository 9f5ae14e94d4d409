// The pet's damage ticks, the microphone's pull and notes, and the singing companion's fades.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "game/gameplay/GameplayFixture.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/C_猪咪炒饭.h"
#include "_02_Scripts/Player/C_驻唱麦克风.h"
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {
// Tests that count hits or steps count frames of this length instead, so changing it changes their
// expected numbers.
constexpr float kStep = 0.02f;

// A 1 x 1 box at `pos` whose TestTarget keeps a record of each hit it takes in `hits`.
TestTarget& Dummy(Vec2 pos) {
    SceneObject& o = CreateObject("Dummy");
    o.transform().setPosition({pos.x, pos.y, 0});
    o.AddComponent<BoxCollider2D>().setSize({1, 1});
    return o.AddComponent<TestTarget>();
}
// `kind` completes the template's resource path, so the default spawns a copy of Map/道具/C_道具_应援_小,
// unrotated.
C_道具& Item(Vec2 pos, const char* kind = "应援_小") {
    C_道具* proto = Resources::Load<C_道具>(std::string("Map/道具/C_道具_") + kind);
    EXPECT_NE(proto, nullptr);
    return Instantiate(*proto, Vec3(pos.x, pos.y, 0), Quat(1, 0, 0, 0));
}
}  // namespace

TEST_F(PlayerTest, ThePetHurtsWhatStandsInItAtItsIntervalAtMostOncePerStep) {
    struct Case {
        float interval;
        size_t hits;  // in 10 steps: the contact's own hit, then the ticks
    };
    // Ten steps last 0.2 s, room for two whole intervals of 0.09 s. An interval of 0.01 s is
    // shorter than a step, so it is held to one tick in each of the nine steps that follow the
    // contact.
    for (Case c : {Case{0.09f, 1 + 2}, Case{0.01f, 1 + 9}}) {
        SCOPED_TRACE(c.interval);
        game->F_清空玩家();
        for (TestTarget* t : Scenes::FindObjectsOfType<TestTarget>()) Destroy(t->object());
        Frames(1, kStep);
        PlayerController& pc = Player();
        TestTarget& dummy = Dummy({1, 0});
        pc.F_获得道具(Enum_道具::猪咪炒饭);
        // The grant fills the interval from the player's data, so the case's value has to be
        // written after it and before the first step.
        pc._上一个猪咪炒饭()->_伤害间隔 = c.interval;
        Frames(10, kStep);
        EXPECT_EQ(dummy.hits.size(), c.hits);
        for (const AttackInfo& h : dummy.hits) EXPECT_FLOAT_EQ(h.atk_伤害, pc._Data()._猪咪炒饭伤害);
    }
}

TEST_F(PlayerTest, TheMicrophoneDrawsInOnlyItemsOfLayerTwelve) {
    PlayerController& pc = Player();
    Frames(1, kStep);
    pc.F_获得道具(Enum_道具::驻唱麦克风);
    // Both items are of the same kind and lie 2.6 away on opposite sides, so the layer is what
    // tells them apart.
    C_道具& near = Item({2.6f, 0});
    C_道具& other = Item({-2.6f, 0});
    other.object().setLayer(0);
    Frames(1, kStep);
    // The flag is already set while the object still exists and flies: it marks the item as taken,
    // not as gone.
    EXPECT_TRUE(near._已经销毁) << "drawn in";
    EXPECT_EQ(near._PC.get(), &pc);
    EXPECT_FALSE(other._已经销毁) << "not on layer 12: left alone however close";
    // The Ref turns false once the item is destroyed; the plain reference `near` must not be used
    // after the frames below.
    Ref<C_道具> nearRef(near);
    Frames(60, 1.0f / 60);
    EXPECT_FALSE(nearRef) << "it flew to the Daru";
    // 20 is one small item's life, added on top of full life. A grant from the other item would
    // make it 40.
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), pc._Data()._Max生命() + 20);
}

TEST_F(PlayerTest, AnItemTouchedAndDrawnInTheSameStepGrantsOnce) {
    PlayerController& pc = Player();
    Frames(1, kStep);
    pc.F_获得道具(Enum_道具::驻唱麦克风);
    LogCapture log;
    Item({0.3f, 0.2f});  // inside the Daru's collider and the zone at once
    Frames(60, 1.0f / 60);
    EXPECT_EQ(Count<C_道具>(), 0);
    // Each grant writes one such line, at error level although nothing failed, so counting lines
    // counts grants. Touch and zone both granting would give two lines and 40 life.
    EXPECT_EQ(log.Count(LogLevel::Error, "获得道具:应援_小"), 1);
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), pc._Data()._Max生命() + 20);
}

TEST_F(PlayerTest, MicrophoneNotesCircleWithinTheirRadiiAndFloatWithinTheirHeights) {
    PlayerController& pc = Player();
    // The 200 frames of 0.05 s below take 10 s, while the microphone normally ends after 6 s.
    pc._Data()._驻唱麦克风持续时间 = 100;  // outlasts the test
    pc.F_获得道具(Enum_道具::驻唱麦克风);
    C_驻唱麦克风& mic = *Scenes::FindObjectOfType<C_驻唱麦克风>();
    ASSERT_EQ(mic._List_音符节点Tsf.size(), 4u);
    // This node has no child, so the loop below checks its radius but skips its height.
    SceneObject& late = CreateObject("Late");
    late.transform().SetParent(&mic.transform(), false);
    Frames(2, kStep);
    mic._List_音符节点Tsf.emplace_back(late.transform());
    Frames(1, kStep);
    EXPECT_EQ(mic._运动数据.count(late.transform().instanceId()), 1u) << "a node added later gets its motion on its first frame";
    for (int i = 0; i < 200; ++i) {
        Frames(1, 0.05f);
        for (auto& node : mic._List_音符节点Tsf) {
            // Only x and y count: the distance is measured in the plane from the microphone's own
            // centre, because the position is local.
            const float r = glm::length(Vec2(node->localPosition()));
            ASSERT_GE(r, 0.2f - 1e-4f);
            ASSERT_LE(r, mic._圆形半径 + 1e-4f);
            if (node->childCount() == 0) continue;
            const float h = node->GetChild(0).localPosition().y;
            ASSERT_GE(h, 1.2f - 1e-4f);
            ASSERT_LE(h, 1.6f + 1e-4f);
        }
    }
}

TEST_F(PlayerTest, TheSingerFadesOncePerChangeAndTheLastRequestWins) {
    PlayerController& pc = Player();
    C_驻唱麦克风_影流之主& singer = *pc._C_驻唱麦克风_影流之主;
    Frames(1, kStep);
    SkeletonAnimation* skel[] = {singer._SkelAni_1.get(), singer._SkelAni_2.get()};
    for (auto* s : skel) EXPECT_EQ(s->skeleton()->alpha(), 0) << "hidden from the start";
    singer.F_隐藏();
    EXPECT_EQ(Tween::CountActive(skel[0]), 0) << "hiding while hidden does nothing";
    singer.F_显示();
    singer.F_显示();
    EXPECT_EQ(Tween::CountActive(skel[0]), 1) << "a second show fades nothing more";
    // 26 steps are 0.52 s, just past the fade. Fully shown means an alpha of 0.5 here, not 1.
    Frames(26, kStep);
    for (auto* s : skel) EXPECT_FLOAT_EQ(s->skeleton()->alpha(), 0.5f);

    singer.F_隐藏();
    Frames(10, kStep);
    singer.F_显示();  // within the hide's 0.5 s
    EXPECT_EQ(Tween::CountActive(skel[0]), 1) << "the running hide is ended";
    // The hide was 0.2 s old when the show came. These 0.8 s run well past its planned end, so a
    // hide still alive would have pulled the alpha back to 0.
    Frames(40, kStep);
    for (auto* s : skel) EXPECT_FLOAT_EQ(s->skeleton()->alpha(), 0.5f) << "ends shown";
    EXPECT_TRUE(singer._可见性());

    singer._是否移动(true);
    EXPECT_EQ(skel[1]->animationState()->GetCurrent(0)->animationName(), "唱歌走路");
    singer.F_受击();
    EXPECT_EQ(skel[0]->animationState()->GetCurrent(0)->animationName(), "受击");
}
