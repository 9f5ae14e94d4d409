// One frame of 10,000 running float tweens against the same interpolation written as a
// plain loop; prints the ratio of the two (target: at most 2.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "support/RatioReporter.h"

namespace {

constexpr int kCount = 10000;
constexpr float kDt = 1.0f / 60;

// Long enough that no tween ends while the benchmark runs.
float DurationOf(int i) { return 1.0e5f + static_cast<float>(i % 97); }
float EndOf(int i) { return static_cast<float>(i % 13) - 6.0f; }

void BM_Tweens(benchmark::State& state) {
    eng::TweenManager::Get().Reset();
    std::vector<float> values(kCount, 0.0f);
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        eng::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, EndOf(i), DurationOf(i));  // default ease
    }
    auto& tweens = eng::TweenManager::Get();
    for (auto _ : state) {
        tweens.Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    eng::TweenManager::Get().Reset();
}
BENCHMARK(BM_Tweens);

// The same work by hand: read the start, advance, ease (out-quad), write through a pointer.
struct PlainTweens {
    struct Item {
        float* target;
        float from, to, duration, elapsed;
    };
    std::vector<float> values = std::vector<float>(kCount, 0.0f);
    std::vector<Item> items;
    PlainTweens() {
        items.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            items.push_back({v, *v, EndOf(i), DurationOf(i), 0.0f});
        }
    }
    void Frame() {
        for (auto& it : items) {
            it.elapsed += kDt;
            float t = it.elapsed / it.duration;
            if (t > 1) t = 1;
            const float e = t * (2 - t);
            *it.target = it.from + (it.to - it.from) * e;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
};

void BM_PlainLoop(benchmark::State& state) {
    PlainTweens plain;
    for (auto _ : state) plain.Frame();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainLoop);

// The ratio, from frames of both timed in turn: the fastest frame of each counts, so that a
// busy machine does not tilt the result.
double PairedRatio(int rounds, double* tweenNs, double* plainNs) {
    eng::TweenManager::Get().Reset();
    std::vector<float> values(kCount, 0.0f);
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        eng::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, EndOf(i), DurationOf(i));
    }
    PlainTweens plain;
    auto& tweens = eng::TweenManager::Get();
    using Clock = std::chrono::steady_clock;
    double bestT = 1e300, bestP = 1e300;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        tweens.Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        plain.Frame();
        auto t2 = Clock::now();
        bestT = std::min(bestT, std::chrono::duration<double, std::nano>(t1 - t0).count());
        bestP = std::min(bestP, std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    eng::TweenManager::Get().Reset();
    *tweenNs = bestT;
    *plainNs = bestP;
    return bestT / bestP;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double tw = 0, plain = 0;
    const double ratio = PairedRatio(3000, &tw, &plain);
    std::printf("one frame of %d tweens: %.0f ns, plain loop: %.0f ns (fastest of 3000 paired frames)\n", kCount, tw,
                plain);
    std::printf("ratio tween update / plain loop: %.2f (target at most 2.5) %s\n", ratio, ratio <= 2.5 ? "ok" : "OVER TARGET");
    benchmark::Shutdown();
    return 0;
}
