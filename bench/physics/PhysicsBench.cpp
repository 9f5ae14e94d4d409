// One physics step of the engine world (transforms pushed, Box2D step, transforms pulled,
// contacts gathered and delivered) against a plain Box2D world with the same 2,000 bodies
// and a contact listener that records begins and ends.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody2D.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

// Times the same bouncing-ball scene twice, once stepped by Box2D alone and once through the
// engine's physics phases, and compares the two. Layout and Walls give both sides identical
// starting data, and each side warms up before its timed steps so that contacts have already
// formed. EngineStep runs with or without a script on each ball, which separates the cost of
// delivering contacts to scripts. MinReporter keeps the fastest repetition of each benchmark, and
// main looks those times up by name once all runs are done.
constexpr int kBodies = 2000;
constexpr int kColumns = 50;
// Wider than a ball's diameter of 1.0, so neighbours start 0.15 apart and no pair overlaps at the
// first step.
constexpr float kSpacing = 1.15f;
constexpr float kRadius = 0.5f;
constexpr float kStep = 0.02f;
// At 0.02 s a step this is 2 s of simulated time, enough for the regular grid to break up before
// timing starts.
constexpr int kWarmUpSteps = 100;
constexpr int kMeasuredSteps = 300;
// Runs of each, interleaved; the ratios compare the fastest runs.
constexpr int kRepetitions = 5;
// 50 columns give 50 * 1.15 + 2 = 59.5 wide and 40 rows give 48 high. The last ball's centre is at
// (57.85, 46.35), so with its radius it still starts inside the walls.
const float kArenaW = kColumns * kSpacing + 2;
const float kArenaH = (kBodies / kColumns) * kSpacing + 2;

struct Spawn {
    b2Vec2 pos, vel;
};

// The same start for both worlds: a grid of circles with random velocities in a walled arena.
std::vector<Spawn> Layout() {
    // The fixed seed makes every call return the same list, so both worlds and all repetitions
    // start alike.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> v(-6, 6);
    std::vector<Spawn> out;
    for (int i = 0; i < kBodies; ++i) {
        float x = 1.5f + (i % kColumns) * kSpacing;
        float y = 1.5f + (i / kColumns) * kSpacing;
        out.push_back({{x, y}, {v(rng), v(rng)}});
    }
    return out;
}

struct Wall {
    b2Vec2 center, half;
};
// Inner faces lie at 0 and at the arena's width and height. The floor and ceiling reach 1 unit
// past each side, which closes the corners.
std::vector<Wall> Walls() {
    return {{{kArenaW / 2, -0.5f}, {kArenaW / 2 + 1, 0.5f}},
            {{kArenaW / 2, kArenaH + 0.5f}, {kArenaW / 2 + 1, 0.5f}},
            {{-0.5f, kArenaH / 2}, {0.5f, kArenaH / 2 + 1}},
            {{kArenaW + 0.5f, kArenaH / 2}, {0.5f, kArenaH / 2 + 1}}};
}

// ---- plain Box2D ----

struct Recorder : b2ContactListener {
    std::vector<std::pair<void*, void*>> begun, ended;
    void BeginContact(b2Contact* c) override {
        begun.emplace_back(c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody());
    }
    void EndContact(b2Contact* c) override { ended.emplace_back(c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()); }
};

void BM_PlainBox2DStep(benchmark::State& state) {
    b2World world({0, 0});
    Recorder rec;
    world.SetContactListener(&rec);
    for (const Wall& w : Walls()) {
        b2BodyDef d;
        d.position = w.center;
        b2Body* b = world.CreateBody(&d);
        // The corners in the order the engine's shape builder gives them.
        b2Vec2 corners[4] = {{-w.half.x, -w.half.y}, {w.half.x, -w.half.y}, {w.half.x, w.half.y}, {-w.half.x, w.half.y}};
        b2PolygonShape box;
        box.Set(corners, 4);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = 0;
        b->CreateFixture(&fd);
    }
    for (const Spawn& s : Layout()) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = s.pos;
        d.linearVelocity = s.vel;
        d.angularDamping = 0.05f;
        b2Body* b = world.CreateBody(&d);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        // Without friction and with full restitution the balls keep moving, so contacts go on
        // beginning and ending. Box2D takes the larger restitution of a pair, so the walls need
        // none of their own.
        fd.friction = 0;
        fd.restitution = 1;
        b->CreateFixture(&fd);
        // Mass 1, as the engine sets it.
        b2MassData md;
        b->GetMassData(&md);
        // Density 1 gives a mass of about 0.785, so k is about 1.273. Scaling the inertia by it
        // too, from about 0.098 to 0.125, keeps the value right for a disc of mass 1.
        float k = 1 / md.mass;
        md.mass = 1;
        md.I *= k;
        b->SetMassData(&md);
    }
    for (int i = 0; i < kWarmUpSteps; ++i) world.Step(kStep, 8, 3);
    for (auto _ : state) {
        // Clearing keeps the capacity, so after the warm-up the recording rarely has to allocate.
        // The first clear also drops the warm-up's records.
        rec.begun.clear();
        rec.ended.clear();
        world.Step(kStep, 8, 3);
        benchmark::DoNotOptimize(rec.begun.data());
    }
    state.counters["contacts"] = world.GetContactCount();
}
BENCHMARK(BM_PlainBox2DStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

// ---- the engine ----

class ContactCounter : public Script {
public:
    int enters = 0, stays = 0, exits = 0;
    void OnCollisionEnter2D(Collision2D&) override { ++enters; }
    void OnCollisionStay2D(Collision2D&) override { ++stays; }
    void OnCollisionExit2D(Collision2D&) override { ++exits; }
};

// Lets the ball's JSON name the script as a component type.
ENG_REGISTER(ContactCounter);

// Needs an initialised World, since the template is built in its template scene. Only the first
// error is printed, or "?" if the builder returned null without giving one.
SceneObject* Template(const Json& j) {
    std::vector<std::string> errors;
    SceneObject* t = ObjectBuilder::BuildTemplate(j, "bench", World::Get().templateScene(), errors);
    if (!t || !errors.empty()) std::fprintf(stderr, "bench template: %s\n", errors.empty() ? "?" : errors[0].c_str());
    return t;
}

void EngineStep(benchmark::State& state, bool scripts) {
    App::SetHeadless(true);
    // Every repetition rebuilds the world, so no bodies carry over from an earlier benchmark.
    World::Get().Reset();
    World::Get().Init(DARU_ASSETS_DIR);
    Log::SetEnabled(false);
    for (const Wall& w : Walls()) {
        SceneObject* t = Template({{"name", "Wall"},
                                   {"components", {{{"type", "BoxCollider2D"},
                                                    {"size", {w.half.x * 2, w.half.y * 2}},
                                                    {"friction", 0}}}}});
        Instantiate(*t, {w.center.x, w.center.y, 0}, Quat(1, 0, 0, 0));
    }
    // No mass or damping is given here, so the ball takes the engine's defaults; the values set by
    // hand in BM_PlainBox2DStep have to match them.
    Json ball = {{"name", "Ball"},
                 {"components", {{{"type", "RigidBody2D"}},
                                 {{"type", "CircleCollider2D"}, {"radius", kRadius}, {"friction", 0}, {"bounciness", 1}}}}};
    if (scripts) ball["components"].push_back({{"type", "ContactCounter"}});
    SceneObject* proto = Template(ball);
    for (const Spawn& s : Layout()) {
        SceneObject& o = Instantiate(*proto, {s.pos.x, s.pos.y, 0}, Quat(1, 0, 0, 0));
        o.GetComponent<RigidBody2D>()->setVelocity({s.vel.x, s.vel.y});
    }
    PhysicsSystem& ps = PhysicsSystem::Get();
    // Calls the physics phases directly instead of running a whole World frame, so nothing else is
    // timed. The order matters: transforms go in before the step, and results and contacts come
    // out after it.
    auto step = [&] {
        ps.PrePhysics();
        ps.StepPhysics(kStep);
        ps.PostPhysics();
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    for (auto _ : state) step();
    // Read after the timed loop. Comparing it with the plain world's counter shows whether both
    // sides carried a similar load.
    state.counters["contacts"] = static_cast<double>(ps.world().GetContactCount());
    state.counters["records"] = static_cast<double>(ps.contactRecordCount());
    World::Get().Reset();
}

void BM_EngineStep(benchmark::State& state) { EngineStep(state, false); }
BENCHMARK(BM_EngineStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

void BM_EngineStepWithScripts(benchmark::State& state) { EngineStep(state, true); }
BENCHMARK(BM_EngineStepWithScripts)
    ->Iterations(kMeasuredSteps)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's fastest repetition as "<name>_min": on a busy machine the fastest
// run is the one least disturbed by others.
class MinReporter : public bench_support::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) {
            // Aggregates such as the mean or median are not single runs and must not compete for
            // the minimum.
            if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
            std::string name = r.benchmark_name() + "_min";
            double t = r.GetAdjustedCPUTime();
            auto it = times.find(name);
            // Repetitions of 900, 870 and 910 store 900, then 870, and leave 870 in place.
            if (it == times.end() || t < it->second) times[name] = t;
        }
        RatioReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // Mixes the repetitions of the three benchmarks, so a slow spell on the machine does not fall
    // on one of them alone. The array is static and writable because Initialize takes non-const
    // char pointers.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    MinReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    // Must spell out kMeasuredSteps and kRepetitions as the library puts them in benchmark names,
    // plus MinReporter's ending. If either constant changes, this text has to change too, or the
    // names no longer match the stored times.
    const std::string suffix = "/iterations:300/repeats:5_min";
    r.Ratio("physics step, 2000 bodies (engine vs plain Box2D)", "BM_EngineStep" + suffix,
            "BM_PlainBox2DStep" + suffix, 1.3);
    r.Ratio("physics step, 2000 bodies with a script each receiving its contacts (engine vs plain Box2D)",
            "BM_EngineStepWithScripts" + suffix, "BM_PlainBox2DStep" + suffix, 1.3);
    return 0;
}
