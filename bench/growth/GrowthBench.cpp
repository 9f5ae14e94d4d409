// How the headless frame grows where crowds pile up, in the boss arena (the boss standing by
// without attacking, the Daru kept alive): minions closing in on the Daru, pick-ups lying where
// they dropped, orbit bullets circling the boss and banknotes landed on the floor, each at four
// counts. Prints the median frame for each count and the growth from the first count to four
// times it (target for minions, pick-ups and orbit bullets: 4x the objects at most 5x the cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Enemy/Enemy_Boss_丑化弹.h"
#include "_02_Scripts/Enemy/Enemy_Boss_钞票.h"
#include "_02_Scripts/Enemy/Enemy_近战.h"
#include "_02_Scripts/Enemy/Enemy_远程.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/RatioReporter.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 240;  // the crowd gathers, lands or settles into its orbit

template <class T> T& Make(const char* path, Vec2 at) {
    return Instantiate(*Resources::Load<T>(path), Vec3(at, 0), Quat(1, 0, 0, 0));
}

// A point of the arena's floor (30 x 22), drawn x first, then y.
Vec2 Anywhere() {
    const float x = Random::Range(-14.5f, 14.5f);
    const float y = Random::Range(-10.5f, 10.5f);
    return {x, y};
}

// The arena with the Daru at the origin and the boss 8 units above him, holding its attacks.
struct Arena {
    Enemy_Boss* boss = nullptr;
    PlayerController* pc = nullptr;
    Arena() {
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Random::Seed(1);
        World::Get().LoadSceneNow("BossArena_3");
        for (int i = 0; i < 10; ++i) World::Get().Frame(kFrame);
        Mgr_Game* game = Mgr_Game::Instance();
        boss = game->_Boss.get();
        pc = game->_PC.get();
        boss->_攻击冷却Timer = 1e9f;
        boss->transform().setPosition({0, 8, 0});
        pc->transform().setPosition({0, 0, 0});
    }
    ~Arena() { World::Get().Reset(); }
};

// Minions appear 7 to 14 units from the Daru, as the boss summons them (every other one melee),
// and never die: the melee ones crowd onto him, the ranged ones keep shooting.
void Minions(Arena&, int n, int frame) {
    if (frame > 0) return;
    for (int i = 0; i < n; ++i) {
        const float r = Random::Range(7.0f, 14.0f);
        const float phi = Random::Range(0.0f, 6.2831853f);
        const Vec2 at(r * std::cos(phi), r * std::sin(phi));
        if (i % 2) Make<Enemy_近战>("Enemy/Enemy_近战", at).F_Init(1e9f, 0, 1);
        else Make<Enemy_远程>("Enemy/Enemy_远程", at).F_Init(1e9f, 0, 1);
    }
}

// Pick-ups of every kind dropped all over the floor, away from the Daru so that they stay where
// they land, and four chests among them (shapes of static bodies that landed items could meet).
void PickUps(Arena&, int n, int frame) {
    if (frame > 0) return;
    for (const Vec2 at : {Vec2(-10, 7), Vec2(10, 7), Vec2(-10, -7), Vec2(10, -7)}) Make<C_宝箱>("Map/C_宝箱", at);
    static const char* const kinds[] = {"应援_小", "应援_中", "应援_大", "科技_小", "科技_中", "科技_大", "发射烤串",
                                        "猪咪炒饭", "巨大手雷", "王之护盾", "狂热粉丝", "驻唱麦克风", "王之传承"};
    for (int i = 0; i < n; ++i) {
        Vec2 at = Anywhere();
        while (glm::length(at) < 5) at = Anywhere();
        const std::string path = std::string("Map/道具/C_道具_") + kinds[i % 13];
        Make<C_道具>(path.c_str(), at).F_掉落();
    }
}

// Orbit bullets circling the boss for as long as the bench runs: made at the ring's start in
// equal batches over the warm-up (a quarter turn a second), so that they spread round it.
void OrbitBullets(Arena& a, int n, int frame) {
    const int from = n * frame / kWarmUpFrames, to = n * (frame + 1) / kWarmUpFrames;
    for (int i = from; i < to; ++i) {
        auto& b = Make<Enemy_Boss_丑化弹>("Enemy/Enemy_Boss_丑化弹", {0, 8});
        b.F_Init(&a.boss->transform(), &a.pc->transform());
        b.Set本次最小旋转时间(1e9f);
        b.最长旋转时间 = 1e9f;
    }
}

// Banknotes thrown a little way and landed all over the floor.
void Banknotes(Arena&, int n, int frame) {
    if (frame > 0) return;
    for (int i = 0; i < n; ++i) Make<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票", Anywhere()).F_发射({1, 0}, 0.7f, 1);
}

struct Crowd {
    const char* name;
    const char* label;
    std::vector<int> counts;
    std::function<void(Arena&, int, int)> make;  // called before each warm-up frame
    std::function<size_t()> alive;
    bool target;  // the 5x target applies
};

template <class T> size_t Count() { return Scenes::FindObjectsOfType<T>().size(); }

const std::vector<Crowd>& Crowds() {
    static const std::vector<Crowd> crowds = {
        {"minions", "minions", {80, 160, 240, 320}, Minions, [] { return Count<Enemy_小怪>(); }, true},
        {"pickups", "lying pick-ups", {1000, 2000, 3000, 4000}, PickUps, [] { return Count<C_道具>(); }, true},
        {"orbit", "orbit bullets", {200, 400, 600, 800}, OrbitBullets, [] { return Count<Enemy_Boss_丑化弹>(); }, true},
        {"banknotes", "landed banknotes", {1000, 2000, 3000, 4000}, Banknotes,
         [] { return Count<Enemy_Boss_钞票>(); }, false},
    };
    return crowds;
}

struct Figure {
    double medianMs = 0;
    size_t alive = 0, records = 0;
};
std::map<std::string, std::map<int, Figure>> results;

void BM_Crowd(benchmark::State& state, size_t which) {
    const Crowd& crowd = Crowds()[which];
    const int n = static_cast<int>(state.range(0));
    Arena arena;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        crowd.make(arena, n, i);
        World::Get().Frame(kFrame);
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        World::Get().Frame(kFrame);
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    Figure& f = results[crowd.name][n];
    f.medianMs = frames[frames.size() / 2];
    f.alive = crowd.alive();
    f.records = PhysicsSystem::Get().contactRecordCount();
    state.counters["median_ms"] = f.medianMs;
    state.counters["alive"] = static_cast<double>(f.alive);
    state.counters["contacts"] = static_cast<double>(f.records);
    state.counters["timescale"] = Time::timeScale();
}

[[maybe_unused]] const bool registered = [] {
    for (size_t i = 0; i < Crowds().size(); ++i) {
        auto* b = benchmark::RegisterBenchmark(("BM_" + std::string(Crowds()[i].name)).c_str(),
                                               [i](benchmark::State& s) { BM_Crowd(s, i); });
        for (int n : Crowds()[i].counts) b->Arg(n);
        b->Iterations(240)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    bench_support::RunAll(argc, argv);
    for (const Crowd& c : Crowds()) {
        auto it = results.find(c.name);
        if (it == results.end()) continue;  // filtered out
        const auto& byCount = it->second;
        std::printf("%s:", c.label);
        for (const auto& [n, f] : byCount)
            std::printf(" %d -> %.3f ms (%zu alive, %zu contact records);", n, f.medianMs, f.alive, f.records);
        std::printf("\n");
        const int first = c.counts.front(), last = c.counts.back();
        if (!byCount.count(first) || !byCount.count(last) || byCount.at(first).medianMs <= 0) continue;
        const double ratio = byCount.at(last).medianMs / byCount.at(first).medianMs;
        if (c.target)
            std::printf("ratio %s, %d vs %d: %.2f (target at most 5.0) %s\n", c.label, last, first, ratio,
                        ratio <= 5.0 ? "ok" : "OVER TARGET");
        else
            std::printf("ratio %s, %d vs %d: %.2f\n", c.label, last, first, ratio);
    }
    return 0;
}
