#pragma once
// Simple coloured (or sprite) particles: emitted over time and in bursts from a point,
// circle, cone or box, moving in a straight line under optional gravity, fading and
// growing or shrinking over their life. The emission direction is the object's local +x.
// Rotations are in radians, clockwise (a particle's start rotation of -angle turns it with
// an object rotated by +angle).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace eng {

class Sprite;
class Material;

// A value picked at random between min and max. JSON: a number or [min, max].
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

template <> struct Codec<FloatRange> {
    static bool Read(const Json& j, FloatRange& v, Fields& f);
    static Json Write(const FloatRange& v, Fields&);
    static void Remap(FloatRange&, Fields&) {}
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Point, Circle, Cone, Box };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component, public Drawable {
public:
    struct Burst {
        float time = 0;
        int count = 10;
        void Bind(Fields& f) { f("time", time)("count", count); }
    };
    struct Particle {
        Vec3 position;  // world or local, by the simulation space
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 0.1f;
        float rotation = 0;  // radians, clockwise
        float angularVelocity = 0;
        Color color;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // Main.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{1};
    FloatRange startSpeed{2};
    FloatRange startSize{0.2f};
    FloatRange startRotation{0};
    FloatRange angularVelocity{0};
    Color startColor = Color::White();
    bool randomColor = false;            // pick the start colour between startColor and startColor2
    Color startColor2 = Color::White();
    float gravityModifier = 0;           // times 9.81 units/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // Shape.
    EmitShape shape = EmitShape::Cone;
    float shapeRadius = 0;     // circle, cone: start offset up to this radius
    float shapeAngle = 25;     // cone: half angle, degrees
    Vec2 shapeBoxSize{1, 1};   // box
    // Over the lifetime.
    Color endColor = Color::White();  // multiplies the colour at the end of life
    float endSize = 1;                // multiplies the size at the end of life
    // Renderer.
    std::shared_ptr<Sprite> sprite;  // nullptr: a square or a disc
    bool round = true;               // without a sprite: discs (else squares)
    std::shared_ptr<Material> material;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances the simulation (the render system calls this in the frame's animation phase).
    void Advance(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Emitting or with particles alive.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seeds this system's own generator (particles never draw from the game's generator).
    void SetRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

    int SortLayer() const override;
    int SortOrder() const override { return sortingOrder; }
    float SortDepth() const override;
    int CullLayer() const override;
    void Draw(RenderContext& ctx) override;

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;

private:
    friend class RenderSystem;
    ListSlot particleSlot_;  // place in the render system's particle list while live
    template <class F> void ForSelfAndChildren(bool withChildren, F&& fn);
    float Random01();
    float Pick(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }
    void EmitOne();

    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0, emitDebt_ = 0;
    std::vector<Particle> particles_;
    uint32_t rng_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::SimulationSpace, {"Local", eng::SimulationSpace::Local}, {"World", eng::SimulationSpace::World});
ENG_ENUM_NAMES(eng::EmitShape, {"Point", eng::EmitShape::Point}, {"Circle", eng::EmitShape::Circle},
               {"Cone", eng::EmitShape::Cone}, {"Box", eng::EmitShape::Box});
