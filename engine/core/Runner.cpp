#include "engine/core/Runner.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

Runner::Hooks& Runner::hooks() {
    static Hooks h;
    return h;
}

std::string Runner::Usage() {
    return "usage: daru [--headless] [--seconds S] [--frames N] [--seed N] [--trace FILE] [--prefs FILE]\n"
           "            [--input FILE] [--record FILE] [--assets DIR] [--scene NAME] [--frame-time S]\n";
}

bool Runner::ParseArgs(int argc, char** argv, RunOptions& o, std::string& error) {
    auto need = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    auto number = [&](const char* text, double& out, const char* name) {
        char* end = nullptr;
        out = std::strtod(text, &end);
        if (!end || *end || end == text) {
            error = std::string(name) + ": not a number: " + text;
            return false;
        }
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        double v = 0;
        const char* val = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") {
            error = "help";
            return false;
        } else if (a == "--seconds") {
            if (!(val = need(i, "--seconds")) || !number(val, v, "--seconds")) return false;
            o.seconds = v;
        } else if (a == "--frames") {
            if (!(val = need(i, "--frames")) || !number(val, v, "--frames")) return false;
            o.frames = static_cast<int64_t>(v);
        } else if (a == "--seed") {
            if (!(val = need(i, "--seed")) || !number(val, v, "--seed")) return false;
            o.seed = static_cast<uint64_t>(v);
            o.seedSet = true;
        } else if (a == "--frame-time") {
            if (!(val = need(i, "--frame-time")) || !number(val, v, "--frame-time")) return false;
            if (v <= 0) {
                error = "--frame-time must be above 0";
                return false;
            }
            o.frameTime = static_cast<float>(v);
        } else if (a == "--trace") {
            if (!(val = need(i, "--trace"))) return false;
            o.trace = val;
        } else if (a == "--prefs") {
            if (!(val = need(i, "--prefs"))) return false;
            o.prefs = val;
        } else if (a == "--input") {
            if (!(val = need(i, "--input"))) return false;
            o.input = val;
        } else if (a == "--record") {
            if (!(val = need(i, "--record"))) return false;
            o.record = val;
        } else if (a == "--assets") {
            if (!(val = need(i, "--assets"))) return false;
            o.assets = val;
        } else if (a == "--scene") {
            if (!(val = need(i, "--scene"))) return false;
            o.firstScene = val;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int Runner::Run(const RunOptions& opt) {
    auto& h = hooks();
    if (!opt.trace.empty() && !Trace::Open(opt.trace)) return 2;
    bool headless = opt.headless;
    if (!headless) {
        if (!h.openDisplay || !h.openDisplay(false)) {
            std::fprintf(stderr, "daru: no window could be opened; running headless\n");
            headless = true;
        }
    }
    if (headless && h.openDisplay) h.openDisplay(true);
    App::SetHeadless(headless);
    for (auto& f : h.started) f(headless);
    Trace::Emit("run_started", {{"headless", headless}, {"seed", opt.seed}});

    Preferences::Open(opt.prefs.empty() ? Preferences::DefaultPath() : opt.prefs);
    Random::Seed(opt.seedSet ? opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    World& world = World::Get();
    world.Init(opt.assets.empty() ? std::string(DARU_ASSETS_DIR) : opt.assets);

    int code = 0;
    if (!opt.input.empty()) {
        if (!h.loadInputScript) {
            std::fprintf(stderr, "daru: --input is not available in this build\n");
            code = 2;
        } else if (!h.loadInputScript(opt.input)) {
            code = 2;
        }
    }
    if (code == 0 && !opt.record.empty()) {
        if (!h.startRecording || !h.startRecording(opt.record)) {
            std::fprintf(stderr, "daru: cannot record to %s\n", opt.record.c_str());
            code = 2;
        }
    }
    std::string first = opt.firstScene;
    if (code == 0 && first.empty()) {
        if (Scenes::BuildList().empty()) {
            std::fprintf(stderr, "daru: the scene build list is empty\n");
            code = 2;
        } else {
            first = Scenes::BuildList().front();
        }
    }
    if (code == 0 && !Scenes::LoadNow(first)) {
        std::fprintf(stderr, "daru: cannot load the first scene \"%s\"\n", first.c_str());
        code = 2;
    }

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int64_t frames = 0;
    while (code == 0 && !App::quitRequested()) {
        if (opt.frames >= 0 && frames >= opt.frames) break;
        if (opt.seconds >= 0 && Time::unscaledTime() + 1e-9 >= opt.seconds) break;
        float dt = opt.frameTime;
        if (!headless) {
            auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frames == 0 || dt <= 0) dt = opt.frameTime;
        }
        // A replayed recording gives every frame the real time it had.
        if (h.recordedFrameTime)
            if (float recorded = h.recordedFrameTime(Time::frameCount() + 1); recorded > 0) dt = recorded;
        world.Frame(dt);
        ++frames;
        if (!headless) {
            int fps = App::targetFrameRate();
            if (fps > 0 && App::vSyncCount() == 0) {
                auto target = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
                std::this_thread::sleep_until(target);
            }
        }
    }
    if (code == 0) code = App::exitCode();
    Trace::Emit("run_ended", {{"frames", frames}, {"code", code}});
    if (h.stopRecording && !opt.record.empty()) h.stopRecording();
    world.Shutdown();
    if (h.closeDisplay) h.closeDisplay();
    Trace::Close();
    return code;
}

namespace {
Json DumpObject(const SceneObject& o) {
    Json j = {{"name", o.name()}, {"tag", o.tag()}, {"layer", o.layer()}, {"active", o.activeSelf()}};
    Vec3 p = o.transform().position();
    j["position"] = {p.x, p.y, p.z};
    Json comps = Json::array();
    FieldContext ctx;
    for (auto& c : o.components()) {
        Json cj = {{"type", c->typeEntry() ? Registry::DataName(*c->typeEntry()) : c->typeName()}};
        Fields f = Fields::Writer(cj, ctx);
        c->Bind(f);
        comps.push_back(cj);
    }
    j["components"] = comps;
    Json kids = Json::array();
    for (size_t i = 0; i < o.childCount(); ++i) kids.push_back(DumpObject(o.child(i)));
    if (!kids.empty()) j["children"] = kids;
    return j;
}
}  // namespace

bool Runner::DumpState(const std::string& file) {
    Json out = {{"frame", Time::frameCount()}, {"time", Time::time()}, {"timeScale", Time::timeScale()},
                {"scene", Scenes::Active()->name()}};
    Json roots = Json::array();
    for (SceneObject* r : Scenes::Roots()) roots.push_back(DumpObject(*r));
    out["objects"] = roots;
    std::ofstream o(file, std::ios::trunc);
    if (!o) {
        Log::Error("dump: cannot write " + file);
        return false;
    }
    o << out.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
    Trace::Emit("dump", {{"file", file}});
    return static_cast<bool>(o);
}

bool Runner::RunCommand(const std::string& command) {
    std::istringstream in(command);
    std::string verb, arg;
    in >> verb;
    std::getline(in >> std::ws, arg);
    if (verb == "dump") return DumpState(arg);
    if (verb == "screenshot") {
        if (!hooks().screenshot) {
            Log::Error("screenshot: no renderer in this build");
            return false;
        }
        bool ok = hooks().screenshot(arg);
        Trace::Emit("screenshot", {{"file", arg}, {"ok", ok}});
        return ok;
    }
    if (verb == "quit") {
        App::Quit();
        return true;
    }
    Log::Error("unknown command \"" + command + "\"");
    return false;
}

}  // namespace eng
