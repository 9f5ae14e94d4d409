#pragma once
// One whole game played by the test player (Player.h): the real program's start-up from the
// boot scene, headless, seeded, frame by frame in this process; the player acts between
// frames through the input devices, as scripted input does. A referee, apart from the player,
// notes what happened for the report: the ending, the game clock, where the Daru died, the
// hits he took. `PlayInChildren` plays several games at once, each in a child process of its
// own (a game uses the engine's one world and the game's statics, so one game per process).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Perception.h"
#include "Player.h"
#include "Route.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Player/Player_StateData.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Runner.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputDevices.h"

namespace autoplay {

struct RunOptions {
    uint64_t seed = 1;
    double maxGameSeconds = 900;  // the game clock's limit: a game still going then is stopped
    int stopAtLevel = 0;          // stop when this level (1-3) has been entered (0: play to the end)
    std::string assets;           // default: the source tree's assets
    std::string workDir = "/tmp"; // the preference file (and the trace) go here
    bool trace = false;
    bool verbose = false;         // the player's intents go into the events too
    double shotEvery = 0;         // seconds of game time between screenshots (0: none) ...
    std::string shotDir;          // ... written here as autoplay-SEED-NNNN.png
    double reaction = 0.25;
    float aimError = 10;
};

struct RunResult {
    uint64_t seed = 0;
    int ending = 0;            // 100, 200, 201, 202; 0 when the game did not end
    double gameSeconds = 0;    // the game clock (Mgr_Game::_GameTime) at the end
    double wallSeconds = 0;
    int64_t frames = 0;
    int level = 0;             // the furthest level entered
    int diedIn = 0;            // the level where the Daru died, 0 when he did not
    int hits = 0;              // hits the Daru took
    float bossLife = -1;       // the boss's life at the end (-1: no boss)
    int jPresses = 0;
    int earlyHits = 0;         // hits within 3 s of a level's start
    double fightSeconds = 0;   // game time with the boss alive while the Daru may play ...
    double bossSeenSeconds = 0;  // ... and of it, with the boss's body in the play area
    std::string stop;          // why the run ended
    std::vector<std::string> events;
    uint64_t digest = 0;       // of the Daru's way and the events: equal runs, equal digests

    bool won() const { return ending == 200 || ending == 201 || ending == 202; }
    bool lost() const { return ending == 100; }

    nlohmann::json ToJson() const {
        return {{"seed", seed},         {"ending", ending}, {"gameSeconds", gameSeconds}, {"wallSeconds", wallSeconds},
                {"frames", frames},     {"level", level},   {"diedIn", diedIn},           {"hits", hits},
                {"bossLife", bossLife}, {"j", jPresses},    {"stop", stop},               {"events", events},
                {"digest", digest},     {"early", earlyHits}, {"fight", fightSeconds}, {"seen", bossSeenSeconds}};
    }
    static RunResult FromJson(const nlohmann::json& j) {
        RunResult r;
        r.seed = j.value("seed", uint64_t(0));
        r.ending = j.value("ending", 0);
        r.gameSeconds = j.value("gameSeconds", 0.0);
        r.wallSeconds = j.value("wallSeconds", 0.0);
        r.frames = j.value("frames", int64_t(0));
        r.level = j.value("level", 0);
        r.diedIn = j.value("diedIn", 0);
        r.hits = j.value("hits", 0);
        r.bossLife = j.value("bossLife", -1.0f);
        r.jPresses = j.value("j", 0);
        r.stop = j.value("stop", std::string());
        r.events = j.value("events", std::vector<std::string>());
        r.digest = j.value("digest", uint64_t(0));
        r.earlyHits = j.value("early", 0);
        r.fightSeconds = j.value("fight", 0.0);
        r.bossSeenSeconds = j.value("seen", 0.0);
        return r;
    }
};

// The player's controls over the engine's input devices (the same path as scripted input).
class DeviceHands : public Hands {
public:
    void Stick(Vec2 v) override { eng::InputDevices::Get().InjectGamepadStick(0, eng::GamepadStick::Left, v); }
    void TouchDown(int f, Vec2 at) override { eng::InputDevices::Get().InjectTouchDown(f, at); }
    void TouchMove(int f, Vec2 to) override { eng::InputDevices::Get().InjectTouchMove(f, to); }
    void TouchUp(int f) override { eng::InputDevices::Get().InjectTouchUp(f); }
    // A tap as a script has it: the press now, the release a frame later.
    void TapJ() override {
        eng::InputDevices::Get().InjectKey(eng::Key::J, true);
        releaseJ_ = true;
    }
    void NextFrame() {
        if (releaseJ_) eng::InputDevices::Get().InjectKey(eng::Key::J, false);
        releaseJ_ = false;
    }
    void MouseMove(Vec2 to) override { eng::InputDevices::Get().InjectMouseMove(to); }
    void MouseButton(bool down) override { eng::InputDevices::Get().InjectMouseButton(eng::MouseButton::Left, down); }

private:
    bool releaseJ_ = false;
};

inline int LevelNumber(const std::string& scene) {
    if (scene.rfind("Level", 0) != 0 || scene.size() != 6) return 0;
    char c = scene[5];
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

inline std::string Fixed(double v, int digits = 1) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

// Plays one game in this process and returns what the referee noted. The process must not
// have played a game before (the game keeps state in statics).
inline RunResult PlayGame(const RunOptions& o) {
    RunResult r;
    r.seed = o.seed;
    const auto wallStart = std::chrono::steady_clock::now();

    // The referee's ear: the game's own log lines for each hit taken and each item granted.
    int hits = 0;
    std::vector<std::string> hitValues;
    std::vector<std::string> granted;
    const int sink = eng::Log::AddSink([&](eng::LogLevel, const std::string& m) {
        if (m.rfind("玩家被攻击了！val：", 0) == 0) {
            ++hits;
            hitValues.push_back(m.substr(std::string("玩家被攻击了！val：").size()));
        }
        if (m.rfind("获得道具:", 0) == 0) granted.push_back(m.substr(std::string("获得道具:").size()));
    });

    // Start-up as the program does it headless.
    auto& hooks = eng::Runner::hooks();
    if (o.trace) eng::Trace::Open(o.workDir + "/autoplay-" + std::to_string(o.seed) + ".jsonl");
    if (hooks.openDisplay) hooks.openDisplay(true, nullptr);
    eng::App::SetHeadless(true);
    for (auto& f : hooks.started) f(true);
    eng::Random::Seed(o.seed);
    const std::string prefs = o.workDir + "/autoplay-prefs-" + std::to_string(o.seed) + "-" + std::to_string(getpid()) + ".json";
    std::remove(prefs.c_str());
    eng::Preferences::Open(prefs);
    eng::World& world = eng::World::Get();
    world.Init(o.assets.empty() ? std::string(DARU_ASSETS_DIR) : o.assets);
    if (eng::Scenes::BuildList().empty() || !eng::Scenes::LoadNow(eng::Scenes::BuildList().front())) {
        r.stop = "no boot scene";
        eng::Log::RemoveSink(sink);
        return r;
    }

    Eyes eyes;
    PlayerSettings ps;
    ps.seed = o.seed;
    ps.reaction = o.reaction;
    ps.aimError = o.aimError;
    Player player(ps);
    DeviceHands hands;
    std::deque<Snapshot> history;
    LevelMap map;
    std::string scene;
    int64_t sceneFrames = 0;
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        digest ^= v;
        digest *= 1099511628211ull;
    };
    auto event = [&](const std::string& what) {
        r.events.push_back(Fixed(Mgr_Game::_GameTime()) + " " + what);
        for (char c : r.events.back()) mix(uint8_t(c));
    };
    size_t grantedSeen = 0;
    int hitsSeen = 0;
    bool deathNoted = false;
    std::string intent;
    int shownAttack = -1;
    bool shownBaptism = false;
    double nextShot = 0;
    int shotNo = 0;
    const float frame = 1.0f / 60.0f;
    const int64_t frameLimit = int64_t((o.maxGameSeconds + 300) * 60);

    for (;;) {
        world.Frame(frame);
        ++r.frames;
        hands.NextFrame();
        Snapshot s = eyes.Look();

        if (s.scene != scene) {
            scene = s.scene;
            sceneFrames = 0;
            if (int n = LevelNumber(scene)) {
                r.level = std::max(r.level, n);
                event("enter " + scene);
            }
        }
        ++sceneFrames;
        // The level is learnt once it stands (its objects built and the Daru placed).
        if (LevelNumber(scene) && map.scene != scene && sceneFrames >= 3) {
            map.Build(scene);
            player.Learn(&map);
            if (o.verbose)
                event("learnt " + scene + (map.hasExit ? " exit " : " arena ") +
                      Fixed(map.hasExit ? map.exit.x : map.arena.x) + "," + Fixed(map.hasExit ? map.exit.y : map.arena.y));
        }
        if (o.verbose && s.hud && (s.attack != shownAttack || s.baptism != shownBaptism)) {
            shownAttack = s.attack;
            shownBaptism = s.baptism;
            event("attack " + std::to_string(s.attack) + (s.baptism ? " spray" : ""));
        }
        history.push_back(std::move(s));
        while (history.size() > 2 && history.back().realTime - history.front().realTime > 1.5) history.pop_front();
        player.Act(history, hands);

        // ---- the referee
        for (; grantedSeen < granted.size(); ++grantedSeen) event("item " + granted[grantedSeen]);
        for (; hitsSeen < hits; ++hitsSeen) {
            event("hit " + hitValues[hitsSeen]);
            if (LevelNumber(scene) && sceneFrames <= 3 * 60) ++r.earlyHits;
        }
        // Where the boss fights from: its body inside the view, clear of the display's top bars
        // (the top 16 % of the picture) and of the controls' band (the bottom 21 %).
        if (Mgr_Game::_CanPlay() && !Mgr_Game::_暂停游戏())
            if (auto* boss = eng::Scenes::FindObjectOfType<Enemy_Boss>(); boss && !boss->_已经死亡()) {
                const Snapshot& now = history.back();
                const eng::Vec3 b = boss->transform().position();
                const float h = now.viewMax.y - now.viewMin.y;
                const bool seen = b.x >= now.viewMin.x && b.x <= now.viewMax.x && b.y + 1 >= now.viewMin.y + 0.21f * h &&
                                  b.y + 1 <= now.viewMax.y - 0.16f * h;
                r.fightSeconds += frame;
                if (seen) r.bossSeenSeconds += frame;
            }
        if (o.verbose && player.intent() != intent) {
            intent = player.intent();
            event(intent);
        }
        if (o.shotEvery > 0 && Mgr_Game::_GameTime() >= nextShot && hooks.screenshot) {
            char name[64];
            std::snprintf(name, sizeof name, "/autoplay-%llu-%04d.png", static_cast<unsigned long long>(o.seed), shotNo++);
            hooks.screenshot(o.shotDir + name);
            nextShot = Mgr_Game::_GameTime() + o.shotEvery;
        }
        // Looked up without asking the managers' Instance (which would make one).
        if (r.frames % 6 == 0) {
            PlayerController* pc = eng::Scenes::FindObjectOfType<PlayerController>();
            if (pc && r.frames % 30 == 0) {
                eng::Vec3 p = pc->transform().position();
                mix(uint64_t(int64_t(std::lround(p.x * 100))));
                mix(uint64_t(int64_t(std::lround(p.y * 100))));
            }
            if (pc && !deathNoted && pc->_Data()._Is死亡) {
                deathNoted = true;
                r.diedIn = LevelNumber(scene);
                event("died");
            }
            if (auto* over = eng::Scenes::FindObjectOfType<UI_游戏结束>(); over && over->_可见性()) {
                r.ending = static_cast<int>(over->_当前结局);
                event("ending " + std::to_string(r.ending));
                r.stop = "ending";
                break;
            }
        }
        if (o.stopAtLevel > 0 && r.level >= o.stopAtLevel) {
            r.stop = "reached Level" + std::to_string(o.stopAtLevel);
            break;
        }
        if (Mgr_Game::_GameTime() > o.maxGameSeconds) {
            r.stop = "game clock limit";
            break;
        }
        if (r.frames > frameLimit || eng::App::quitRequested()) {
            r.stop = "frame limit";
            break;
        }
    }
    r.gameSeconds = Mgr_Game::_GameTime();
    r.hits = hits;
    r.jPresses = player.jPresses();
    if (auto* boss = eng::Scenes::FindObjectOfType<Enemy_Boss>()) r.bossLife = boss->_Curr血量();
    r.digest = digest;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    eng::Log::RemoveSink(sink);
    world.Shutdown();
    if (hooks.closeDisplay) hooks.closeDisplay();
    eng::Trace::Close();
    std::remove(prefs.c_str());
    return r;
}

// Plays every run in a child process of its own, `parallel` at a time; the results in the
// order of `runs`. A child that does not end normally gives a result whose `stop` says how.
inline std::vector<RunResult> PlayInChildren(const std::vector<RunOptions>& runs, int parallel) {
    std::vector<RunResult> out(runs.size());
    std::map<pid_t, size_t> running;
    size_t next = 0;
    const std::string parentPid = std::to_string(getpid());
    auto file = [&](size_t i) {
        return runs[i].workDir + "/autoplay-result-" + parentPid + "-" + std::to_string(i) + ".json";
    };
    std::fflush(nullptr);
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && int(running.size()) < std::max(1, parallel)) {
            const size_t i = next++;
            std::remove(file(i).c_str());
            pid_t pid = fork();
            if (pid == 0) {
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                RunResult r = PlayGame(runs[i]);
                {
                    std::ofstream f(file(i));
                    f << r.ToJson().dump();
                }
                std::fflush(nullptr);
                _exit(0);
            }
            if (pid < 0) {
                out[i].seed = runs[i].seed;
                out[i].stop = "fork failed";
                continue;
            }
            running[pid] = i;
        }
        if (running.empty()) continue;
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        const size_t i = it->second;
        running.erase(it);
        std::ifstream f(file(i));
        nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && j.is_object()) {
            out[i] = RunResult::FromJson(j);
        } else {
            out[i].seed = runs[i].seed;
            out[i].stop = WIFSIGNALED(status) ? "crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                              : "failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
        }
        f.close();
        std::remove(file(i).c_str());
    }
    return out;
}

// ---- the table -------------------------------------------------------------------------------

inline std::string EndingName(int ending) {
    switch (ending) {
        case 100: return "1 (lost)";
        case 200: return "2";
        case 201: return "3";
        case 202: return "4";
        default: return "-";
    }
}

inline std::string Table(const std::vector<RunResult>& results) {
    std::ostringstream t;
    t << "seed  ending    time   died in  hits  early  boss seen  boss life  stop\n";
    for (const RunResult& r : results) {
        char line[200];
        const int seenPct = r.fightSeconds > 0 ? int(std::lround(100 * r.bossSeenSeconds / r.fightSeconds)) : 0;
        std::snprintf(line, sizeof line, "%4llu  %-8s  %5.1f  %-7s  %4d  %5d  %8d%%  %9s  %s\n",
                      static_cast<unsigned long long>(r.seed), EndingName(r.ending).c_str(), r.gameSeconds / 60,
                      r.diedIn ? ("level " + std::to_string(r.diedIn)).c_str() : "-", r.hits, r.earlyHits, seenPct,
                      r.bossLife >= 0 ? Fixed(r.bossLife, 0).c_str() : "-", r.stop.c_str());
        t << line;
    }
    return t.str();
}

// "wins W of N, losses L, median game M min"
inline std::string Summary(const std::vector<RunResult>& results) {
    int wins = 0, losses = 0;
    std::vector<double> minutes;
    for (const RunResult& r : results) {
        wins += r.won();
        losses += r.lost();
        minutes.push_back(r.gameSeconds / 60);
    }
    std::sort(minutes.begin(), minutes.end());
    double median = 0;
    if (!minutes.empty()) {
        size_t n = minutes.size();
        median = n % 2 ? minutes[n / 2] : (minutes[n / 2 - 1] + minutes[n / 2]) / 2;
    }
    return "wins " + std::to_string(wins) + " of " + std::to_string(results.size()) + ", losses " +
           std::to_string(losses) + ", median game " + Fixed(median) + " min";
}

}  // namespace autoplay
