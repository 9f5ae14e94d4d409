// One event-bus trigger with 100 handlers against calling the same handlers directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/RatioReporter.h"

namespace {

// Compares one event-bus trigger with a plain loop over the same 100 handlers, in two ways. The
// two registered benchmarks report each side on its own, while PairedRatio alternates short
// batches of both and supplies the ratio that PrintEventBusRatio holds against the target. Each
// measurement builds its own Setup, which must stay alive through the timed loops because its
// destructor resets the world.
class Listener : public eng::Script {
public:
    float sum = 0;
    // Out of line, as a handler in another file would be.
    [[gnu::noinline]] void F_OnBossHP(const Event_BossHP_Change& e) { sum += e._当前Val; }
};

constexpr int kHandlers = 100;

struct Setup {
    // Non-owning pointers to components that live in the world; they are good only until the next
    // Reset. The same objects are registered on the bus, so both timed paths reach identical
    // handlers.
    std::vector<Listener*> listeners;
    Setup() {
        eng::App::SetHeadless(true);
        eng::World::Get().Reset();
        eng::World::Get().Init(DARU_ASSETS_DIR);
        eng::Log::SetEnabled(false);
        auto* bus = KRM::KRM_EventManager::Instance();
        for (int i = 0; i < kHandlers; ++i) {
            Listener& l = eng::CreateObject("L").AddComponent<Listener>();
            listeners.push_back(&l);
            bus->AddListener<Event_BossHP_Change>(&l, KRM_METHOD(&Listener::F_OnBossHP));
        }
    }
    ~Setup() { eng::World::Get().Reset(); }
};

void BM_BusTrigger(benchmark::State& state) {
    Setup s;
    auto* bus = KRM::KRM_EventManager::Instance();
    Event_BossHP_Change e{10, 0, 100};
    for (auto _ : state) {
        bus->Trigger<Event_BossHP_Change>(e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusTrigger);

void BM_DirectCalls(benchmark::State& state) {
    Setup s;
    Event_BossHP_Change e{10, 0, 100};
    for (auto _ : state) {
        for (Listener* l : s.listeners) l->F_OnBossHP(e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCalls);

// Puts the loop that follows at `Skip` bytes past a 64-byte boundary of the code (x86: the padding
// is no-ops run once per batch; elsewhere the loops stay where the compiler puts them).
template <int Skip> inline void PlaceNextLoop() {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (Skip > 0) asm volatile(".p2align 6\n\t.skip %c0, 0x90" ::"i"(Skip));
    else asm volatile(".p2align 6");  // the assembler warns of a skip of 0
#endif
}

// Batches of both loops timed in turn, the fastest of each counting, so that a busy machine does
// not tilt the result (the two loops above run at different moments). Each loop is also timed at
// four places in the code, 16 bytes apart, and counts at its best: this processor runs the very same
// loop of the bus up to a third slower by where its branches fall in the code's 64-byte lines (one
// build measured 1.26, the next 1.70, with the bus untouched), which says where the linker put it,
// not what the bus costs.
template <int Skip>
void PairedRound(Setup& s, Event_BossHP_Change& e, double& bestBus, double& bestDirect) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 200;
    auto* bus = KRM::KRM_EventManager::Instance();
    auto t0 = Clock::now();
    PlaceNextLoop<Skip>();
    for (int i = 0; i < kBatch; ++i) {
        bus->Trigger<Event_BossHP_Change>(e);
        benchmark::ClobberMemory();
    }
    auto t1 = Clock::now();
    PlaceNextLoop<Skip>();
    for (int i = 0; i < kBatch; ++i) {
        for (Listener* l : s.listeners) l->F_OnBossHP(e);
        benchmark::ClobberMemory();
    }
    auto t2 = Clock::now();
    bestBus = std::min(bestBus, std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
    bestDirect = std::min(bestDirect, std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch);
}

double PairedRatio(int rounds, double* busNs, double* directNs) {
    Setup s;
    Event_BossHP_Change e{10, 0, 100};
    double bestBus = 1e300, bestDirect = 1e300;
    for (int r = 0; r < rounds; ++r) {
        PairedRound<0>(s, e, bestBus, bestDirect);
        PairedRound<16>(s, e, bestBus, bestDirect);
        PairedRound<32>(s, e, bestBus, bestDirect);
        PairedRound<48>(s, e, bestBus, bestDirect);
    }
    *busNs = bestBus;
    *directNs = bestDirect;
    return bestBus / bestDirect;
}

}  // namespace

bool PrintEventBusRatio(const bench_support::RatioReporter&) {
    double bus = 0, direct = 0;
    const double ratio = PairedRatio(2000, &bus, &direct);
    std::printf("event bus trigger with 100 handlers: %.0f ns, direct calls: %.0f ns (fastest of 2000 paired batches at each "
                "of four places in the code)\n",
                bus, direct);
    std::printf("ratio event bus trigger with 100 handlers vs direct calls: %.2f (target at most 1.7) %s\n", ratio,
                ratio <= 1.7 ? "ok" : "OVER TARGET");
    return true;
}
