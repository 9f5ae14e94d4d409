// The orbit bullet's orbit and firing rule, the banknote's flight, landing and removal, the
// minions' life, death, chase and shots, the validator's checks of the boss's data, and which
// crowds meet in the physics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "BossFixture.h"
#include "_02_Scripts/Enemy/Enemy_小怪.h"
#include "_02_Scripts/Enemy/Enemy_近战.h"
#include "_02_Scripts/Enemy/Enemy_远程.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_05_Data/SOData_数值.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider2D.h"

using namespace eng;

namespace {
Vec2 XY(const Vec3& v) { return {v.x, v.y}; }
// Clones the prototype at the given path and returns the component on the clone. The quaternion is
// the identity, with w first.
template <class T> T& Make(const char* path, Vec2 at) {
    T* proto = Resources::Load<T>(path);
    EXPECT_NE(proto, nullptr) << path;
    return Instantiate(*proto, Vec3(at, 0), Quat(1, 0, 0, 0));
}
// Turns counter-clockwise for positive angles: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Turned(Vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// A bar that keeps every value it is given.
class RecordingBar : public UIItem_资源条 {
public:
    // Pairs of current value and maximum, in the order they were written.
    std::vector<std::pair<float, float>> got;
    // The base version is not called, so this bar only records and shows nothing.
    void F_SetVal(float currVal, float maxVal) override { got.emplace_back(currVal, maxVal); }
};
}  // namespace

using ProjectileTest = BossTest;

TEST_F(ProjectileTest, AnOrbitBulletFiresOnTheFirstFrameItTravelsWithin60DegreesOfThePlayer) {
    SceneObject& boss = CreateObject("Boss");
    SceneObject& player = CreateObject("Target");
    Enemy_Boss_丑化弹& b = Make<Enemy_Boss_丑化弹>("Enemy/Enemy_Boss_丑化弹", {0, 0});
    // Setting up moves the bullet from where it was made to 3 units right of the boss. The tangent
    // there is (0, 1), so it orbits counter-clockwise.
    b.F_Init(&boss.transform(), &player.transform());
    EXPECT_EQ(XY(b.transform().position()), Vec2(3, 0));
    EXPECT_NEAR(b.获取切线方向2D().x, 0, 1e-6f);
    EXPECT_NEAR(b.获取切线方向2D().y, 1, 1e-6f);
    EXPECT_GE(b.本次最小旋转时间(), 2);
    EXPECT_LE(b.本次最小旋转时间(), 4);

    // From its minimum time on, the angle between travel and the player decides.
    constexpr float dt = 1.0f / 60;
    // The first bullet stays in the scene but can't add a shot: five frames are far below its
    // minimum of 2 s.
    for (const float angle : {0.0f, 59.0f, 60.0f, 61.0f, 120.0f}) {
        SCOPED_TRACE(angle);
        Enemy_Boss_丑化弹& q = Make<Enemy_Boss_丑化弹>("Enemy/Enemy_Boss_丑化弹", {0, 0});
        q.F_Init(&boss.transform(), &player.transform());
        // A minimum of 0 opens the firing window at once, so the very next frame decides by angle
        // alone.
        q.Set本次最小旋转时间(0);
        // Where it will be after one frame, and its direction of travel there.
        const float a = glm::radians(90 * dt);
        const Vec2 next(3 * std::cos(a), 3 * std::sin(a)), travel(-std::sin(a), std::cos(a));
        player.transform().setPosition(Vec3(next + 5.0f * Turned(travel, angle), 0));
        AudioRecorder::Clear();
        Frames(1, dt);
        EXPECT_EQ(q.已发射(), angle <= 60) << "fires at 60 degrees and below";
        EXPECT_EQ(Sfx("BOSS_子弹_SFX"), angle <= 60 ? 1 : 0);
        if (q.已发射()) {
            // A dot product of 1 means the shot goes straight at the player and not along the
            // orbit's tangent. In the row for 59 degrees those two differ widely.
            EXPECT_NEAR(glm::dot(q.发射方向(), glm::normalize(Turned(travel, angle))), 1, 1e-4f);
        }
        // An unfired bullet left over from the 61 degree row could fire in the next row and spoil
        // its sound count.
        Destroy(q.object());
    }
}

TEST_F(ProjectileTest, AnOrbitBulletFollowsTheBossAndGoesUnfiredAtItsLimit) {
    SceneObject& boss = CreateObject("Boss");
    SceneObject& player = CreateObject("Target");
    // Far along 300 degrees: the travel direction over the fifth second (90 to 180 degrees)
    // is never within 60 degrees of it.
    player.transform().setPosition(Vec3(1000.0f * Turned({1, 0}, 300), 0));
    Enemy_Boss_丑化弹& b = Make<Enemy_Boss_丑化弹>("Enemy/Enemy_Boss_丑化弹", {0, 0});
    // The Ref turns false once the bullet is destroyed, while the plain reference b would dangle.
    // That is why the position is read only after checking the Ref inside the loop.
    Ref<Enemy_Boss_丑化弹> ref(b);
    b.F_Init(&boss.transform(), &player.transform());
    // Firing is possible only between 4 and 5 s. The bullet has gone round once by 4 s and travels
    // at 90 to 180 degrees during that second, so the player's direction of 300 is at least 120
    // degrees off. His distance of 1000 makes the boss's drift of about 15 units negligible.
    b.Set本次最小旋转时间(4);
    int frames = 0;
    // Five seconds are 300 frames, so the cap of 400 is reached only if the bullet fails to go.
    while (ref && frames < 400) {
        boss.transform().setPosition({frames * 0.05f, 0, 0});  // the boss moves on
        Frames(1, 1.0f / 60);
        ++frames;
        if (ref) {
            // The tolerance of 0.06 covers one frame of the boss's movement, which is 0.05.
            EXPECT_NEAR(glm::distance(XY(b.transform().position()), XY(boss.transform().position())), 3, 0.06f);
        }
    }
    EXPECT_FALSE(ref);
    EXPECT_NEAR(frames / 60.0f, 5, 2.0f / 60) << "gone at its longest orbit time";
    EXPECT_EQ(Sfx("BOSS_子弹_SFX"), 0) << "never fired";

    // Without its boss a bullet goes at once.
    Enemy_Boss_丑化弹& orphan = Make<Enemy_Boss_丑化弹>("Enemy/Enemy_Boss_丑化弹", {0, 0});
    Ref<Enemy_Boss_丑化弹> orphanRef(orphan);
    orphan.F_Init(&boss.transform(), &player.transform());
    Destroy(boss);
    Frames(2);
    EXPECT_FALSE(orphanRef);
}

TEST_F(ProjectileTest, ABanknoteFliesForItsDragTimeLandsWithAShortHitboxAndStaysUntilHit) {
    Enemy_Boss_钞票& proto = *Resources::Load<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票");
    // The values fit 0.7 * ln(speed / 0.6) / drag. For speed 30, ln 50 is about 3.91, which gives
    // 2.74 s at drag 1 and half of that at drag 2. Speed 0.6 leaves ln 1 = 0 and drag 0 has no
    // finite time, so both return an empty result.
    EXPECT_NEAR(*proto.F_飞行时间(30, 1), 0.7f * std::log(50.0f), 1e-4f);
    EXPECT_NEAR(*proto.F_飞行时间(30, 2), 0.35f * std::log(50.0f), 1e-4f);
    EXPECT_FALSE(proto.F_飞行时间(0.6f, 1));
    EXPECT_FALSE(proto.F_飞行时间(30, 0));

    PlayerController& pc = Player();
    const float full = pc._Data()._Curr生命();
    pc.transform().setPosition({0, 20, 0});  // out of its way
    Enemy_Boss_钞票& n = Make<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票", {0, 0});
    Ref<Enemy_Boss_钞票> ref(n);
    // The drag is set before the launch so that the landing time can be checked against the 2.74 s
    // worked out for speed 30 and drag 1.
    n._Rb2D->setLinearDrag(1);
    n.F_发射({1, 0}, 30, 1);
    float landedAt = -1, hitboxOffAt = -1, peak = 0;
    for (int i = 1; i <= 250 && hitboxOffAt < 0; ++i) {
        Steps(1);
        const float t = i * 0.02f;
        // The arc exists only in the model's local height. The body itself moves in the plane, so
        // its own y stays free for flight across the map.
        peak = std::max(peak, n._Tsf_Model->localPosition().y);
        // The first landing sound marks the moment of landing. In that same step the hitbox must
        // be on and the drag raised from 1 to 5, which brakes the slide.
        if (landedAt < 0 && Sfx("BOSS_钱堆落地_SFX") == 1) {
            landedAt = t;
            EXPECT_TRUE(n._C_伤害检测->object().activeSelf());
            EXPECT_FLOAT_EQ(n._Rb2D->linearDrag(), 5);
            EXPECT_NEAR(glm::length(n._Rb2D->velocity()), 1, 0.15f) << "a slow slide";
            // The Daru stands where it lands.
            pc.transform().setPosition(n.transform().position());
        }
        if (landedAt >= 0 && hitboxOffAt < 0 && !n._C_伤害检测->object().activeSelf()) hitboxOffAt = t;
    }
    EXPECT_NEAR(landedAt, 0.7f * std::log(50.0f), 0.03f);
    EXPECT_NEAR(hitboxOffAt - landedAt, 0.33f, 0.03f);
    EXPECT_GT(peak, 3) << "an arc";
    EXPECT_NEAR(n._Tsf_Model->localPosition().y, 0, 1e-3f) << "on the ground";
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), full - n._C_伤害检测->_伤害) << "the landing hits once";
    // Two more seconds pass, well beyond the 0.33 s of the hitbox, to show that the note's own
    // life doesn't end with it.
    Steps(100);
    EXPECT_TRUE(ref) << "a landed banknote stays";
    EXPECT_FALSE(n.BeAttack(Hit(1))) << "a hit removes it and is refused";
    Frames(1);
    EXPECT_FALSE(ref);

    // Hit in the air: gone without landing.
    AudioRecorder::Clear();
    Enemy_Boss_钞票& air = Make<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票", {0, 0});
    Ref<Enemy_Boss_钞票> airRef(air);
    air.F_发射({0, 1}, 30, 1);
    // The hit comes 0.4 s into the flight. The 150 steps after it give a landing sound 3 s to turn
    // up if the note were still there.
    Steps(20);
    air.BeAttack(Hit(1));
    Steps(150);
    EXPECT_FALSE(airRef);
    EXPECT_EQ(Sfx("BOSS_钱堆落地_SFX"), 0);
    Enemy_Boss_钞票& last = Make<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票", {0, 0});
    last._阵营(1);
    EXPECT_EQ(last._阵营(), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "?");
}

using MinionTest = BossTest;

TEST_F(MinionTest, AMinionLosesItsLifeEverySecondAndDiesAndGoesOnItsOwn) {
    Player().transform().setPosition({0, -20, 0});
    Enemy_近战& m = Make<Enemy_近战>("Enemy/Enemy_近战", {0, 0});
    Ref<Enemy_近战> ref(m);
    RecordingBar& bar = CreateObject("Bar").AddComponent<RecordingBar>();
    // The recording bar is attached before F_Init, because setting up already writes the full life
    // once and that write is expected as the first entry.
    m._资源条 = Ref<UIItem_资源条>(bar);
    // The arguments are life, the loss per second and the contact damage.
    m.F_Init(30, 5, 30);
    EXPECT_EQ(Sfx("小怪_出场_SFX"), 1);
    ASSERT_EQ(bar.got.size(), 1u);
    EXPECT_EQ(bar.got[0], std::make_pair(30.0f, 30.0f));
    float deathAt = -1, goneAt = -1;
    for (int i = 1; i <= 500 && goneAt < 0; ++i) {
        Frames(1, 0.02f);
        // Once deathAt is set, the first operand keeps m from being read again. That matters
        // because the object is destroyed about 0.77 s after death.
        if (deathAt < 0 && m._已经死亡()) {
            deathAt = i * 0.02f;
            EXPECT_EQ(Sfx("小怪_死亡_SFX"), 1);
            EXPECT_FALSE(m._GO_碰撞->activeSelf()) << "its colliders go at death";
            EXPECT_FALSE(m.BeAttack(Hit(5))) << "a dying minion refuses hits";
        }
        if (!ref) goneAt = i * 0.02f;
    }
    // One entry comes from the set-up and six from the drain of 5 a second, which puts death at 6
    // s. The exact match also shows that the hit refused while dying wrote nothing.
    const std::vector<std::pair<float, float>> expected = {{30, 30}, {25, 30}, {20, 30}, {15, 30},
                                                           {10, 30}, {5, 30},  {0, 30}};
    EXPECT_EQ(bar.got, expected);
    EXPECT_NEAR(deathAt, 6, 0.06f) << "6 s after it starts";
    EXPECT_NEAR(goneAt - deathAt, 0.77f, 0.03f);
    EXPECT_EQ(Sfx("小怪_死亡_SFX"), 1);

    // A hit of 40 on 10 life kills at once; life 0 at set-up kills at once.
    Enemy_远程& r = Make<Enemy_远程>("Enemy/Enemy_远程", {3, 0});
    RecordingBar& rbar = CreateObject("Bar").AddComponent<RecordingBar>();
    r._资源条 = Ref<UIItem_资源条>(rbar);
    r.F_Init(10, 5, 5);
    // Life is not clamped: 10 - 40 = -30 reaches the bar. With the set-up write that makes two
    // entries, and the refused second hit must not add a third.
    EXPECT_TRUE(r.BeAttack(Hit(40)));
    EXPECT_EQ(rbar.got.back(), std::make_pair(-30.0f, 10.0f));
    EXPECT_TRUE(r._已经死亡());
    EXPECT_FALSE(r.BeAttack(Hit(40)));
    EXPECT_EQ(rbar.got.size(), 2u) << "writes after death are ignored";
    Enemy_近战& zero = Make<Enemy_近战>("Enemy/Enemy_近战", {6, 0});
    zero.F_Init(0, 5, 30);
    EXPECT_TRUE(zero._已经死亡());
    zero._阵营(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "小怪阵营不可修复");
}

TEST_F(MinionTest, TheMeleeMinionRunsAtThePlayerAndSoundsOncePerContactHit) {
    PlayerController& pc = Player();
    pc.transform().setPosition({0, 5, 0});
    Enemy_近战& m = Make<Enemy_近战>("Enemy/Enemy_近战", {0, 0});
    // A drain of 0 keeps the minion alive for the whole test, and the third value becomes the
    // damage of its hit detector.
    m.F_Init(1000, 0, 30);
    EXPECT_FLOAT_EQ(m._C_伤害检测->_伤害, 30);
    Steps(1);
    EXPECT_NEAR(m._Rb2D->velocity().x, 0, 1e-5f);
    // The player is 5 units straight above, so the whole speed of 5 goes into y.
    EXPECT_NEAR(m._Rb2D->velocity().y, 5, 1e-4f);
    EXPECT_EQ(m._Tsf_Model锚点->localScale(), Vec3(-1, 1, 1)) << "straight above: the left-facing scale";
    pc.transform().setPosition({8, 0, 0});
    Steps(1);
    EXPECT_EQ(m._Tsf_Model锚点->localScale(), Vec3(1, 1, 1));

    // Contact: one hit with its sound, then area ticks every step while the Daru stays.
    pc._受击保护时间 = 0;
    pc.transform().setPosition(m.transform().position());
    // At speed 0 the minion stays on the Daru, so the contact is made once and then lasts through
    // all 30 steps.
    m._Speed = 0;
    AudioRecorder::Clear();
    const float before = pc._Data()._Curr生命();
    Steps(30);
    EXPECT_LT(pc._Data()._Curr生命(), before - 30) << "the area ticks hurt again";
    EXPECT_EQ(Sfx("近战小怪_攻击_SFX"), 1) << "the sound of the contact hit only";
}

// A crowd round a Daru who stands still: his hit protection outlasts his stagger, so the
// shipped values never let minions take more than a quarter of his life in any two seconds.
TEST_F(MinionTest, ACrowdTakesAtMostAQuarterOfTheDarusLifeInAnyTwoSeconds) {
    PlayerController& pc = Player();
    const SOData_数值& t = *Mgr_Data::Instance()->_SOData_数值;
    EXPECT_GE(pc._受击保护时间, t._默认受击时长) << "no hit lands while he cannot move";
    const float full = pc._Data()._Max生命();
    for (int i = 0; i < 12; ++i) {
        // The ring has radii 1.5, 2 and 2.5 in turn, 30 degrees apart. Every third place is a
        // ranged minion, which makes eight melee and four ranged; i = 4, for example, is a melee
        // minion at radius 2 and 120 degrees.
        const Vec2 at = Turned({1.5f + 0.5f * float(i % 3), 0}, 30.0f * float(i));
        if (i % 3 == 2) {
            // Ten times the life and no drain keep the crowd at full strength over the 8 s, while
            // the damage stays at the shipped value.
            Make<Enemy_远程>("Enemy/Enemy_远程", at).F_Init(t._远程小怪生命 * 10, 0, t._远程小怪伤害);
        } else {
            Make<Enemy_近战>("Enemy/Enemy_近战", at).F_Init(t._近战小怪生命 * 10, 0, t._近战小怪伤害);
        }
    }
    std::vector<float> life;  // per frame, over 8 s
    for (int f = 0; f < 8 * 60 && pc._Data()._Curr生命() > 0; ++f) {
        Frames(1);
        life.push_back(pc._Data()._Curr生命());
    }
    ASSERT_LT(life.back(), full) << "the crowd reached him";
    float worst = 0;
    // For each frame a, the life just before it is compared with the life in that frame and the
    // 119 after it. Frame 0 has no predecessor, so full life stands in for it. For a = 60 the
    // start is life[59] and the window ends at life[179].
    for (size_t a = 0; a < life.size(); ++a)
        for (size_t b = a; b < life.size() && b < a + 2 * 60; ++b) worst = std::max(worst, (a ? life[a - 1] : full) - life[b]);
    EXPECT_LE(worst, full / 4) << "the most lost in two seconds";
}

TEST_F(MinionTest, TheRangedMinionShootsAtRandomIntervalsAndTurnsToItsShot) {
    PlayerController& pc = Player();
    pc.transform().setPosition({-6, 0, 0});
    Enemy_远程& r = Make<Enemy_远程>("Enemy/Enemy_远程", {0, 0});
    r.F_Init(1000, 0, 5);
    r._攻击间隔 = {1.44f, 2.22f};
    constexpr float dt = 1.0f / 60;
    std::vector<float> shots;
    for (int i = 1; i <= 60 * 7; ++i) {
        const int before = Sfx("远程小怪_攻击_SFX");
        Frames(1, dt);
        // A shot is recognised by its sound count rising within the frame, so frames without a
        // shot are skipped.
        if (Sfx("远程小怪_攻击_SFX") == before) continue;
        shots.push_back(i * dt);
        const auto bullets = Scenes::FindObjectsOfType<C_子弹>();
        // The bullet needs about 6 / 20 = 0.3 s to reach the Daru, far less than the shortest
        // interval of 1.44 s, so two can't be in flight together.
        ASSERT_EQ(bullets.size(), 1u) << "each bullet hits the Daru before the next shot";
        EXPECT_FLOAT_EQ(bullets[0]->_C_伤害检测->_伤害, 5);
        EXPECT_LT(bullets[0]->_Rb2D->velocity().x, -19.9f) << "20 units a second at the player";
    }
    // Even at the longest interval, 7 s leave room for three shots: 3 * 2.22 = 6.66 s plus a few
    // frames.
    ASSERT_GE(shots.size(), 3u);
    EXPECT_GE(shots[0], 1.44f);
    EXPECT_LE(shots[0], 2.22f + 2 * dt);
    for (size_t i = 1; i < shots.size(); ++i) {
        // The lower bound is strict because a timer checked once a frame can only run late. The
        // two frames of slack are therefore on the upper bound alone.
        EXPECT_GE(shots[i] - shots[i - 1], 1.44f) << i;
        EXPECT_LE(shots[i] - shots[i - 1], 2.22f + 2 * dt) << i;
    }
    EXPECT_EQ(r._Tsf_Model锚点->localScale(), Vec3(-1, 1, 1)) << "turned toward the shot on its left";
    EXPECT_EQ(XY(r.transform().position()), Vec2(0, 0)) << "it never moves";
    EXPECT_LT(Player()._Data()._Curr生命(), Player()._Data()._Max生命()) << "the bullets hit the Daru";
}

TEST(BossDataValidatorTest, RefusesBanknotesWithoutAFiniteFlightAndTuningTheBossCannotRunOn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "boss_check_assets";
    // A folder left by an earlier run could add files and change the exact error count at the end.
    fs::remove_all(dir);
    fs::create_directories(dir / "Resources" / "Bad");
    fs::create_directories(dir / "Resources" / "SOData");
    fs::create_directories(dir / "Scenes");
    fs::copy(fs::path(testing_support::SourceDir()) / "assets" / "Settings", dir / "Settings");
    std::ofstream(dir / "Scenes" / "build.json") << R"({"scenes": []})";
    // Drag 0 and -1 must each be refused and 1.5 accepted. Each stream is a temporary that closes
    // at the end of its statement, so the files are complete before the validator reads them.
    for (const char* drag : {"0", "-1", "1.5"})
        std::ofstream(dir / "Resources" / "Bad" / (std::string("Note") + drag + ".json"))
            << R"({"name": "N", "components": [{"type": "RigidBody2D", "linearDrag": )" << drag
            << R"(}, {"type": "Enemy_Boss_钞票", "_Rb2D": {"ref": ""}, "_Tsf_Model": {"ref": ""},
                 "_C_伤害检测": {"ref": "H"}}], "children": [{"name": "H", "components": [{"type": "C_伤害检测"}]}]})";
    std::ofstream(dir / "Resources" / "SOData" / "Ramp.json")
        << R"({"type": "SOData_数值", "_攻速强化时间": 0})";
    std::ofstream(dir / "Resources" / "SOData" / "Speed.json") << R"({"type": "SOData_数值", "_Boss移动速度": 0})";
    // This asset sets no field and so runs on the defaults. It must add nothing to the four errors
    // expected, two from notes and two from tuning.
    std::ofstream(dir / "Resources" / "SOData" / "Fine.json") << R"({"type": "SOData_数值"})";
    std::vector<std::string> errors;
    for (std::string& e : eng::AssetValidator::Run(dir.string()))
        if (e.find("build.json") == std::string::npos) errors.push_back(std::move(e));  // no scenes here
    // Counts the errors that contain both texts. An empty second text matches any string, so the
    // check on Note1.5 counts every error about that file.
    auto mentions = [&](const std::string& file, const std::string& what) {
        int n = 0;
        for (auto& e : errors)
            if (e.find(file) != std::string::npos && e.find(what) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(mentions("Bad/Note0", "linearDrag"), 1);
    EXPECT_EQ(mentions("Bad/Note-1", "linearDrag"), 1);
    EXPECT_EQ(mentions("Bad/Note1.5", ""), 0);
    // The tuning errors name the asset type and the field.
    EXPECT_EQ(mentions("SOData_数值", "_攻速强化时间"), 1);
    EXPECT_EQ(mentions("SOData_数值", "_Boss移动速度"), 1);
    EXPECT_EQ(errors.size(), 4u);
    if (errors.size() != 4u)
        for (auto& e : errors) ADD_FAILURE() << e;
}

// Crowds: the layer matrix keeps minions' bodies and pick-ups from meeting their own kind (no
// pairs for Box2D to make), while the Daru's hits (Default) still find both.
TEST_F(MinionTest, MinionsAndPickUpsPileUpWithoutMeetingTheirOwnKind) {
    Player().transform().setPosition({0, -20, 0});
    auto body = [](Component& c) { return c.object().Find("碰撞")->GetComponent<Collider2D>(); };
    // The three minions stand within 0.1 of each other, so their bodies would touch if the layers
    // let them.
    Enemy_近战& m1 = Make<Enemy_近战>("Enemy/Enemy_近战", {0, 0});
    Enemy_近战& m2 = Make<Enemy_近战>("Enemy/Enemy_近战", {0.1f, 0});
    Enemy_远程& r = Make<Enemy_远程>("Enemy/Enemy_远程", {0, 0.1f});
    for (Enemy_小怪* m : std::initializer_list<Enemy_小怪*>{&m1, &m2, &r}) m->F_Init(1000, 0, 30);
    C_道具& p1 = Make<C_道具>("Map/道具/C_道具_科技_小", {5, 0});
    C_道具& p2 = Make<C_道具>("Map/道具/C_道具_应援_小", {5.1f, 0});
    // A trigger on Default over both piles, as a hit of the Daru's would be.
    SceneObject& hit = CreateObject("Hit");
    hit.transform().setPosition({2.5f, 0, 0});
    auto& hc = hit.AddComponent<BoxCollider2D>();
    // Centred on x = 2.5, a width of 8 spans -1.5 to 6.5 and so covers the minions near 0 and the
    // pick-ups near 5.
    hc.setSize({8, 2});
    hc.setIsTrigger(true);
    Steps(3);
    EXPECT_FALSE(body(m1)->IsTouching(*body(m2)));
    EXPECT_FALSE(body(m1)->IsTouching(*body(r)));
    EXPECT_FALSE(p1.GetComponent<Collider2D>()->IsTouching(*p2.GetComponent<Collider2D>()));
    // This is the counterpart to the checks above: the colliders are live and do report contacts,
    // so the missing ones come from the layers and not from bodies that are switched off.
    for (Collider2D* c : {body(m1), body(m2), body(r), p1.GetComponent<Collider2D>(), p2.GetComponent<Collider2D>()})
        EXPECT_TRUE(c->IsTouching(hc)) << c->object().Path();
}
