// 200 skeletons updated in one frame (state update, pose, world transforms), against the
// same key interpolation and bone matrices written as a plain loop. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

constexpr int kSkeletons = 200;
constexpr float kFrame = 1.0f / 60.0f;

// The load runs once, on the first call, and the result is shared from then on. A failed load is
// kept too, as null: the message prints once and later calls do not retry.
std::shared_ptr<SkeletonData> Daru() {
    static std::shared_ptr<SkeletonData> data = [] {
        Resources::SetRoot(DARU_ASSETS_DIR);
        auto d = Resources::LoadAsset<SkeletonData>("Skeletons/Daru");
        if (!d) std::fprintf(stderr, "Skeletons/Daru did not load\n");
        return d;
    }();
    return data;
}

// Setup shared by both engine benchmarks. skeletons[i] and states[i] form a pair, and the pairs
// are built on the same SkeletonData.
struct Crowd {
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    explicit Crowd(const char* animation) {
        for (int i = 0; i < kSkeletons; ++i) {
            skeletons.push_back(std::make_unique<Skeleton>(Daru()));
            states.push_back(std::make_unique<AnimationState>(Daru()));
            // Start times are 0.013 s apart: skeleton 0 starts at 0 and skeleton 100 at 1.3 s, so
            // the crowd is spread along the animation instead of moving in step.
            states.back()->SetAnimation(0, animation, true)->setTrackTime(0.013f * i);
        }
    }
};

void BM_Engine200(benchmark::State& bs) {
    Crowd crowd("行走");
    for (auto _ : bs) {
        for (int i = 0; i < kSkeletons; ++i) {
            crowd.states[i]->Update(kFrame);
            crowd.states[i]->Apply(*crowd.skeletons[i]);
        }
        benchmark::DoNotOptimize(crowd.skeletons.back()->boneWorld(0));
    }
}
BENCHMARK(BM_Engine200);

// A busier frame: half walk, half idle, every skeleton switching animation (with a crossfade)
// twice a second, events dispatched, and the drawable pieces collected.
void BM_Engine200WithMixesAndPieces(benchmark::State& bs) {
    Crowd crowd("行走");
    const char* names[] = {"行走", "待机", "举啤酒走路", "唱歌待机"};
    std::vector<SkeletonPicture> pieces;
    int events = 0;
    for (auto& s : crowd.states) s->onEvent.Add([&](TrackEntry&, const SkeletonData::Event&) { ++events; });
    long frame = 0;
    for (auto _ : bs) {
        pieces.clear();
        for (int i = 0; i < kSkeletons; ++i) {
            // The offset i spreads the switches: 6 or 7 of the 200 skeletons switch in a frame,
            // and one skeleton switches again 30 frames later. Skeleton 5 switches at frame 25 to
            // names[(0 + 5) % 4] = names[1], then at frame 55 to names[2], so consecutive switches
            // pick different animations.
            if ((frame + i) % 30 == 0) crowd.states[i]->SetAnimation(0, names[(frame / 30 + i) % 4], true);
            crowd.states[i]->Update(kFrame);
            crowd.states[i]->Apply(*crowd.skeletons[i]);
            crowd.skeletons[i]->CollectPieces(glm::mat3(1.f), pieces);
        }
        ++frame;
        benchmark::DoNotOptimize(pieces.data());
    }
    // pieces is cleared at the start of an iteration, so this is the count for the last frame, not
    // a total.
    bs.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_Engine200WithMixesAndPieces);

// The baseline: the walk's keys read and interpolated directly, world matrices multiplied.
void BM_PlainLoop200(benchmark::State& bs) {
    auto data = Daru();
    const SkeletonData::Animation& walk = *data->FindAnimation("行走");
    struct Pose {
        float x, y, r, sx, sy;
    };
    std::vector<float> times(kSkeletons);
    for (int i = 0; i < kSkeletons; ++i) times[i] = 0.013f * i;
    std::vector<Pose> pose(data->bones.size());
    std::vector<glm::mat3> world(data->bones.size() * kSkeletons);
    // Finds the last key at or before t by a linear walk, then blends towards the next one; past
    // the last key its value holds. With smooth keys of 0 at 0 s and 8 at 0.4 s, t = 0.1 gives f =
    // 0.25, eased to 0.15625, so the result is 1.25 where a linear blend gives 2.
    auto lerp1 = [](const auto& keys, float t, auto get) {
        size_t i = 0;
        while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
        if (i + 1 >= keys.size()) return get(keys[i]);
        float f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
        if (keys[i].curve == SkeletonData::KeyCurve::Smooth) f = f * f * (3 - 2 * f);
        return get(keys[i]) + (get(keys[i + 1]) - get(keys[i])) * f;
    };
    for (auto _ : bs) {
        for (int s = 0; s < kSkeletons; ++s) {
            // The advanced time is stored back already wrapped to the animation's length, so it
            // stays small however many iterations run.
            float t = times[s] = std::fmod(times[s] + kFrame, walk.duration);
            for (size_t b = 0; b < data->bones.size(); ++b) {
                const auto& sb = data->bones[b];
                // The pose restarts from the setup values because the keys below are offsets
                // (translate, rotate) or factors (scale); without this they would pile up from
                // skeleton to skeleton.
                pose[b] = {sb.x, sb.y, sb.rotation, sb.scaleX, sb.scaleY};
            }
            for (const auto& tl : walk.bones) {
                Pose& p = pose[tl.boneIndex];
                if (!tl.translate.empty()) {
                    p.x += lerp1(tl.translate, t, [](auto& k) { return k.x; });
                    p.y += lerp1(tl.translate, t, [](auto& k) { return k.y; });
                }
                if (!tl.rotate.empty()) p.r += lerp1(tl.rotate, t, [](auto& k) { return k.angle; });
                if (!tl.scale.empty()) {
                    p.sx *= lerp1(tl.scale, t, [](auto& k) { return k.x; });
                    p.sy *= lerp1(tl.scale, t, [](auto& k) { return k.y; });
                }
            }
            glm::mat3* w = &world[s * data->bones.size()];
            for (size_t b = 0; b < data->bones.size(); ++b) {
                const Pose& p = pose[b];
                float r = glm::radians(p.r), c = std::cos(r), sn = std::sin(r);
                // glm takes the values column by column: x axis, y axis, then translation. With r
                // = 90 degrees and sx = 2 the first column is about (0, 2, 0).
                glm::mat3 local(c * p.sx, sn * p.sx, 0, -sn * p.sy, c * p.sy, 0, p.x, p.y, 1);
                int parent = data->bones[b].parentIndex;
                // This needs parents to come before their children in data->bones, since w[parent]
                // must already hold this frame's matrix.
                w[b] = parent >= 0 ? w[parent] * local : local;
            }
        }
        benchmark::DoNotOptimize(world.data());
    }
}
BENCHMARK(BM_PlainLoop200);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(bench_support::ConsoleOptions()) {}
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keyed by name, so a later run with the same name replaces the earlier time.
        for (const auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Log::SetEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // A benchmark filter on the command line can leave either figure out, so both are checked
    // before dividing.
    if (t.count("BM_Engine200") && t.count("BM_PlainLoop200") && t["BM_PlainLoop200"] > 0) {
        std::printf("200 skeletons, one frame: engine %.1f us, plain loop %.1f us, ratio %.2f\n",
                    t["BM_Engine200"] / 1000.0, t["BM_PlainLoop200"] / 1000.0,
                    t["BM_Engine200"] / t["BM_PlainLoop200"]);
        // Times are in nanoseconds: 1,000,000 ns is 1000 us, and 0.001 s * 60 * 100 = 6 % of a
        // frame.
        if (t.count("BM_Engine200WithMixesAndPieces"))
            std::printf("busy frame (mixes, events, pieces): %.1f us = %.1f %% of a 60 Hz frame\n",
                        t["BM_Engine200WithMixesAndPieces"] / 1000.0,
                        t["BM_Engine200WithMixesAndPieces"] / 1e9 * 60 * 100);
    }
    benchmark::Shutdown();
    return 0;
}
