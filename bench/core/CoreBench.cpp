// Frame dispatch, instantiation and event-bus costs against plain code doing the same work.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

// Sets two engine paths beside hand-written counterparts that run the same Busy script, so the
// quotient of two timings shows what the engine adds. The world is shared by the whole process, so
// the benchmarks that use it start from FreshWorld and reset it when done. main has to run the
// benchmarks first, because the ratios are then looked up by benchmark name.
class Busy : public Script {
public:
    int n = 0;
    float speed = 1;
    void Update() override { n += 1; }
    void LateUpdate() override { n += 2; }
    // Binding the field under "speed" lets the template's JSON set it; its root asks for 2, the
    // value BM_BuildInCode assigns directly.
    void Bind(Fields& f) override {
        Script::Bind(f);
        f("speed", speed);
    }
};
ENG_REGISTER(Busy);

void FreshWorld() {
    App::SetHeadless(true);
    World::Get().Reset();
    World::Get().Init(DARU_ASSETS_DIR);
    Log::SetEnabled(false);
    Time::setTimeScale(0);  // no fixed steps: the frame's script work is Update and LateUpdate
}

// Shared by both dispatch benchmarks so their times compare directly: one iteration makes 10,000
// Update and 10,000 LateUpdate calls.
constexpr int kScripts = 10000;

void BM_FrameDispatch(benchmark::State& state) {
    FreshWorld();
    for (int i = 0; i < kScripts; ++i) CreateObject("S").AddComponent<Busy>();
    // Run before the timed loop so first-frame work stays out of the measurement.
    World::Get().Frame(1 / 60.0f);  // Start
    for (auto _ : state) World::Get().Frame(1 / 60.0f);
    World::Get().Reset();
}
BENCHMARK(BM_FrameDispatch);

void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Script>> objs;
    for (int i = 0; i < kScripts; ++i) objs.push_back(std::make_unique<Busy>());
    std::vector<Script*> raw;
    for (auto& o : objs) raw.push_back(o.get());
    for (auto _ : state) {
        for (Script* s : raw) s->Update();
        for (Script* s : raw) s->LateUpdate();
        // Makes the writes to n count as observable, so the optimiser cannot drop the loops.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualCalls);

// A root with nine children, each with a script.
const char* kTenObjects = R"({"name": "Root", "components": [{"type": "Busy", "speed": 2}], "children": [
  {"name": "C1", "components": [{"type": "Busy"}]}, {"name": "C2", "components": [{"type": "Busy"}]},
  {"name": "C3", "components": [{"type": "Busy"}]}, {"name": "C4", "components": [{"type": "Busy"}]},
  {"name": "C5", "components": [{"type": "Busy"}]}, {"name": "C6", "components": [{"type": "Busy"}]},
  {"name": "C7", "components": [{"type": "Busy"}]}, {"name": "C8", "components": [{"type": "Busy"}]},
  {"name": "C9", "components": [{"type": "Busy"}]}]})";

void BM_InstantiateTemplate(benchmark::State& state) {
    FreshWorld();
    std::vector<std::string> errors;
    // Parsing and building the prototype happen once, outside the loop, so an iteration pays only
    // for copying it and tearing the copy down.
    SceneObject* proto = ObjectBuilder::BuildTemplate(Json::parse(kTenObjects), "bench", World::Get().templateScene(), errors);
    for (auto _ : state) {
        SceneObject& o = Instantiate(*proto);
        Destroy(o);
        // Flushing inside the loop keeps objects from piling up between iterations. BM_BuildInCode
        // does the same, so the ratio covers creation plus destruction.
        World::Get().FlushDestroyed();
    }
    World::Get().Reset();
}
BENCHMARK(BM_InstantiateTemplate);

void BM_BuildInCode(benchmark::State& state) {
    FreshWorld();
    for (auto _ : state) {
        SceneObject& root = CreateObject("Root");
        root.AddComponent<Busy>().speed = 2;
        static const char* names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
        for (auto* n : names) {
            SceneObject& c = CreateObject(n);
            c.transform().SetParent(&root.transform(), false);
            c.AddComponent<Busy>();
        }
        Destroy(root);
        World::Get().FlushDestroyed();
    }
    World::Get().Reset();
}
BENCHMARK(BM_BuildInCode);

}  // namespace

// Defined by the other benchmarks in this folder.
bool PrintEventBusRatio(const bench_support::RatioReporter& r);
// Reads the times stored by the flush benchmarks, so it must come after RunAll, whereas
// PrintEventBusRatio takes its own measurements when called.
bool PrintDestructionRatios(const bench_support::RatioReporter& r);

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    r.Ratio("update dispatch (frame vs plain virtual calls)", "BM_FrameDispatch", "BM_PlainVirtualCalls", 1.5);
    r.Ratio("instantiate 10-object template vs code", "BM_InstantiateTemplate", "BM_BuildInCode", 3.0);
    PrintEventBusRatio(r);
    PrintDestructionRatios(r);
    return 0;
}
