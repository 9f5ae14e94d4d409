// The busiest boss fight, one whole frame at a time (the headless frame: everything but
// drawing): the boss in its orbit volley with a money throw every second, 20 minions, N landed
// banknotes (200, 1,000, 5,000) and the Daru spraying at the boss. Prints the median frame as
// a share of 16.7 ms with each phase's share (target at most 1/8), and how the frame grows with
// the banknotes. The fight with 200 banknotes is also measured with the frame drawn on an
// offscreen surface of 540 x 960 (target at most 0.45 ms) and of the phone's 1080 x 1920
// (`--sdl-renderer`: by SDL's software renderer instead of the engine's rasteriser, for comparison).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Enemy/Enemy_近战.h"
#include "_02_Scripts/Enemy/Enemy_远程.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "engine/core/App.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "engine/ui/Joystick.h"
#include "support/DrawingSwitch.h"
#include "support/RatioReporter.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr float kFrame = 1.0f / 60;

// The frame's parts, told apart by two systems that run first and last in each phase.
enum Part { kInput, kFixedScripts, kPhysics, kUpdate, kAnimation, kTweensLate, kRender, kParts };
const char* const kPartNames[kParts] = {"input",     "fixed-step scripts", "physics and contacts",
                                        "update, routines, calls", "animation", "tweens and late update",
                                        "render (headless)"};

struct Stopwatch {
    Clock::time_point mark;
    double parts[kParts] = {};
    Part open = kInput;
    void Start(Part p) {
        mark = Clock::now();
        open = p;
    }
    // Ends the open part (counted as `as`) and opens `next`.
    void Switch(Part next) { SwitchCounting(open, next); }
    void SwitchCounting(Part as, Part next) {
        const Clock::time_point now = Clock::now();
        parts[as] += std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
        open = next;
    }
};
Stopwatch watch;

class FirstProbe : public EngineSystem {
public:
    const char* systemName() const override { return "BenchFirst"; }
    int order(FramePhase) const override { return INT_MIN; }  // first in every phase
    void PlatformEvents() override { watch.Start(kInput); }
    // What ran since the input or the last step was this step's FixedUpdate (and waits).
    void PrePhysics() override { watch.SwitchCounting(watch.open == kUpdate ? kFixedScripts : watch.open, kPhysics); }
    void Animate(float, float) override { watch.Switch(kAnimation); }
    void UpdateTweens(float, float) override { watch.Switch(kTweensLate); }
    void Render() override { watch.Switch(kRender); }
};
class LastProbe : public EngineSystem {
public:
    const char* systemName() const override { return "BenchLast"; }
    int order(FramePhase) const override { return INT_MAX; }  // last in every phase
    // Until the next step, or else until the animation: the update, routines and calls.
    void UpdateInput() override { watch.Switch(kUpdate); }
    void PostPhysics() override { watch.Switch(kUpdate); }
    void Render() override { watch.Switch(kRender); }
};

struct Figures {
    double medianMs = 0, p90Ms = 0;
    double parts[kParts] = {};  // shares of the frame, summed over the measured frames
    int notes = 0, minions = 0, bullets = 0;
};
std::map<int, Figures> results;
std::map<int, Figures> drawnResults;  // the frame drawn, by screen width

template <class T> T& Make(const char* path, Vec2 at) {
    return Instantiate(*Resources::Load<T>(path), Vec3(at, 0), Quat(1, 0, 0, 0));
}

class Fight {
public:
    Fight(int landedNotes, int screenWidth) : notes_(landedNotes), drawn_(screenWidth > 0) {
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        if (drawn_) {
            Window::OpenHeadless(screenWidth, screenWidth * 16 / 9);
            Window::SetRenderEveryFrame(true);
        }
        Random::Seed(1);
        World::Get().LoadSceneNow("BossArena_3");
        for (int i = 0; i < 10; ++i) World::Get().Frame(kFrame);
        game_ = Mgr_Game::Instance();
        boss_ = game_->_Boss.get();
        pc_ = game_->_PC.get();
        boss_->_攻击冷却Timer = 1e9f;  // the bench starts the attacks
        boss_->transform().setPosition({0, 6, 0});
        pc_->transform().setPosition({0, -2, 0});
        pc_->_Data()._Enum_Player主要攻击(Enum_Player主要攻击::王的洗礼);
        stick_ = Mgr_UI::Instance()->F_GetUIPanel<UI_InGame>()._C_攻击控制遥感->_Joystick.get();
        for (int i = 0; i < 20; ++i) {
            const Vec2 at(-12.0f + 1.2f * i, i % 2 ? 7.0f : -8.0f);
            if (i % 2) Make<Enemy_近战>("Enemy/Enemy_近战", at).F_Init(1e9f, 0, 30);
            else Make<Enemy_远程>("Enemy/Enemy_远程", at).F_Init(1e9f, 0, 5);
        }
        for (int i = 0; i < notes_; ++i) Drop();
        for (int i = 0; i < 180; ++i) Step();  // everything landed, started and in motion
    }
    ~Fight() {
        World::Get().Reset();
        if (drawn_) {
            Window::SetRenderEveryFrame(false);
            Window::Close();
        }
    }

    // A banknote somewhere in the arena, landed a few hundredths of a second later.
    void Drop() {
        const float x = Random::Range(-14.5f, 14.5f);  // x first, then y: one draw per statement
        const float y = Random::Range(-10.5f, 10.5f);
        Make<Enemy_Boss_钞票>("Enemy/Enemy_Boss_钞票", {x, y}).F_发射({1, 0}, 0.7f, 1);
    }

    // One frame of the fight, with the bench's own upkeep outside the frame.
    double Step() {
        if (!boss_->_是否释放技能中) {
            boss_->_是否释放技能中 = true;
            boss_->StartRoutine(boss_->Cor_丑化弹());
        }
        const bool throwNow = ++frames_ % 60 == 0;
        if (throwNow) boss_->StartRoutine(boss_->Cor_撒币_生成障碍物());
        Player_StateData& d = pc_->_Data();
        d._Curr气力(d._Max气力());  // the spray never runs dry
        const Vec3 to = boss_->transform().position() - pc_->transform().position();
        stick_->setInput(glm::normalize(Vec2(to.x, to.y)));
        // Once a second (just before the next throw): the new banknotes have landed on the pile;
        // the oldest go, and notes the spray removed are thrown back, so the pile keeps its size.
        if (throwNow) {
            for (Enemy_Boss_钞票* n : Scenes::FindObjectsOfType<Enemy_Boss_钞票>())
                if (n->F_已落地() && known_.insert(n->object().instanceId()).second) landed_.emplace_back(n);
            std::erase_if(landed_, [](const Ref<Enemy_Boss_钞票>& r) { return !r; });
            while (static_cast<int>(landed_.size()) > notes_) {
                Destroy(landed_.front()->object());
                landed_.erase(landed_.begin());
            }
            for (int i = static_cast<int>(landed_.size()); i < notes_; ++i) Drop();
        }
        const Clock::time_point t0 = Clock::now();
        World::Get().Frame(kFrame);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    int notes_;
    bool drawn_;
    int frames_ = 0;
    Mgr_Game* game_ = nullptr;
    Enemy_Boss* boss_ = nullptr;
    PlayerController* pc_ = nullptr;
    Joystick* stick_ = nullptr;
    std::vector<Ref<Enemy_Boss_钞票>> landed_;  // oldest first
    std::unordered_set<uint64_t> known_;
};

FirstProbe first;
LastProbe last;

// screenWidth 0: not drawn.
void MeasureFight(benchmark::State& state, int screenWidth) {
    const int notes = static_cast<int>(state.range(0));
    const bool drawn = screenWidth > 0;
    World::AddSystem(&first);
    World::AddSystem(&last);
    {
        Fight fight(notes, screenWidth);
        std::vector<double> frames;
        for (double& p : watch.parts) p = 0;
        for (auto _ : state) frames.push_back(fight.Step());
        std::sort(frames.begin(), frames.end());
        Figures& f = drawn ? drawnResults[screenWidth] : results[notes];
        f.medianMs = frames[frames.size() / 2];
        f.p90Ms = frames[frames.size() * 9 / 10];
        double sum = 0;
        for (double p : watch.parts) sum += p;
        for (int i = 0; i < kParts; ++i) f.parts[i] = sum > 0 ? watch.parts[i] / sum : 0;
        f.notes = static_cast<int>(Scenes::FindObjectsOfType<Enemy_Boss_钞票>().size());
        f.minions = static_cast<int>(Scenes::FindObjectsOfType<Enemy_小怪>().size());
        f.bullets = static_cast<int>(Scenes::FindObjectsOfType<Enemy_Boss_丑化弹>().size());
        state.counters["median_ms"] = f.medianMs;
        state.counters["banknotes"] = f.notes;
    }
    World::RemoveSystem(&first);
    World::RemoveSystem(&last);
}
void BM_BusiestFight(benchmark::State& state) { MeasureFight(state, 0); }
BENCHMARK(BM_BusiestFight)->Arg(200)->Arg(1000)->Arg(5000)->Iterations(600)->Unit(benchmark::kMillisecond);

// Arguments: banknotes, screen width (the height is 16/9 of it).
void BM_BusiestFightDrawn(benchmark::State& state) { MeasureFight(state, static_cast<int>(state.range(1))); }
BENCHMARK(BM_BusiestFightDrawn)->Args({200, 540})->Args({200, 1080})->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::TakeDrawingSwitch(argc, argv);
    bench_support::RunAll(argc, argv);
    for (const auto& [n, f] : results) {
        const double share = f.medianMs / kFrameBudgetMs;
        // The target is the busiest fight's; the bigger piles show how the frame grows.
        const std::string verdict = n != 200 ? "" : share <= 0.125 ? " (target at most 12.5%) ok" : " (target at most 12.5%) OVER TARGET";
        std::printf("busiest fight, %d landed banknotes (%d on the ground, %d minions, %d orbit bullets): median frame "
                    "%.3f ms = %.1f%% of 16.7 ms%s; 90th percentile %.3f ms\n",
                    n, f.notes, f.minions, f.bullets, f.medianMs, 100 * share, verdict.c_str(), f.p90Ms);
        std::printf("  phases:");
        for (int i = 0; i < kParts; ++i) std::printf(" %s %.1f%%%s", kPartNames[i], 100 * f.parts[i], i + 1 < kParts ? "," : "\n");
    }
    for (const auto& [w, f] : drawnResults) {
        const double share = f.medianMs / kFrameBudgetMs;
        std::printf("busiest fight drawn at %dx%d, 200 landed banknotes: median frame %.3f ms = %.1f%% of 16.7 ms", w,
                    w * 16 / 9, f.medianMs, 100 * share);
        if (w == 540) std::printf(" (target at most 0.45 ms) %s", f.medianMs <= 0.45 ? "ok" : "OVER TARGET");
        std::printf("; 90th percentile %.3f ms; drawing %.1f%% of the frame\n", f.p90Ms, 100 * f.parts[kRender]);
    }
    if (drawnResults.count(540) && drawnResults.count(1080))
        std::printf("busiest fight drawn at 1080x1920: %.2f x the frame at 540x960 for 4 x the pixels\n",
                    drawnResults[1080].medianMs / drawnResults[540].medianMs);
    if (results.count(200))
        for (const int n : {1000, 5000})
            if (results.count(n))
                std::printf("growth with banknotes: %d -> %.2f x the frame with 200\n", n,
                            results[n].medianMs / results[200].medianMs);
    return 0;
}
