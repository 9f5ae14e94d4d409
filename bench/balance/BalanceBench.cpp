// The game's balance, measured: the test player (tests/support/autoplay) plays 20 seeds of the
// whole game from the main menu and this prints one line per game (seed, ending, game time,
// the level where the Daru died, hits taken, of them those within 3 s of a level's start, the
// share of the fight with the boss's body in the play area (inside the view, clear of the
// display's bars and controls), the boss's life left) and, last, the summary
// "wins W of 20, losses L, median game M min". A win is ending 2, 3 or 4; ending 1 is a loss.
// Times are the game clock. The games run in child processes, several at once.
//
//   bench_balance [--seeds N] [--first S] [--jobs J] [--minutes M] [--events] [--verbose]
//                 [--assets DIR] [--shots DIR [--shot-every S]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/autoplay/Autoplay.h"

int main(int argc, char** argv) {
    int seeds = 20, jobs = 0;
    uint64_t first = 1;
    double minutes = 15;
    bool events = false, verbose = false;
    std::string shots, assets;
    double shotEvery = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--seeds") seeds = std::atoi(next());
        else if (a == "--first") first = std::strtoull(next(), nullptr, 10);
        else if (a == "--jobs") jobs = std::atoi(next());
        else if (a == "--minutes") minutes = std::atof(next());
        else if (a == "--events") events = true;
        else if (a == "--assets") assets = next();
        else if (a == "--verbose") events = verbose = true;
        else if (a == "--shots") shots = next();
        else if (a == "--shot-every") shotEvery = std::atof(next());
        else {
            std::fprintf(stderr, "usage: bench_balance [--seeds N] [--first S] [--jobs J] [--minutes M] [--events] [--verbose]\n"
                         "                     [--assets DIR] [--shots DIR [--shot-every S]]\n");
            return 2;
        }
    }
    if (seeds < 1) seeds = 1;
    if (jobs < 1) jobs = std::max(1, std::min<int>(seeds, int(std::thread::hardware_concurrency()) / 2));
    const char* tmp = std::getenv("TMPDIR");
    std::vector<autoplay::RunOptions> runs;
    for (int i = 0; i < seeds; ++i) {
        autoplay::RunOptions o;
        o.seed = first + uint64_t(i);
        o.maxGameSeconds = minutes * 60;
        o.workDir = tmp && *tmp ? tmp : "/tmp";
        o.verbose = verbose;
        o.assets = assets;
        if (!shots.empty()) {
            o.shotDir = shots;
            o.shotEvery = shotEvery;
        }
        runs.push_back(o);
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<autoplay::RunResult> results = autoplay::PlayInChildren(runs, jobs);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    if (events)
        for (const auto& r : results) {
            std::printf("seed %llu:", static_cast<unsigned long long>(r.seed));
            for (const auto& e : r.events) std::printf(" [%s]", e.c_str());
            std::printf("\n");
        }
    std::fputs(autoplay::Table(results).c_str(), stdout);
    double played = 0;
    for (const auto& r : results) played += r.gameSeconds;
    double fight = 0, seen = 0;
    int early = 0;
    for (const auto& r : results) {
        fight += r.fightSeconds;
        seen += r.bossSeenSeconds;
        early += r.earlyHits;
    }
    std::printf("boss in the play area %.0f %% of the fight time; hits within 3 s of a level's start: %d\n",
                fight > 0 ? 100 * seen / fight : 0.0, early);
    std::printf("played %.0f min of game time in %.1f s of wall time on %d processes\n", played / 60, wall, jobs);
    std::printf("%s\n", autoplay::Summary(results).c_str());
    return 0;
}
