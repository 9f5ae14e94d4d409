// The sandbox at its busiest: the Daru spraying with the inheritance, three fans spraying with
// him, the pet ticking beside him, the microphone pulling 100 items in (topped up before every
// frame), every chest broken open. One whole frame (scripts, physics, skeletons and particles, tweens, and
// drawing at 540 x 960 headless) is timed; the median is printed as a share of a 16.7 ms
// frame (target at most 1/8), with each phase's share of it. `--sdl-renderer` draws with SDL's
// software renderer instead of the engine's rasteriser, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/C_狂热粉丝.h"
#include "_02_Scripts/Player/C_猪咪炒饭.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "engine/core/App.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/render/Renderer2D.h"
#include "support/DrawingSwitch.h"
#include "engine/render/Window.h"
#include "engine/ui/Joystick.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kItems = 100;
constexpr int kReport = 30;  // the frame whose moment is printed
constexpr double kFrameBudgetMs = 1000.0 / 60;

enum Phase { kPhysics, kSkeletons, kTweens, kDrawing, kPhases };
const char* kPhaseNames[] = {"physics", "skeletons and particles", "tweens", "drawing"};

// Two systems, one first and one last in every phase, time the engine's phases.
struct PhaseClock {
    double ms[kPhases] = {};
    Clock::time_point begin;
    void Start() { begin = Clock::now(); }
    void Stop(Phase p) { ms[p] += std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); }
    void Clear() { std::fill(std::begin(ms), std::end(ms), 0.0); }
};
PhaseClock gClock;

class PhaseStart : public EngineSystem {
public:
    const char* systemName() const override { return "bench phase start"; }
    int order(FramePhase) const override { return INT_MIN; }
    void PrePhysics() override { gClock.Start(); }
    void Animate(float, float) override { gClock.Start(); }
    void UpdateTweens(float, float) override { gClock.Start(); }
    void Render() override { gClock.Start(); }
};
class PhaseStop : public EngineSystem {
public:
    const char* systemName() const override { return "bench phase stop"; }
    int order(FramePhase) const override { return INT_MAX; }
    void PostPhysics() override { gClock.Stop(kPhysics); }
    void Animate(float, float) override { gClock.Stop(kSkeletons); }
    void UpdateTweens(float, float) override { gClock.Stop(kTweens); }
    void Render() override { gClock.Stop(kDrawing); }
};

struct Sandbox {
    PlayerController* pc = nullptr;
    C_道具* itemProto = nullptr;
    std::vector<Ref<C_道具>> pulling;  // the items put into the microphone's zone

    explicit Sandbox(int width, int height) {
        static PhaseStart start;
        static PhaseStop stop;
        static bool added = false;
        if (!added) {
            World::AddSystem(&start);
            World::AddSystem(&stop);
            added = true;
        }
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(width, height);
        Window::SetRenderEveryFrame(true);
        Scenes::LoadNow("Sandbox");
        Frame(2);
        pc = Mgr_Game::Instance()->_PC.get();
        Player_StateData& d = pc->_Data();
        d._狂热粉丝持续时间 = d._驻唱麦克风持续时间 = d._猪咪炒饭持续时间 = 1e6f;
        Place();
        pc->F_获得道具(Enum_道具::王之传承);
        for (int i = 0; i < 3; ++i) pc->F_获得道具(Enum_道具::狂热粉丝);
        pc->F_获得道具(Enum_道具::驻唱麦克风);
        pc->F_Key_Down_J();
        // The pet beside the spraying Daru (in play the pet is a main attack of its own).
        C_猪咪炒饭& pet = Instantiate(*pc->_C_猪咪炒饭_Prefab, &pc->transform());
        pet._伤害间隔 = d._猪咪炒饭伤害间隔;
        // Hold the attack stick to the right.
        C_攻击控制遥感* stick = Mgr_UI::Instance()->F_GetUIPanel<UI_InGame>()._C_攻击控制遥感.get();
        stick->_Joystick->setInput({1, 0});
        // Every chest broken open: their items lie about.
        for (C_宝箱* chest : Scenes::FindObjectsOfType<C_宝箱>()) {
            AttackInfo hit(1e6f);
            hit.atk_阵营 = 1;
            hit._是王之洗礼 = true;
            chest->BeAttack(hit);
            chest->BeAttack(hit);
        }
        itemProto = Resources::Load<C_道具>("Map/道具/C_道具_应援_小");
        Frame(30);
        Refill();
        Frame(10);
    }
    ~Sandbox() {
        World::Get().Reset();
        Window::SetRenderEveryFrame(false);
        Window::Close();
    }

    // What is going on at the moment, for the printout.
    void Report() const {
        int pulled = 0, lying = 0, spraying = 0;
        for (C_道具* item : Scenes::FindObjectsOfType<C_道具>()) (item->_已经销毁 ? pulled : lying)++;
        for (C_Player_Daru的洗礼* s : Scenes::FindObjectsOfType<C_Player_Daru的洗礼>()) spraying += s->_isSpraying;
        std::printf("moment: %d sprays on (the Daru's and %zu fans'), %d items being pulled, %d lying, %zu pets, %zu chests left\n",
                    spraying, Scenes::FindObjectsOfType<C_狂热粉丝>().size(), pulled, lying,
                    Scenes::FindObjectsOfType<C_猪咪炒饭>().size(), Scenes::FindObjectsOfType<C_宝箱>().size());
    }

    static void Frame(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(1.0f / 60);
    }
    // The Daru back at his place, away from the chests' items, full of energy.
    void Place() {
        pc->transform().setPosition({12, 10, 0});
        pc->_Rb2D->setVelocity({0, 0});
        pc->_Data()._mCurr气力 = pc->_Data()._Max气力();
        pc->_Data()._气力处罚中 = false;
    }
    // Tops the items being pulled up to 100, on a ring inside the microphone's zone.
    void Refill() {
        Place();
        std::erase_if(pulling, [](const Ref<C_道具>& r) { return !r; });
        const Vec3 p = pc->transform().position();
        for (int i = static_cast<int>(pulling.size()); i < kItems; ++i) {
            const float a = 6.2831853f * i / kItems, r = 2.6f + 0.3f * (i % 3);
            pulling.emplace_back(
                Instantiate(*itemProto, Vec3(p.x + r * std::cos(a), p.y + r * std::sin(a), 0), Quat(1, 0, 0, 0)));
        }
    }
};

struct Frames {
    std::vector<double> whole;
    std::vector<std::array<double, kPhases>> phases;
};
std::map<int, Frames> gFrames;  // by screen width

void BM_SandboxBusiestFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Sandbox sandbox(width, height);
    Frames& f = gFrames[width];
    f = {};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n++ == kReport && width == 540) sandbox.Report();
        sandbox.Refill();
        state.ResumeTiming();
        gClock.Clear();
        const auto t0 = Clock::now();
        World::Get().Frame(1.0f / 60);
        f.whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::array<double, kPhases> p;
        std::copy(std::begin(gClock.ms), std::end(gClock.ms), p.begin());
        f.phases.push_back(p);
    }
}
BENCHMARK(BM_SandboxBusiestFrame)->Args({540, 960})->Args({1080, 1920})->Iterations(1200)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::TakeDrawingSwitch(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gFrames.empty()) return 1;
    std::map<int, double> medians;
    for (const auto& [width, f] : gFrames) {
        if (f.whole.empty()) continue;
        const double frame = Median(f.whole);
        medians[width] = frame;
        const double share = frame / kFrameBudgetMs;
        std::printf("busiest sandbox frame at %dx%d: median %.3f ms = %.3f of a 16.7 ms frame (target at most 0.125) %s\n",
                    width, width * 16 / 9, frame, share, share <= 0.125 ? "ok" : "OVER TARGET");
        double phased = 0;
        for (int p = 0; p < kPhases; ++p) {
            std::vector<double> v;
            for (auto& ph : f.phases) v.push_back(ph[p]);
            const double m = Median(v);
            phased += m;
            std::printf("  %-24s median %.3f ms, %.0f%% of the frame\n", kPhaseNames[p], m, 100 * m / frame);
        }
        const double rest = std::max(0.0, frame - phased);
        std::printf("  %-24s about %.3f ms, %.0f%% of the frame\n", "scripts and the rest", rest, 100 * rest / frame);
        std::vector<double> work;
        for (size_t i = 0; i < f.whole.size(); ++i) work.push_back(f.whole[i] - f.phases[i][kDrawing]);
        const double w = Median(work);
        std::printf("  the same frame without the drawing: median %.3f ms = %.3f of a 16.7 ms frame\n", w,
                    w / kFrameBudgetMs);
    }
    if (medians.count(540) && medians.count(1080)) {
        const double big = medians[1080], ratio = big / medians[540];
        std::printf("busiest sandbox frame at 1080x1920: %.3f ms (target at most 0.9) %s; %.2f x the frame at 540x960 "
                    "for 4 x the pixels (target at most 4) %s\n",
                    big, big <= 0.9 ? "ok" : "OVER TARGET", ratio, ratio <= 4 ? "ok" : "OVER TARGET");
    }
    return 0;
}
