// The whole game's simulation speed: the headless playthrough (tests/e2e/playthrough: boot, menu,
// three levels, the boss, an ending, restart, pause, home, quit; about 96 s of play) run by the
// real program's frame driver, once without drawing and drawn every frame at 540 x 960 and at the
// phone's 1080 x 1920 (the script's pointer positions doubled, the picture sized by a first
// `screen` line).
// Each run is a child process of its own (a fresh world, as in the program), timed on the wall
// clock; the figure is simulated seconds per wall second, for the whole run and for its frames
// after the program's start-up (the managers' data: sounds synthesised, tuning read; timed by a
// run of its first two frames and taken off). Synthesised clips and pictures drawn from shapes
// are kept in cache folders of the benchmark's own, filled by a first start-up that is timed too
// (a first start on a machine) and by the first playthrough (the levels' own); the playthroughs
// then start as the program usually does, with what they use kept. Targets: the
// whole run at least 200 without drawing, and after the start-up at least 100 without drawing,
// at least 10 drawn at 540 x 960 and at least 20 at 1080 x 1920.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioCache.h"
#include "engine/render/ShapeImage.h"
#include "engine/core/Runner.h"
#include "engine/render/Window.h"

namespace fs = std::filesystem;

namespace {

struct Setup {
    std::string assets, script, bigScript, trace, cache;
} gSetup;

// A script line with its pointer positions doubled (mouse move X Y, touch down|move|tap ID X Y,
// touch up ID X Y): the same play on a screen twice as wide and high.
std::string Doubled(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    size_t first = 0;  // the first coordinate's word
    if (w.size() == 5 && w[1] == "mouse" && w[2] == "move") first = 3;
    else if (w.size() == 6 && w[1] == "touch") first = 4;
    if (!first) return line;
    for (size_t i = first; i < first + 2; ++i) {
        std::ostringstream v;
        v << std::stod(w[i]) * 2;
        w[i] = v.str();
    }
    std::string out;
    for (const std::string& t : w) out += (out.empty() ? "" : " ") + t;
    return out;
}

// A script line stamped `+S` (seconds after the line before) given its own time instead, so that
// lines can be left out around it; `last` is the time of the line before, and becomes this one's.
std::string Absolute(const std::string& line, double& last) {
    if (line.empty() || line[0] == '#' || line[0] == 'f' || line.rfind("+f", 0) == 0) return line;
    const size_t space = line.find(' ');
    if (space == std::string::npos) return line;
    const std::string when = line.substr(0, space);
    last = when[0] == '+' ? last + std::stod(when.substr(1)) : std::stod(when);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.9f", last);
    return stamp + line.substr(space);
}

// The committed playthrough without its screenshots and dumps, and a copy of the assets with the
// cheat panel switched on (the script uses it), in a fresh temporary folder.
bool Prepare() {
    const fs::path dir = fs::temp_directory_path() / ("daru-bench-game-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    fs::copy(fs::path(DARU_ASSETS_DIR), dir / "assets", fs::copy_options::recursive, ec);
    if (ec) return false;
    const fs::path boot = dir / "assets" / "Scenes" / "Boot.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(boot), nullptr, false);
    if (scene.is_discarded()) return false;
    for (auto& o : scene["objects"])
        for (auto& c : o["components"])
            if (c.value("type", "") == "Launcher") c["_m开启歪瓜"] = true;
    std::ofstream(boot) << scene.dump(1);

    std::ifstream in(fs::path(DARU_ASSETS_DIR).parent_path() / "tests" / "e2e" / "playthrough" / "playthrough.txt");
    if (!in) return false;
    std::ofstream out(dir / "playthrough.txt"), big(dir / "playthrough-1080.txt");
    big << "f0 screen 1080 1920\n";
    double last = 0;
    for (std::string line; std::getline(in, line);)
        if (line = Absolute(line, last);
            line.find(" screenshot ") == std::string::npos && line.find(" dump ") == std::string::npos) {
            out << line << '\n';
            big << Doubled(line) << '\n';
        }
    gSetup = {(dir / "assets").string(), (dir / "playthrough.txt").string(), (dir / "playthrough-1080.txt").string(),
              (dir / "trace.jsonl").string(), (dir / "cache").string()};
    return true;
}

struct Result {
    double wall = 0, simulated = 0;
    int code = -1;
};

// One playthrough in a child process (or only its first `frames`); its wall time and the
// simulated time its trace ends at.
Result PlayOnce(bool draw, bool big, int64_t frames = -1) {
    Result r;
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        eng::RunOptions o;
        o.headless = true;
        o.seedSet = true;
        o.seed = 1;
        o.seconds = 110;  // the script's quit ends the run before
        o.frames = frames;
        o.assets = gSetup.assets;
        o.input = big ? gSetup.bigScript : gSetup.script;
        o.trace = gSetup.trace;
        o.prefs = gSetup.script + ".prefs.json";
        eng::Window::SetRenderEveryFrame(draw);
        eng::AudioCache::SetFolder(gSetup.cache);
        eng::ShapeImage::Cache().SetFolder(gSetup.cache + "-pictures");
        const auto t0 = std::chrono::steady_clock::now();
        const int code = eng::Runner::Run(o);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double msg[2] = {wall, static_cast<double>(code)};
        if (write(pipefd[1], msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) _exit(3);
        _exit(0);
    }
    close(pipefd[1]);
    double msg[2] = {0, -1};
    const bool got = read(pipefd[0], msg, sizeof msg) == static_cast<ssize_t>(sizeof msg);
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got) return r;
    r.wall = msg[0];
    r.code = static_cast<int>(msg[1]);
    std::ifstream t(gSetup.trace);
    for (std::string line; std::getline(t, line);)
        if (line.find("\"run_ended\"") != std::string::npos) r.simulated = nlohmann::json::parse(line)["t"];
    return r;
}

struct Speed {
    double whole = 0, afterStartUp = 0;  // simulated seconds per wall second, best runs
};
std::map<std::string, Speed> gSpeed;

void BM_Playthrough(benchmark::State& state, bool draw, bool big, const std::string& name) {
    Speed best;
    for (auto _ : state) {
        const Result start = PlayOnce(draw, big, 2);
        const Result r = PlayOnce(draw, big);
        if (r.code != 0 || r.simulated <= 0 || r.wall <= start.wall || start.code != 0) {
            state.SkipWithError("the playthrough did not run to its end");
            return;
        }
        state.SetIterationTime(r.wall);
        best.whole = std::max(best.whole, r.simulated / r.wall);
        best.afterStartUp = std::max(best.afterStartUp, (r.simulated - start.simulated) / (r.wall - start.wall));
        state.counters["simulated_s"] = r.simulated;
        state.counters["start_up_s"] = start.wall;
    }
    state.counters["sim_per_wall"] = best.whole;
    state.counters["after_start_up"] = best.afterStartUp;
    gSpeed[name] = best;
}
BENCHMARK_CAPTURE(BM_Playthrough, without_drawing, false, false, "without drawing")
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Playthrough, drawn_540x960, true, false, "drawn at 540x960")
    ->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Playthrough, drawn_1080x1920, true, true, "drawn at 1080x1920")
    ->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!Prepare()) {
        std::printf("cannot prepare the playthrough's assets and script\n");
        return 1;
    }
    const Result cold = PlayOnce(false, false, 2), warm = PlayOnce(false, false, 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    fs::remove_all(fs::path(gSetup.assets).parent_path(), ec);
    std::printf("start-up (two frames) with no clip kept yet: %.3f s; with every clip kept: %.3f s\n", cold.wall,
                warm.wall);
    const struct {
        const char* name;
        double target, wholeTarget;
    } figures[] = {{"without drawing", 100, 200}, {"drawn at 540x960", 10, 0}, {"drawn at 1080x1920", 20, 0}};
    bool all = true;
    for (const auto& f : figures) {
        auto it = gSpeed.find(f.name);
        if (it == gSpeed.end()) {
            std::printf("playthrough %s: missing figure\n", f.name);
            all = false;
            continue;
        }
        const Speed& v = it->second;
        std::printf("playthrough %s: %.1f simulated seconds per wall second, %.1f after the start-up "
                    "(target at least %.0f) %s\n",
                    f.name, v.whole, v.afterStartUp, f.target, v.afterStartUp >= f.target ? "ok" : "UNDER TARGET");
        if (f.wholeTarget > 0)
            std::printf("playthrough %s, the whole run: %.1f (target at least %.0f) %s\n", f.name, v.whole,
                        f.wholeTarget, v.whole >= f.wholeTarget ? "ok" : "UNDER TARGET");
    }
    return all ? 0 : 1;
}
