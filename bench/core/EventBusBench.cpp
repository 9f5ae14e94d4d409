// One event-bus trigger with 100 handlers against calling the same handlers directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/RatioReporter.h"

namespace {

class Listener : public eng::Script {
public:
    float sum = 0;
    // Out of line, as a handler in another file would be.
    [[gnu::noinline]] void F_OnBossHP(const Event_BossHP_Change& e) { sum += e._当前Val; }
};

constexpr int kHandlers = 100;

struct Setup {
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

}  // namespace

bool PrintEventBusRatio(const bench_support::RatioReporter& r) {
    return r.Ratio("event bus trigger with 100 handlers vs direct calls", "BM_BusTrigger", "BM_DirectCalls", 2.0);
}
