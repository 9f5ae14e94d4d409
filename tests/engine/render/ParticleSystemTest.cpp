// Particle systems: emission over time and in bursts, stop emitting versus stop and clear,
// pause, children, the end of a system that does not loop, start rotation when drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace eng;
using namespace render_test;

class ParticleSystemTest : public RenderTest {
protected:
    ParticleSystem& Make(const char* name = "PS") {
        auto& ps = CreateObject(name).AddComponent<ParticleSystem>();
        ps.startLifetime = 10;
        ps.startSpeed = 0;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsOverTimeAndInBurstsWhilePlaying) {
    ParticleSystem& ps = Make();
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake";
    ps.rateOverTime = 20;
    ps.bursts = {{0.0f, 5}, {0.75f, 3}};
    Frames(4, 0.125f);  // 0.5 s: 10 from the rate, 5 at the start
    EXPECT_EQ(ps.particleCount(), 15);
    Frames(3, 0.125f);  // 0.875 s: 7 more from the rate, the burst at 0.75 s
    EXPECT_EQ(ps.particleCount(), 25);
    ps.maxParticles = 30;
    Frames(8, 0.125f);
    EXPECT_EQ(ps.particleCount(), 30);
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 30) << "never above maxParticles";
}

TEST_F(ParticleSystemTest, StopEmittingKeepsParticlesStopAndClearRemovesThem) {
    ParticleSystem& ps = Make();
    ps.startLifetime = 1;
    ps.rateOverTime = 30;
    Frames(30, 1.0f / 60);
    int n = ps.particleCount();
    ASSERT_GT(n, 10);
    ps.Stop(true, StopBehavior::StopEmitting);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    Frames(10, 1.0f / 60);
    EXPECT_EQ(ps.particleCount(), n) << "no new particles, the old ones live on";
    EXPECT_TRUE(ps.IsAlive());
    Frames(60, 1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 0) << "they die at the end of their life";
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    Frames(30, 1.0f / 60);
    ASSERT_GT(ps.particleCount(), 0);
    ps.Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, PauseFreezesAndChildrenFollowTheParent) {
    ParticleSystem& parent = Make("Parent");
    ParticleSystem& child = Make("Child");
    child.transform().SetParent(&parent.transform());
    parent.Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.isPlaying());
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    Frames(30, 1.0f / 60);
    int n = child.particleCount();
    parent.Pause();
    EXPECT_TRUE(child.isPaused());
    Frames(30, 1.0f / 60);
    EXPECT_EQ(child.particleCount(), n);
    parent.Play();  // resumes
    EXPECT_TRUE(child.isPlaying());
    parent.Stop(false, StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child.isPlaying()) << "without children only the system itself";
}

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopEndsWhenItsParticlesDie) {
    ParticleSystem& ps = Make();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.25f;
    ps.rateOverTime = 40;
    Frames(30, 1.0f / 60);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    Frames(20, 1.0f / 60);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    // Real time runs at time scale 0 when asked.
    ps.useUnscaledTime = true;
    ps.Play();
    Time::setTimeScale(0);
    Frames(6, 1.0f / 60);
    EXPECT_GT(ps.particleCount(), 0);
    Time::setTimeScale(1);
}

TEST_F(ParticleSystemTest, StartRotationTurnsParticlesClockwise) {
    // One square particle, 4 units wide, red on the left half and blue on the right.
    auto t = Texture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t->SetPixel(x, y, x < 8 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    t->filterMode = FilterMode::Point;
    auto& cam = CreateObject("Camera").AddComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    cam.orthographicSize = 5;  // 10 px a unit on the 100 x 100 surface
    ParticleSystem& ps = Make();
    ps.Stop(true, StopBehavior::StopEmittingAndClear);
    ps.sprite = Sprite::Create(t, Rect(0, 0, 16, 16));
    ps.startSize = 4;
    struct Case {
        float rotation;  // radians, clockwise
        Vec2 red, blue;  // pixels expected red and blue
    };
    const float pi = 3.14159265f;
    const Case cases[] = {{0, {40, 50}, {60, 50}},
                          {pi, {60, 50}, {40, 50}},
                          {pi / 2, {50, 60}, {50, 40}},    // clockwise: the left half goes up
                          {-pi / 2, {50, 40}, {50, 60}}};  // the spray's -angle for an object at +90 degrees
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
        ps.Clear();
        ps.startRotation = c.rotation;
        ps.Emit(1);
        ASSERT_EQ(ps.particleCount(), 1);
        EXPECT_FLOAT_EQ(ps.particles()[0].rotation, c.rotation);
        RenderSystem::Get().RenderFrame();
        EXPECT_EQ(PixelAt(int(c.red.x), int(c.red.y)), (Px{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(int(c.blue.x), int(c.blue.y)), (Px{0, 0, 255, 255}));
    }
}
