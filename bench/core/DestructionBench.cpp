// One destruction flush of 1,000 and of 8,000 objects: plain objects (roots and children of
// one parent, each destroyed on its own), trigger bodies half of which touch a partner, and
// scripts that each run a routine and wait for a named call. Linear destruction keeps the 8,000
// flush within 10x the 1,000 one. The benchmarks' own times are of both flushes with making
// the objects; the printed figures are the flushes alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/App.h"
#include "engine/core/Fields.h"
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

// Blinks in a routine and vanishes by a named call later.
class Minion : public Script {
public:
    int blinks = 0;
    void Bind(Fields& f) override {
        Script::Bind(f);
        f.method("F_Vanish", &Minion::F_Vanish);
    }
    void Awake() override {
        StartRoutine(Cor_Blink());
        Invoke("F_Vanish", 60);
    }
    void F_Vanish() { Destroy(object()); }
    Routine Cor_Blink() {
        for (;;) {
            ++blinks;
            co_await WaitSeconds(0.5f);
        }
    }
};
ENG_REGISTER(Minion);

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

std::vector<SceneObject*> MakeMinions(int n) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < n; ++i) {
        SceneObject& o = CreateObject("Minion");
        o.AddComponent<Minion>();
        out.push_back(&o);
    }
    return out;
}

// Streams through more memory than the caches hold, so that every flush starts cold, whatever
// its size (as a level change after play does), and sizes compare by their work alone.
void EvictCaches() {
    static std::vector<char> junk(64u << 20, 1);
    volatile char sink = 0;
    for (size_t i = 0; i < junk.size(); i += 64) {
        junk[i] = static_cast<char>(junk[i] + 1);
        sink = static_cast<char>(sink + junk[i]);
    }
    (void)sink;
}

// The fastest flush of each kind and size, in milliseconds: a busy machine slows some flushes
// down, never speeds one up.
std::map<std::string, double>& Fastest() {
    static std::map<std::string, double> m;
    return m;
}

// One timed flush of n objects made by `make`, from cold caches; the world is fresh again after.
template <class Make> double TimedFlush(int n, Make make, size_t& pairs) {
    std::vector<SceneObject*> objs = make(n);
    pairs = PhysicsSystem::Get().contactRecordCount();
    EvictCaches();
    const auto t0 = std::chrono::steady_clock::now();
    for (SceneObject* o : objs) Destroy(*o);
    World::Get().FlushDestroyed();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    World::Get().Reset();
    World::Get().Init(DARU_ASSETS_DIR);
    return ms;
}

// Each iteration flushes 1,000 and then 8,000 objects, so that both sizes meet the same machine
// (another load on it, where the process's memory happens to lie) and their ratio compares work.
template <class Make> void Flush(benchmark::State& state, const char* kind, Make make) {
    Fresh();
    size_t pairs = 0;
    double& small = Fastest().try_emplace(std::string(kind) + "/1000", 1e300).first->second;
    double& large = Fastest().try_emplace(std::string(kind) + "/8000", 1e300).first->second;
    for (auto _ : state) {
        small = std::min(small, TimedFlush(1000, make, pairs));
        large = std::min(large, TimedFlush(8000, make, pairs));
    }
    state.counters["pairs at 8,000"] = static_cast<double>(pairs);
    World::Get().Reset();
}

void BM_FlushPlain(benchmark::State& state) { Flush(state, "plain", MakePlain); }
BENCHMARK(BM_FlushPlain)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_FlushTriggerPairs(benchmark::State& state) { Flush(state, "trigger", MakeTriggerPairs); }
BENCHMARK(BM_FlushTriggerPairs)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_FlushScheduled(benchmark::State& state) { Flush(state, "scheduled", MakeMinions); }
BENCHMARK(BM_FlushScheduled)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

bool PrintDestructionRatios(const bench_support::RatioReporter&) {
    const std::pair<const char*, const char*> kinds[] = {
        {"plain", "plain objects"},
        {"trigger", "trigger bodies (half touching in pairs)"},
        {"scheduled", "scripts with a routine and a named call each"},
    };
    bool all = true;
    for (auto [kind, label] : kinds) {
        auto& f = Fastest();
        auto a = f.find(std::string(kind) + "/1000"), b = f.find(std::string(kind) + "/8000");
        if (a == f.end() || b == f.end()) continue;  // filtered out
        const double ratio = b->second / a->second;
        std::printf("destruction flush of %s: 1,000 in %.2f ms, 8,000 in %.2f ms (fastest flushes)\n", label,
                    a->second, b->second);
        std::printf("ratio destruction flush, 8,000 vs 1,000 %s: %.2f (target at most 10.0) %s\n", label, ratio,
                    ratio <= 10.0 ? "ok" : "OVER TARGET");
        all = all && ratio <= 10.0;
    }
    return all;
}
