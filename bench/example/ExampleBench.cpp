// The example's frame-rate display: a frame of many displays (a few sums each frame, the text once
// an interval) against a frame of as many scripts that only count, and of scripts that write the
// rate into their text every frame (what the display avoids).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "KRM/KRM_Example/_02_Scripts/UI/UI_帧率.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

class Counter : public Script {
public:
    int n = 0;
    void Update() override { ++n; }
};
ENG_REGISTER(Counter);

// Writes the frame's rate into its text every frame.
class EveryFrame : public Script {
public:
    Ref<Text> text;
    void Update() override {
        if (Time::deltaTime() > 0) text->text = "FPS:" + std::to_string(std::lround(Time::timeScale() / Time::deltaTime()));
    }
};
ENG_REGISTER(EveryFrame);

constexpr int kObjects = 2000;

void FreshWorld() {
    App::SetHeadless(true);
    World::Get().Reset();
    World::Get().Init(DARU_ASSETS_DIR);
    Log::SetEnabled(false);
    Time::setTimeScale(1);
}

void BM_FrameRateDisplays(benchmark::State& state) {
    FreshWorld();
    for (int i = 0; i < kObjects; ++i) {
        SceneObject& root = CreateObject("UI_帧率", "RectTransform");
        auto& display = root.AddComponent<KRM::Example::UI_帧率>();
        SceneObject& text = CreateObject("Text", "RectTransform");
        text.transform().SetParent(&root.transform());
        display._Text_帧率 = Ref<Text>(&text.AddComponent<Text>());
    }
    World::Get().Frame(1 / 60.0f);  // Start
    for (auto _ : state) World::Get().Frame(1 / 60.0f);
    World::Get().Reset();
}
BENCHMARK(BM_FrameRateDisplays);

void BM_CountingScripts(benchmark::State& state) {
    FreshWorld();
    for (int i = 0; i < kObjects; ++i) {
        SceneObject& root = CreateObject("Counter", "RectTransform");
        root.AddComponent<Counter>();
        CreateObject("Text", "RectTransform").transform().SetParent(&root.transform());
    }
    World::Get().Frame(1 / 60.0f);
    for (auto _ : state) World::Get().Frame(1 / 60.0f);
    World::Get().Reset();
}
BENCHMARK(BM_CountingScripts);

void BM_FormattingEveryFrame(benchmark::State& state) {
    FreshWorld();
    for (int i = 0; i < kObjects; ++i) {
        SceneObject& root = CreateObject("EveryFrame", "RectTransform");
        auto& s = root.AddComponent<EveryFrame>();
        SceneObject& text = CreateObject("Text", "RectTransform");
        text.transform().SetParent(&root.transform());
        s.text = Ref<Text>(&text.AddComponent<Text>());
    }
    World::Get().Frame(1 / 60.0f);
    for (auto _ : state) World::Get().Frame(1 / 60.0f);
    World::Get().Reset();
}
BENCHMARK(BM_FormattingEveryFrame);

}  // namespace

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    // The display's extra over a counting script is mostly its text, written on one frame in 20 at 60 fps.
    r.Ratio("frame-rate displays / counting scripts", "BM_FrameRateDisplays", "BM_CountingScripts", 2);
    auto every = r.times.find("BM_FormattingEveryFrame"), count = r.times.find("BM_CountingScripts");
    if (every != r.times.end() && count != r.times.end() && count->second > 0)
        std::printf("for comparison, formatting every frame / counting scripts: %.2f\n", every->second / count->second);
    return 0;
}
