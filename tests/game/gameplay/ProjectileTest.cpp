// The grenade's timeline and detonation rules, the straight projectile, the explosion effect
// and the validator's flight-time check.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "GameplayFixture.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_炸弹.h"
#include "_02_Scripts/特效/C_Skel爆炸特效.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace eng;

// Creates the data and audio managers before a projectile is loaded, and clears the recorded
// sounds so that the counts start at zero. Projectiles destroy themselves, so a test that outlives
// one holds a Ref and checks it before using the plain reference.
class ProjectileTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        Mgr_Data::Instance();
        Mgr_Audio::Instance();
        AudioRecorder::Clear();
    }
    static C_炸弹& Grenade(const char* path, Vec2 pos) {
        C_炸弹* proto = Resources::Load<C_炸弹>(path);
        EXPECT_NE(proto, nullptr) << path;
        // The prefab serves as a prototype and a copy goes into the scene. Quat takes w first, so
        // (1, 0, 0, 0) means no rotation.
        return Instantiate(*proto, Vec3(pos, 0), Quat(1, 0, 0, 0));
    }
    static C_子弹& Bullet(const char* path, Vec2 pos) {
        C_子弹* proto = Resources::Load<C_子弹>(path);
        EXPECT_NE(proto, nullptr) << path;
        return Instantiate(*proto, Vec3(pos, 0), Quat(1, 0, 0, 0));
    }
    static int ExplosionSounds() { return AudioRecorder::Count("daru炸弹爆炸_SFX", "UISFX"); }
};

TEST_F(ProjectileTest, GrenadeAtSpeed20AndDrag2BouncesSkidsExplodesAndGoes) {
    constexpr float dt = 1.0f / 60;
    C_炸弹& g = Grenade("Player/C_炸弹", {0, 0});
    Ref<C_炸弹> ref(g);
    ASSERT_FLOAT_EQ(g._Rb2D->linearDrag(), 2);
    const float T = *C_炸弹::F_飞行时间(20, 2);
    EXPECT_NEAR(T, 1.7533f, 1e-4);
    // With T = 1.7533 the first landing is at 0.3507 s. The second arc takes 0.2 of the remaining
    // 0.8 T, or 0.2805 s, and ends at 0.6312 s. The explosion follows at 0.8512 s and the grenade
    // is gone at 0.9712 s.
    const float land1 = T * 0.2f, land2 = land1 + T * 0.8f * 0.2f, boom = land2 + 0.22f, gone = boom + 0.12f;
    EXPECT_NEAR(land1, 0.3507f, 1e-4);
    EXPECT_NEAR(land2 - land1, 0.2805f, 1e-4);

    g.F_发射(Vec2(1, 0), 20, 1.5f);
    float bounceAt = -1, skidAt = -1, boomAt = -1, goneAt = -1, effectAt = -1;
    float peak = 0, heightAtBounce = -1;
    Ref<C_Skel爆炸特效> effect;
    // At most 90 frames, or 1.5 s, which is well past the expected end, so a grenade that never
    // goes fails the checks below instead of hanging the test.
    for (int i = 1; i <= 90 && goneAt < 0; ++i) {
        Frames(1, dt);
        const float t = i * dt;
        // This has to come first in the loop body, because everything after it reads g, which no
        // longer exists once the Ref is empty.
        if (!ref) {
            goneAt = t;
            break;
        }
        const float speed = glm::length(g._Rb2D->velocity());
        const float h = g._Tsf_Model->localPosition().y;
        if (bounceAt < 0) peak = std::max(peak, h);
        // The bounce is recognised by speed. Drag 2 alone would bring 20 down to 8 only after
        // about 0.46 s, outside the tolerance around 0.35 s, so a timely match needs the extra
        // loss of speed at the landing.
        if (bounceAt < 0 && speed <= 8.0f + 1e-3f && speed > 7) {
            bounceAt = t;
            heightAtBounce = h;
        }
        // Drag 5 marks the start of the skid. The exact comparison works because the value is
        // assigned, not computed.
        if (skidAt < 0 && g._Rb2D->linearDrag() == 5) {
            skidAt = t;
            EXPECT_NEAR(speed, 1, 0.1f) << "skid speed";
            EXPECT_NEAR(h, 0, 1e-3f) << "landed after the bounce";
        }
        if (boomAt < 0 && g._已经爆炸) {
            // The sound, the disabled collider and the zero velocity are checked in the first
            // frame that shows the explosion, so all three must happen together with the flag.
            boomAt = t;
            EXPECT_EQ(ExplosionSounds(), 1);
            EXPECT_FALSE(g._Co碰撞->enabled());
            EXPECT_EQ(glm::length(g._Rb2D->velocity()), 0);
        }
        if (effectAt < 0)
            if (auto* fx = Scenes::FindObjectOfType<C_Skel爆炸特效>()) {
                effectAt = t;
                effect = Ref<C_Skel爆炸特效>(fx);
                auto e = fx->_SkelAni->animationState()->GetCurrent(0);
                ASSERT_TRUE(e);
                EXPECT_EQ(e->animationName(), "default");
                EXPECT_FALSE(e->loop());
                // The effect's root stands at the grenade's x, while its picture has to sit on the
                // marker of the grenade.
                Vec3 marker = g._Tsf_爆炸特效->position(), pic = fx->_Tsf_Model->position();
                EXPECT_NEAR(pic.x, marker.x, 1e-4f);
                EXPECT_NEAR(pic.y, 0.18f, 1e-3f) << "the marker of a landed grenade";
                EXPECT_NEAR(fx->transform().position().x, g.transform().position().x, 1e-4f);
            }
    }
    // Two and a half frames, about 0.042 s, because events are seen only at the end of a frame and
    // small delays add up along the timeline.
    const float tol = 2.5f * dt;
    EXPECT_GT(peak, 1.5f) << "the first arc rises above the hand height";
    EXPECT_NEAR(bounceAt, land1, tol);
    EXPECT_NEAR(heightAtBounce, 0, 0.15f);
    EXPECT_NEAR(skidAt, land2, tol);
    EXPECT_NEAR(boomAt, boom, tol);
    EXPECT_EQ(effectAt, boomAt);
    EXPECT_NEAR(goneAt, gone, tol);
    EXPECT_EQ(ExplosionSounds(), 1);
    ASSERT_TRUE(effect) << "the effect outlives the grenade";
    Frames(60, dt);  // "default" lasts 0.6 s; the effect goes 0.2 s after it completes
    EXPECT_FALSE(effect);
}

TEST_F(ProjectileTest, GrenadeHitInFlightExplodesAtOnceAndTheGrowthHitsNobodyTwice) {
    TestTarget& boss = Target("Boss", {3, 0}, 2, true);
    boss.GetComponent<BoxCollider2D>()->setIsTrigger(true);  // no collision: the hit sets it off
    C_炸弹& g = Grenade("Player/C_炸弹", {0, 0});
    g.F_发射(Vec2(1, 0), 20, 1.5f);
    for (int i = 0; i < 30 && !g._已经爆炸; ++i) Steps(1);
    ASSERT_TRUE(g._已经爆炸);
    EXPECT_EQ(boss.hits.size(), 1u);
    EXPECT_LT(g.transform().position().x, 3.0f) << "exploded on the hit, not later";
    // A second explosion by hand, followed by steps in which the blast area grows over the boss.
    // Neither may add a hit or a sound.
    g.F_爆炸();
    Steps(10);
    EXPECT_EQ(boss.hits.size(), 1u);
    EXPECT_EQ(ExplosionSounds(), 1) << "a second F_爆炸 and the pending delayed call do nothing";
}

TEST_F(ProjectileTest, GrenadeCollisionsExplodeOnBlockersAndHostilesCarryingTheContract) {
    // The targets refuse hits, so only the collision rule can set the grenade off.
    struct Case {
        const char* name;
        int layer;
        int camp;  // 0: no contract
        // Puts the contract on a parent object. The hitbox accepts a contract found there, but the
        // collision rule looks at the struck object alone, so this row expects no explosion.
        bool onParent;
        bool explodes;
    } cases[] = {
        {"layer 11 blocker", 11, 0, false, true},
        {"camp 2 on the object", 0, 2, false, true},
        {"camp 3 on the object", 0, 3, false, true},
        {"camp 1 (the player)", 0, 1, false, false},
        {"camp 2 on a parent only", 0, 2, true, false},
        {"plain wall", 0, 0, false, false},
    };
    // One row per case, far apart.
    std::vector<Ref<C_炸弹>> grenades;
    // Remembers an explosion once it was seen. The grenade is destroyed shortly afterwards and its
    // Ref turns empty, so the flag could not be read at the end.
    std::vector<bool> exploded(std::size(cases), false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Lanes 10 units apart keep one row's explosion away from the walls and grenades of the
        // others.
        const float y = 10.0f * static_cast<float>(i);
        SceneObject& holder = Object("Holder", {2, y});
        SceneObject& wall = Object("Wall", {2, y}, c.onParent ? &holder : nullptr);
        wall.setLayer(c.layer);
        wall.AddComponent<BoxCollider2D>().setSize({0.6f, 3});
        if (c.camp) {
            TestTarget& t = (c.onParent ? holder : wall).AddComponent<TestTarget>();
            t.camp = c.camp;
            t.accept = false;
        }
        C_炸弹& g = Grenade("Player/C_炸弹", {0, y});
        g.F_发射(Vec2(1, 0), 20, 1.5f);
        grenades.emplace_back(g);
    }
    // The wall is 2 units away, about 0.1 s at speed 20, while the first landing would come at
    // about 0.35 s. An explosion seen here therefore comes from the wall and not from the
    // timeline.
    for (int step = 0; step < 12; ++step) {  // reaches the wall long before landing
        Steps(1);
        for (size_t i = 0; i < grenades.size(); ++i)
            if (grenades[i] && grenades[i]->_已经爆炸) exploded[i] = true;
    }
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(exploded[i], cases[i].explodes) << cases[i].name;
}

TEST_F(ProjectileTest, HalfSizeGrenadeGrowsToSizeOne) {
    C_炸弹& g = Grenade("Player/C_炸弹", {0, 0});
    g.F_SetSize(Vec3(0.5f));
    g.F_爆炸();
    Frames(1, 0.119f);  // just before the 0.12 s growth ends and the grenade goes
    // A linear growth from 0.5 would stand at about 0.996 after 0.119 of 0.12 s and miss this
    // tolerance, so the growth has to flatten out towards its end.
    EXPECT_NEAR(g._Tsf_Model->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(g._Tsf_影子和碰撞->localScale().y, 1.0f, 1e-3f);
}

TEST_F(ProjectileTest, GrenadeWithoutAFlightTimeSkidsStraightIntoTheExplosion) {
    C_炸弹& g = Grenade("Player/C_炸弹", {0, 0});
    LogCapture log;
    // At speed 0.5 there is no flight time to build arcs from. The grenade logs one error and
    // takes on the skid's drag within this same call.
    g.F_发射(Vec2(1, 0), 0.5f, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "炸弹无法计算飞行时间"), 1);
    EXPECT_EQ(g._Rb2D->linearDrag(), 5);
    // 0.3 s lies between the explosion after 0.22 s of skid and the removal 0.12 s later, at 0.34
    // s, so g may still be read below.
    Frames(15, 0.02f);
    EXPECT_TRUE(g._已经爆炸);
    EXPECT_TRUE(std::isfinite(g._Tsf_Model->localPosition().y));
}

TEST_F(ProjectileTest, BulletFliesStraightAndVanishesAtItsFirstAcceptedHitOnly) {
    TestTarget& refuses = Target("Refuses", {2, 0}, 2, false);
    TestTarget& accepts = Target("Accepts", {5, 0}, 2, true);
    TestTarget& behind = Target("Behind", {8, 0}, 2, true);
    C_子弹& b = Bullet("Player/C_烤串", {0, 0});
    Ref<C_子弹> ref(b);
    float xAtHit = 0;
    // The position is taken during the hit because the bullet is destroyed by it and cannot be
    // asked afterwards.
    accepts.onHit = [&](TestTarget&) { xAtHit = b.transform().position().x; };
    b.F_发射(12, Vec2(1, 0), 30, 0.8f);
    EXPECT_EQ(b._Tsf_Model->localPosition(), Vec3(0, 0.8f, 0));
    EXPECT_NEAR(b._Tsf_影子和碰撞->right().x, 1, 1e-5f);
    Steps(15);
    EXPECT_FALSE(ref);
    EXPECT_EQ(refuses.hits.size(), 1u) << "a refused hit lets it fly on";
    ASSERT_EQ(accepts.hits.size(), 1u);
    EXPECT_FLOAT_EQ(accepts.hits[0].atk_伤害, 12);
    EXPECT_NEAR(accepts.hits[0].atk_Pos.x, xAtHit - 5, 1e-3f) << "hits come from 5 units behind";
    EXPECT_TRUE(behind.hits.empty());
}

TEST_F(ProjectileTest, BulletEnteringTwoTargetsInOneStepHitsOnlyTheFirst) {
    TestTarget& a = Target("A", {0, 0.2f});
    TestTarget& b = Target("B", {0, -0.2f});
    C_子弹& shot = Bullet("Player/C_烤串", {0, 0});  // inside both at once
    Ref<C_子弹> ref(shot);
    shot.F_发射(Vec2(1, 0), 1, 0);
    Steps(3);
    // Which target is reported first is left open, so only the sum is checked. Destruction is
    // deferred, so the second entry can still reach the bullet, which must refuse to hit again by
    // itself.
    EXPECT_EQ(a.hits.size() + b.hits.size(), 1u);
    EXPECT_FALSE(ref);
}

TEST_F(ProjectileTest, BulletGoesAfterFourSecondsWithoutAHit) {
    C_子弹& b = Bullet("Player/C_烤串", {0, 0});
    Ref<C_子弹> ref(b);
    b.F_发射(Vec2(0, 1), 1, 0);
    // 195 frames of 0.02 s make 3.9 s and ten more make 4.1 s, so the two checks enclose the
    // four-second limit.
    Frames(195, 0.02f);
    EXPECT_TRUE(ref);
    Frames(10, 0.02f);
    EXPECT_FALSE(ref);
}

TEST(ProjectileValidatorTest, RefusesAGrenadeWhoseFlightTimeIsNotFinite) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "grenade_check_assets";
    // Clears what an earlier run may have left, since old files in the folder would add errors of
    // their own.
    fs::remove_all(dir);
    fs::create_directories(dir / "Resources" / "Bad");
    fs::create_directories(dir / "Scenes");
    fs::copy(fs::path(testing_support::SourceDir()) / "assets" / "Settings", dir / "Settings");
    std::ofstream(dir / "Scenes" / "build.json") << R"({"scenes": []})";
    // The same text becomes part of the file name and the JSON number, which lets the error be
    // matched to its prefab below.
    for (const char* drag : {"0", "-1"}) {
        std::ofstream(dir / "Resources" / "Bad" / (std::string("Grenade") + drag + ".json"))
            << R"({"name": "G", "components": [{"type": "RigidBody2D", "linearDrag": )" << drag
            << R"(}, {"type": "C_炸弹", "_Rb2D": {"ref": ""}}]})";
    }
    std::ofstream(dir / "Resources" / "Bad" / "Good.json")
        << R"({"name": "G", "components": [{"type": "RigidBody2D", "linearDrag": 2}, {"type": "C_炸弹", "_Rb2D": {"ref": ""}}]})";
    auto errors = AssetValidator::Run(dir.string());
    // Counts the errors that name both the given prefab and linearDrag, so an unrelated complaint
    // about the same file does not pass for the expected one.
    auto mentions = [&](const std::string& what) {
        int n = 0;
        for (auto& e : errors)
            if (e.find(what) != std::string::npos && e.find("linearDrag") != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(mentions("Bad/Grenade0"), 1);
    EXPECT_EQ(mentions("Bad/Grenade-1"), 1);
    EXPECT_EQ(mentions("Bad/Good"), 0);
    EXPECT_FALSE(C_炸弹::F_飞行时间(0.6f, 2));
    EXPECT_FALSE(C_炸弹::F_飞行时间(20, std::nanf("")));
    // The project's own assets go through the same validator and must produce no error at all.
    EXPECT_TRUE(AssetValidator::Run(testing_support::SourceDir() + "/assets").empty());
}
