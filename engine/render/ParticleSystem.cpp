/*
 * Simulates and draws one emitter's particles. While live, the system is listed with the render
 * system twice, once to be advanced and once to be drawn. Advance moves and ages the particles,
 * removes the dead and then emits from the rate and the bursts; Draw turns what is left into
 * quads. Play, Stop and Pause mostly set flags that Advance reads. Random values come from the
 * system's own generator, so the order of draws in EmitOne decides what a seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeImage.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// Multiplying by an odd constant gives every counter value its own seed until the counter wraps.
// Zero is replaced because the shifts in Random01 would never leave it.
uint32_t NextSeed() {
    static uint32_t counter = 0;
    uint32_t x = ++counter * 2654435761u;
    return x ? x : 1;
}

const std::shared_ptr<Texture>& Disc() {
    static const std::shared_ptr<Texture> disc = [] {
        ShapeImage img;
        img.size = {32, 32};
        ShapeImage::Shape s;
        s.kind = "ellipse";
        s.center = {16, 16};
        s.radius = {15.5f, 15.5f};
        img.shapes.push_back(s);
        return Texture::FromShapes(img);
    }();
    return disc;
}
}  // namespace

// The target is assigned only after every number has parsed, so a failed read leaves it unchanged.
// The order of the ends is not checked: [3, 1] works, since Pick interpolates either way.
bool Codec<FloatRange>::Read(const Json& j, FloatRange& v, Fields& f) {
    float a = 0, b = 0;
    if (j.is_number()) {
        if (!detail::ReadFloat(j, a, f)) return false;
        v = FloatRange(a);
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        if (!detail::ReadFloat(j[0], a, f, "0") || !detail::ReadFloat(j[1], b, f, "1")) return false;
        v = FloatRange(a, b);
        return true;
    }
    f.Error(std::string("expected a number or [min, max], found ") + detail::JsonKind(j));
    return false;
}

Json Codec<FloatRange>::Write(const FloatRange& v, Fields&) {
    if (v.min == v.max) return v.min;
    return Json::array({v.min, v.max});
}

ParticleSystem::ParticleSystem() : rng_(NextSeed()) {}
// Runs even for a system that was never live, so both removals must accept an object that is not
// listed.
ParticleSystem::~ParticleSystem() {
    RenderSystem::Get().RemoveParticleSystem(this);
    RenderSystem::Get().RemoveDrawable(this);
}

float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1.
    return float(rng_ >> 8) / float(1u << 24);
}

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
    if (!withChildren) return fn(*this);
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Resuming keeps the clock, the emission debt and the particles as they were.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        // A system that has finished emitting still counts as playing until Advance sees its last
        // particle gone, so Play has no effect before then.
        if (p.playing_) return;
        p.playing_ = p.emitting_ = true;
        p.time_ = 0;
        p.emitDebt_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        // Particles that are not cleared live on, because Advance moves them without looking at
        // playing_. Dropping paused_ keeps them from freezing.
        p.playing_ = p.emitting_ = p.paused_ = false;
        p.time_ = 0;
        if (behavior == StopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // An idle system is not paused; otherwise the next Play would only lift the pause and not
        // start it.
        if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // A full system drops the particle before drawing any random number. A negative limit counts
    // as zero.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Vec2 pos(0), dir(1, 0);
    switch (shape) {
        case EmitShape::Point: break;
        case EmitShape::Circle: {
            const float a = Random01() * 2 * kPi;  // the angle first, then the distance
            // The square root spreads starts evenly over the disc: a draw of 0.5 gives 0.71 of the
            // radius, the circle that holds half the area.
            const float r = shapeRadius * std::sqrt(Random01());
            dir = {std::cos(a), std::sin(a)};
            pos = dir * r;
            break;
        }
        case EmitShape::Cone: {
            // The factor runs from -1 to 1, so a shapeAngle of 25 gives directions from -25 to 25
            // degrees around +x.
            float a = glm::radians((Random01() * 2 - 1) * shapeAngle);
            dir = {std::cos(a), std::sin(a)};
            pos = {0, (Random01() * 2 - 1) * shapeRadius};
            break;
        }
        case EmitShape::Box: {
            // x first, then y (one draw per statement keeps the order plain).
            const float x = (Random01() - 0.5f) * shapeBoxSize.x;
            const float y = (Random01() - 0.5f) * shapeBoxSize.y;
            pos = {x, y};
            break;
        }
    }
    Particle p;
    // Pick draws a number even when both ends are equal, so fixing a range does not shift later
    // draws. Reordering the picks or switching randomColor does.
    float speed = Pick(startSpeed);
    // World particles are placed once, at birth, and ignore later moves of the object; local ones
    // follow it through the matrix in Draw.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(Vec3(pos, 0));
        p.velocity = Vec2(transform().TransformDirection(Vec3(dir, 0))) * speed;
    } else {
        p.position = Vec3(pos, 0);
        p.velocity = dir * speed;
    }
    // The lower bound keeps Draw from dividing the age by zero.
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(angularVelocity);
    p.color = randomColor ? Color::Lerp(startColor, startColor2, Random01()) : startColor;
    particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
    if (paused_ || dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        // This is the y axis of the simulation space, so in local space gravity turns with the
        // object.
        p.velocity.y -= gravityModifier * kGravity * dt;
        p.position += Vec3(p.velocity * dt, 0);
        p.rotation += p.angularVelocity * dt;
    }
    // Removing the dead first frees room under maxParticles. Particles emitted below start at age
    // 0 and first move in the next step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (emitting_) {
        const float d = std::max(duration, 1e-3f);
        // The window is half open, so a burst on the seam between two steps fires once. One timed
        // at or past the duration never fires.
        auto burstsIn = [&](float t0, float t1) {
            for (auto& b : bursts)
                if (b.time >= t0 && b.time < t1) Emit(b.count);
        };
        // The fraction carries over: 10 a second at dt 0.016 adds 0.16 a step, so the first
        // particle comes in the seventh step, at 1.12, and 0.12 remains.
        emitDebt_ += std::max(0.0f, rateOverTime) * dt;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Emit(n);
        float t0 = time_, t1 = time_ + dt;
        // A step may cross the end of the cycle, even several times. With duration 1, time 0.9 and
        // dt 0.3, a looping system runs [0.9, 1) and then [0, 0.2).
        while (t1 >= d && emitting_) {
            burstsIn(t0, d);
            if (!looping) {
                emitting_ = false;
                time_ = d;
                break;
            }
            t0 = 0;
            t1 -= d;
        }
        if (emitting_) {
            burstsIn(t0, t1);
            time_ = t1;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::SortLayer() const { return SortingLayers::IndexOf(sortingLayerName); }
float ParticleSystem::SortDepth() const { return transform().position().z; }
int ParticleSystem::CullLayer() const { return object().layer(); }

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    const Texture* tex = sprite && sprite->texture() ? sprite->texture().get() : round ? Disc().get() : Texture::White().get();
    Rect uv = sprite && sprite->texture() ? sprite->uvRect() : Rect(0, 0, 1, 1);
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    const bool local = simulationSpace == SimulationSpace::Local;
    const float objAngle = local ? glm::radians(transform().eulerAngles().z) : 0.0f;
    glm::mat4 m = local ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // endSize is a factor reached at t = 1: size 0.2 with endSize 3 is 0.4 at half life.
        float size = p.size * (1 + (endSize - 1) * t);
        Color c = Color::Lerp(Color::White(), endColor, t);
        c = {p.color.r * c.r, p.color.g * c.g, p.color.b * c.b, p.color.a * c.a};
        if (size <= 0 || c.a <= 0) continue;
        // Only the centre goes through the matrix, so the object's scale spreads local particles
        // apart without enlarging them.
        Vec3 centre = local ? Vec3(m * glm::vec4(p.position, 1)) : p.position;
        // Particle rotation is clockwise, hence the minus. The half size is folded into cs and sn,
        // making ax and ay the quad's half axes.
        float a = objAngle - p.rotation, cs = std::cos(a) * size * 0.5f, sn = std::sin(a) * size * 0.5f;
        Vec3 ax(cs, sn, 0), ay(-sn, cs, 0);
        // Same corner order as uvs; the two must change together.
        const Vec3 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        ctx.DrawWorldQuad(tex, corners, uvs, c, material.get());
    }
}

void ParticleSystem::OnLiveChanged(bool live) {
    if (live) {
        RenderSystem::Get().AddParticleSystem(this);
        RenderSystem::Get().AddDrawable(this);
        if (playOnAwake) Play(false);
    } else {
        RenderSystem::Get().RemoveParticleSystem(this);
        RenderSystem::Get().RemoveDrawable(this);
        // Clearing here means the next time the system goes live it starts empty, with its clock
        // at zero.
        Stop(false, StopBehavior::StopEmittingAndClear);
    }
}

void ParticleSystem::OnUnrealize() {
    RenderSystem::Get().RemoveParticleSystem(this);
    RenderSystem::Get().RemoveDrawable(this);
}

// Only settings are bound; flags, clock and particles are not. The key "sortingLayer" differs from
// its member's name.
void ParticleSystem::Bind(Fields& f) {
    Component::Bind(f);
    f("duration", duration)("looping", looping)("playOnAwake", playOnAwake)("startLifetime", startLifetime);
    f("startSpeed", startSpeed)("startSize", startSize)("startRotation", startRotation);
    f("angularVelocity", angularVelocity)("startColor", startColor)("randomColor", randomColor);
    f("startColor2", startColor2);
    f("gravityModifier", gravityModifier)("simulationSpace", simulationSpace)("maxParticles", maxParticles);
    f("useUnscaledTime", useUnscaledTime)("rateOverTime", rateOverTime)("bursts", bursts)("shape", shape);
    f("shapeRadius", shapeRadius)("shapeAngle", shapeAngle)("shapeBoxSize", shapeBoxSize)("endColor", endColor);
    f("endSize", endSize)("sprite", sprite)("round", round)("material", material);
    f("sortingLayer", sortingLayerName)("sortingOrder", sortingOrder);
}

}  // namespace eng
