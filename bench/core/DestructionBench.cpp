// One destruction flush of 1,000 and of 8,000 objects: plain objects (roots and children of
// one parent, each destroyed on its own), and trigger bodies half of which touch a partner.
// Linear destruction keeps the 8,000 flush within 10x the 1,000 one.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody2D.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

class Banknote : public Script {
public:
    int touches = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++touches; }
    void OnTriggerExit2D(Collider2D&) override { --touches; }
};
ENG_REGISTER(Banknote);

void Fresh() {
    App::SetHeadless(true);
    World::Get().Reset();
    World::Get().Init(DARU_ASSETS_DIR);
    Log::SetEnabled(false);
}

// Half roots, half children of one parent; each is destroyed on its own.
std::vector<SceneObject*> MakePlain(int n) {
    std::vector<SceneObject*> out;
    SceneObject& parent = CreateObject("Parent");
    for (int i = 0; i < n; ++i) {
        SceneObject& o = CreateObject("Plain");
        if (i % 2) o.transform().SetParent(&parent.transform(), false);
        out.push_back(&o);
    }
    return out;
}

// Trigger bodies in pairs that overlap (pairs lie apart), each with a script; one step makes
// the n / 2 touching pairs.
std::vector<SceneObject*> MakeTriggerPairs(int n) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < n; ++i) {
        SceneObject& o = CreateObject("Note");
        const float x = static_cast<float>(i / 2) * 3.0f + (i % 2 ? 0.5f : 0.0f);
        o.transform().setPosition({x, 0, 0});
        auto& rb = o.AddComponent<RigidBody2D>();
        rb.setGravityScale(0);
        auto& c = o.AddComponent<CircleCollider2D>();
        c.setRadius(0.4f);
        c.setIsTrigger(true);
        o.AddComponent<Banknote>();
        out.push_back(&o);
    }
    World::Get().Frame(Time::fixedDeltaTime());
    return out;
}

template <class Make> void Flush(benchmark::State& state, Make make) {
    Fresh();
    const int n = static_cast<int>(state.range(0));
    size_t pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SceneObject*> objs = make(n);
        pairs = PhysicsSystem::Get().contactRecordCount();
        state.ResumeTiming();
        for (SceneObject* o : objs) Destroy(*o);
        World::Get().FlushDestroyed();
        state.PauseTiming();
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        state.ResumeTiming();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    World::Get().Reset();
}

void BM_FlushPlain(benchmark::State& state) { Flush(state, MakePlain); }
BENCHMARK(BM_FlushPlain)->Arg(1000)->Arg(8000)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_FlushTriggerPairs(benchmark::State& state) { Flush(state, MakeTriggerPairs); }
BENCHMARK(BM_FlushTriggerPairs)->Arg(1000)->Arg(8000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

bool PrintDestructionRatios(const bench_support::RatioReporter& r) {
    bool a = r.Ratio("destruction flush, 8,000 vs 1,000 plain objects", "BM_FlushPlain/8000/iterations:30",
                     "BM_FlushPlain/1000/iterations:30", 10.0);
    bool b = r.Ratio("destruction flush, 8,000 vs 1,000 trigger bodies (half touching in pairs)",
                     "BM_FlushTriggerPairs/8000/iterations:10", "BM_FlushTriggerPairs/1000/iterations:10", 10.0);
    return a && b;
}
