/*
 * Turns the command line into a run: options are parsed into a RunOptions, and Run opens the
 * trace, display and world, loads the first scene, steps frames until a limit, quit, signal or
 * failed output stops it, then tears everything down and returns an exit code. Optional modules
 * are reached through one shared set of hooks, which have to be filled in before Run uses them.
 * Script commands are checked by CheckCommand and carried out by RunCommand, which resolves file
 * names against a shared output folder. The last part of the path is DumpState, which walks the
 * scene roots recursively and writes them as JSON.
 */
#include "engine/core/Runner.h"

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// The local static is built on first use, so a module can register its hooks from a static
// initializer without depending on initialization order between source files.
Runner::Hooks& Runner::hooks() {
    static Hooks h;
    return h;
}

// The limits quoted here repeat the checks in ParseArgs and the default of RunOptions::frameTime,
// so a change on either side has to be made on both.
std::string Runner::Usage() {
    return "usage: daru [--headless] [--seconds S] [--frames N] [--seed N] [--trace FILE] [--prefs FILE]\n"
           "            [--input FILE] [--record FILE] [--assets DIR] [--scene NAME] [--frame-time S]\n"
           "            [--output DIR]\n"
           "\n"
           "  --headless      no window and no audio device; fixed real time per frame, never sleeping\n"
           "  --seconds S     stop after S seconds of real time (S >= 0)\n"
           "  --frames N      stop after N frames (a whole number >= 0)\n"
           "  --seed N        seed of the shared random generator, 0 to 18446744073709551615 (default: the clock)\n"
           "  --trace FILE    write the run's trace as JSON lines\n"
           "  --prefs FILE    the preference file (default: $XDG_DATA_HOME/daru/preferences.json)\n"
           "  --input FILE    play the scripted device input and commands of FILE\n"
           "  --record FILE   write this session's device events to FILE in the --input format\n"
           "  --assets DIR    the assets folder (default: the source tree's assets/)\n"
           "  --scene NAME    the first scene to load instead of the build list's first\n"
           "  --frame-time S  real seconds per headless frame, above 0 and at most 60 (default 1/60)\n"
           "  --output DIR    folder of the input script's dump and screenshot files (default: the script's folder)\n"
           "  --help, -h      print this help\n"
           "\n"
           "Exit codes: 0 a normal end, 2 a bad option or input, 3 a fatal data error, 4 a trace or\n"
           "recording that could not be written, 128+N ended by signal N (130 SIGINT, 143 SIGTERM).\n"
           "The options, the trace and the input scripts are described in docs/cli.md.\n";
}

namespace {
// Whole decimal numbers only: no sign, fraction or exponent; false when it does not fit.
template <class T> bool WholeNumber(std::string_view text, T& out) {
    // from_chars would accept a minus sign for a signed type such as the frame count, so the first
    // character has to be a digit: "-5" stops here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end pointer catches trailing text: "12abc" parses as 12 but stops at the "a" and is
    // refused. On overflow from_chars leaves `out` untouched, so the option keeps its earlier
    // value.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A finite decimal number of seconds.
bool Seconds(std::string_view text, double& out) {
    // from_chars does not take a leading plus sign, so one is removed by hand; "+0.5" then reads
    // as 0.5, while a lone "+" becomes empty and fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also understands "inf" and "nan", which the finite test rejects. Negative numbers
    // pass here, and the callers apply their own range.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}
}  // namespace

// Options are applied from left to right, so a repeated one overrides the earlier value. On
// failure `o` keeps what was already parsed, and a caller should not run with it.
bool Runner::ParseArgs(int argc, char** argv, RunOptions& o, std::string& error) {
    // Moves the caller's index onto the value, so the loop's own increment then goes past it. The
    // value is taken as it is: in "--trace --headless" the trace file is named "--headless" and
    // headless mode stays off.
    auto need = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // The result is false in every case, so a branch can set the message and leave ParseArgs in
    // one return statement.
    auto bad = [&](const char* name, const char* val, const char* expected) {
        error = std::string(name) + ": expected " + expected + ", not \"" + val + "\"";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* val = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") {
            // Help shares the false return with real errors; the exact text "help" is what tells
            // them apart.
            error = "help";
            return false;
        } else if (a == "--seconds") {
            double v = 0;
            if (!(val = need(i, "--seconds"))) return false;
            if (!Seconds(val, v) || v < 0) return bad("--seconds", val, "a number of seconds >= 0");
            o.seconds = v;
        } else if (a == "--frames") {
            if (!(val = need(i, "--frames"))) return false;
            if (!WholeNumber(val, o.frames)) return bad("--frames", val, "a whole number of frames >= 0");
        } else if (a == "--seed") {
            if (!(val = need(i, "--seed"))) return false;
            if (!WholeNumber(val, o.seed)) return bad("--seed", val, "a whole number from 0 to 18446744073709551615");
            // Zero is a valid seed, so a separate flag records that one was given; otherwise Run
            // takes the clock.
            o.seedSet = true;
        } else if (a == "--frame-time") {
            double v = 0;
            if (!(val = need(i, "--frame-time"))) return false;
            // The limits are tested on the double and the value is then tested again as a float:
            // 1e-60 is above zero as a double but becomes 0 as a float, and such a frame would not
            // advance time.
            if (!Seconds(val, v) || !(v > 0 && v <= kMaxFrameTime) || static_cast<float>(v) <= 0)
                return bad("--frame-time", val, "a number of seconds above 0 and at most 60");
            o.frameTime = static_cast<float>(v);
        } else if (a == "--trace") {
            if (!(val = need(i, "--trace"))) return false;
            o.trace = val;
        } else if (a == "--prefs") {
            if (!(val = need(i, "--prefs"))) return false;
            // Saving replaces the file by a new one: only a regular file (or none yet) is ours to replace.
            if (std::string why; !*val || !Preferences::UsablePath(val, &why)) {
                // An empty value never reaches UsablePath, so `why` is empty in that case and the
                // message has to be a different one.
                error = *val ? "--prefs: " + why + "; expected a regular file or a new one" : "--prefs: expected a file";
                return false;
            }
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
            if (!*val) return bad("--scene", val, "the name of a scene of the build list");
            o.firstScene = val;
        } else if (a == "--output") {
            if (!(val = need(i, "--output"))) return false;
            std::error_code ec;
            // The error_code overload makes a path that cannot be examined count as "not a folder"
            // instead of throwing out of the parser.
            if (!*val || !std::filesystem::is_directory(val, ec)) return bad("--output", val, "an existing folder");
            o.output = val;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

namespace {
// SIGINT and SIGTERM end the run at the end of the frame, as a quit would (the handler only
// notes the signal). A second one ends the process at once.
volatile std::sig_atomic_t g_signal = 0;
// A store to a volatile sig_atomic_t is about all a handler may do; logging, allocating or locking
// here could deadlock with the code it interrupted.
void OnSignal(int sig) { g_signal = sig; }

// Holds the two handlers for the length of Run. Because the destructor restores the previous ones,
// the early returns of Run need no clean-up of their own.
class SignalScope {
public:
    SignalScope() {
        // Clears a signal noted by an earlier Run in the same process, which would otherwise stop
        // this one before its first frame.
        g_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        // The default action comes back for the delivered signal alone. A second SIGINT therefore
        // kills the process, but a SIGTERM after a first SIGINT still reaches OnSignal and
        // replaces the stored number.
        sa.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~SignalScope() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy would restore the old handlers a second time, possibly while the original scope is
    // still in use.
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

// Starts as the current directory, so script commands have a usable folder even before Run has
// chosen one.
std::string& OutputFolderRef() {
    static std::string folder = ".";
    return folder;
}
}  // namespace

// An empty folder becomes "." because the parent path of a bare script name such as "demo.txt" is
// empty, while "scripts/demo.txt" gives "scripts".
void Runner::SetOutputFolder(std::string folder) { OutputFolderRef() = folder.empty() ? "." : std::move(folder); }
const std::string& Runner::outputFolder() { return OutputFolderRef(); }

// Set-up failures after the trace is open do not return: they set `code`, which skips the
// remaining steps and the loop but still passes through the teardown at the end. A new step should
// follow that pattern and test `code` first.
int Runner::Run(const RunOptions& opt) {
    auto& h = hooks();
    // Before the display opens: SDL keeps a handler it finds in place.
    SignalScope signals;
    // The trace comes first because later steps emit into it. Nothing else has been opened yet, so
    // returning directly leaves nothing to shut down.
    if (!opt.trace.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(opt.trace, ec)) {
            std::fprintf(stderr, "daru: --trace: %s is a folder, not a file\n", opt.trace.c_str());
            return kExitUsage;
        }
        if (!Trace::Open(opt.trace)) {
            std::fprintf(stderr, "daru: cannot write the trace to %s\n", opt.trace.c_str());
            return kExitUsage;
        }
    }
    if (!opt.output.empty()) SetOutputFolder(opt.output);
    else if (!opt.input.empty()) SetOutputFolder(std::filesystem::path(opt.input).parent_path().string());
    else SetOutputFolder(".");
    bool headless = opt.headless;
    if (!headless) {
        std::string why = "this build has no window";
        if (!h.openDisplay || !h.openDisplay(false, &why)) {
            std::fprintf(stderr, "daru: no display (%s); running headless\n", why.c_str());
            headless = true;
        }
    }
    // Reached both when headless was asked for and when the window failed to open, so a failed
    // window attempt is followed by a second call for the offscreen surface.
    if (headless && h.openDisplay) h.openDisplay(true, nullptr);
    App::SetHeadless(headless);
    for (auto& f : h.started) f(headless);
    // The seed actually used goes into the trace, so a run can be repeated from it.
    const uint64_t seed =
        opt.seedSet ? opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    Trace::Emit("run_started", {{"headless", headless}, {"seed", seed}});

    Preferences::Open(opt.prefs.empty() ? Preferences::DefaultPath() : opt.prefs);
    World& world = World::Get();
    world.Init(opt.assets.empty() ? std::string(DARU_ASSETS_DIR) : opt.assets);

    // The first failure wins: once this is nonzero no later step runs, so nothing overwrites it.
    int code = 0;
    // The game cannot run on default settings (layers, collisions, fixed step).
    if (const std::string& bad = ProjectSettings::Get().loadError; !bad.empty()) {
        App::FatalError(bad);
        code = App::exitCode();
    }
    if (code == 0 && !opt.input.empty()) {
        // A missing hook is an error here, unlike the display hook, because a run without its
        // script would not be the run that was asked for.
        if (!h.loadInputScript) {
            std::fprintf(stderr, "daru: --input is not available in this build\n");
            code = 2;
        } else if (!h.loadInputScript(opt.input)) {
            code = 2;
        }
    }
    if (code == 0 && !opt.record.empty() && std::filesystem::is_directory(opt.record)) {
        std::fprintf(stderr, "daru: --record: %s is a folder, not a file\n", opt.record.c_str());
        code = kExitUsage;
    }
    if (code == 0 && !opt.record.empty()) {
        if (!h.startRecording || !h.startRecording(opt.record)) {
            std::fprintf(stderr, "daru: cannot record to %s\n", opt.record.c_str());
            code = 2;
        }
    }
    std::string first = opt.firstScene;
    // An explicit scene name wins and is not looked up here; a wrong name shows up when LoadNow
    // fails.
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
    if (code == 0)
        for (auto& f : h.firstSceneLoaded) f(first, Resources::Root() + "/Scenes/" + first + ".json");
    // Asked after each frame, to stop a run whose output is already lost, and once more after the
    // files are closed.
    const auto outputFailed = [&] { return Trace::failed() || (h.recordingFailed && h.recordingFailed()); };

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int64_t frames = 0;
    while (code == 0 && !App::quitRequested() && !g_signal) {
        // The limit is tested before the frame, so "--frames 0" sets up and tears down without
        // running one; the default of -1 means no limit.
        if (opt.frames >= 0 && frames >= opt.frames) break;
        // The small margin keeps a sum of frame times that rounds to just under the limit from
        // costing one extra frame.
        if (opt.seconds >= 0 && Time::unscaledTime() + 1e-9 >= opt.seconds) break;
        float dt = opt.frameTime;
        if (!headless) {
            auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // The first measurement would cover the time since the clock was started rather than a
            // frame, and a clock step of zero would freeze time, so both use the configured frame
            // time.
            if (frames == 0 || dt <= 0) dt = opt.frameTime;
        }
        // A replayed recording gives every frame the real time it had.
        if (h.recordedFrameTime)
            if (float recorded = h.recordedFrameTime(Time::frameCount() + 1); recorded > 0) dt = recorded;
        world.Frame(dt);
        ++frames;
        if (outputFailed()) {
            code = kExitOutputFailed;
            break;
        }
        // Leaves before the frame-rate sleep, so a signal does not wait for it.
        if (g_signal) break;
        if (!headless) {
            int fps = App::targetFrameRate();
            // The cap applies only when vertical sync is not already pacing the loop. The target
            // counts from the start of the frame: at 50 fps a frame that took 15 ms sleeps for
            // about 5 ms, and one that took 25 ms does not sleep.
            if (fps > 0 && App::vSyncCount() == 0) {
                auto target = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
                std::this_thread::sleep_until(target);
            }
        }
    }
    // A signal ends the run as a quit does (the same teardown, so what the game saves on quit is
    // saved), with its own exit code.
    if (code == 0 && g_signal) code = 128 + g_signal;
    // Comes last in priority: a failure code is kept first, then the signal's code, and only a run
    // with neither reports what the application asked for.
    if (code == 0) code = App::exitCode();
    // Has to be emitted before Trace::Close, so a failure found while closing changes the exit
    // code but not the code in this record.
    Trace::Emit("run_ended", {{"frames", frames}, {"code", code}});
    if (h.stopRecording && !opt.record.empty()) h.stopRecording();
    // The world goes down while the display and trace are still open, so teardown code can still
    // use both.
    world.Shutdown();
    if (h.closeDisplay) h.closeDisplay();
    Trace::Close();
    // Catches writes that fail only when the recording is stopped or the trace is closed. An
    // earlier nonzero code is more specific and is kept.
    if (code == 0 && outputFailed()) code = kExitOutputFailed;
    return code;
}

namespace {
// Depth first: an object's own data and components are collected, then each child is dumped by the
// same function and nested under "children".
Json DumpObject(const SceneObject& o) {
    Json j = {{"name", o.name()}, {"tag", o.tag()}, {"layer", o.layer()}, {"active", o.activeSelf()}};
    Vec3 p = o.transform().position();
    j["position"] = {p.x, p.y, p.z};
    Json comps = Json::array();
    FieldContext ctx;
    for (auto& c : o.components()) {
        // A component without a registry entry falls back to its own type name, so it still
        // appears in the dump.
        Json cj = {{"type", c->typeEntry() ? Registry::DataName(*c->typeEntry()) : c->typeName()}};
        // The writer fills `cj` while Bind goes through the component's fields, so the object is
        // copied into the array only after Bind returns.
        Fields f = Fields::Writer(cj, ctx);
        c->Bind(f);
        comps.push_back(cj);
    }
    j["components"] = comps;
    Json kids = Json::array();
    for (size_t i = 0; i < o.childCount(); ++i) kids.push_back(DumpObject(o.child(i)));
    // A leaf object has no "children" key at all, whereas "components" is present even when empty;
    // readers of the dump must allow for both.
    if (!kids.empty()) j["children"] = kids;
    return j;
}
}  // namespace

// Needs an active scene, since its name is read without a test. The whole document is built in
// memory before the file is opened and truncated.
bool Runner::DumpState(const std::string& file) {
    Json out = {{"frame", Time::frameCount()}, {"time", Time::time()}, {"timeScale", Time::timeScale()},
                {"scene", Scenes::Active()->name()}};
    Json roots = Json::array();
    for (SceneObject* r : Scenes::Roots()) roots.push_back(DumpObject(*r));
    out["objects"] = roots;
    bool ok = false;
    {
        std::ofstream o(file, std::ios::trunc);
        if (o) {
            // Names may hold bytes that are not valid UTF-8; the replace handler substitutes them,
            // where the default one would throw.
            o << out.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
            // Flushing pushes buffered data out before the stream state is read, so a full disk is
            // reported as a failure and not as success.
            o.flush();
            ok = static_cast<bool>(o);
        }
    }
    if (!ok) Log::Error("dump: cannot write " + file);
    Trace::Emit("dump", {{"file", file}, {"ok", ok}});
    return ok;
}

namespace {
// The argument is the rest of the line, so file names may contain spaces: "dump my state.json"
// gives "dump" and "my state.json". Without an argument `arg` stays empty.
void SplitCommand(const std::string& command, std::string& verb, std::string& arg) {
    std::istringstream in(command);
    in >> verb;
    std::getline(in >> std::ws, arg);
}

// Both CheckCommand and RunCommand rely on this list; a new command that writes a file has to be
// added here to get the path checks.
bool WritesAFile(const std::string& verb) { return verb == "dump" || verb == "screenshot"; }

// A relative path without "..": it cannot name anything outside the folder it is joined to.
bool StaysInside(const std::string& path, std::string* why) {
    auto no = [&](const std::string& reason) {
        if (why) *why = "\"" + path + "\" " + reason + "; a script's files are relative to the output folder";
        return false;
    };
    if (path.empty()) return no("is no file name");
    if (path.front() == '/') return no("is an absolute path");
    // Whole path parts are compared, so "a..b.json" is accepted, while "sub/../x.json" is refused
    // even though it would end up inside.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return no("leaves the output folder (\"..\")");
    return true;
}

// The file a command's path names inside the output folder, also through symbolic links.
bool OutputFile(const std::string& path, std::string* file, std::string* why) {
    if (!StaysInside(path, why)) return false;
    namespace fs = std::filesystem;
    std::error_code folderError, fileError;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest, so
    // the target file does not have to exist yet.
    const fs::path folder = fs::weakly_canonical(Runner::outputFolder(), folderError);
    const fs::path full = fs::weakly_canonical(fs::path(Runner::outputFolder()) / path, fileError);
    auto f = folder.begin();
    auto p = full.begin();
    // Compares part by part rather than as text, so "/out2/x" does not pass for something inside
    // "/out".
    for (; f != folder.end() && p != full.end() && *f == *p; ++f, ++p) {
    }
    // The folder's parts must all have matched and at least one must follow; a path such as "."
    // names the folder itself and is refused.
    if (folderError || fileError || f != folder.end() || p == full.end()) {
        if (why) *why = "\"" + path + "\" leads outside the output folder " + Runner::outputFolder();
        return false;
    }
    *file = (fs::path(Runner::outputFolder()) / path).string();
    return true;
}
}  // namespace

// Looks only at the text, so it can run before the output folder exists. Links are checked later
// by RunCommand, and verbs that write no file pass here even if they are unknown.
bool Runner::CheckCommand(const std::string& command, std::string* why) {
    std::string verb, arg;
    SplitCommand(command, verb, arg);
    if (!WritesAFile(verb)) return true;
    if (StaysInside(arg, why)) return true;
    // StaysInside has already filled in the reason; only the verb is put in front.
    if (why) *why = verb + ": " + *why;
    return false;
}

// Commands that write a file report failure themselves (log and trace); false means "unknown".
bool Runner::RunCommand(const std::string& command) {
    std::string verb, arg;
    SplitCommand(command, verb, arg);
    if (WritesAFile(verb)) {
        std::string file, why;
        if (!OutputFile(arg, &file, &why)) {
            Log::Error(verb + ": " + why);
            // The refused path is traced as the script wrote it, since no resolved file name
            // exists at this point.
            Trace::Emit(verb.c_str(), {{"file", arg}, {"ok", false}});
            return true;
        }
        if (verb == "dump") {
            DumpState(file);
            return true;
        }
        if (!hooks().screenshot) {
            Log::Error("screenshot: no renderer in this build");
            return true;
        }
        bool ok = hooks().screenshot(file);
        Trace::Emit("screenshot", {{"file", file}, {"ok", ok}});
        return true;
    }
    if (verb == "quit") {
        // Only makes the request; the loop in Run sees it before starting the next frame, and the
        // normal teardown follows.
        App::Quit();
        return true;
    }
    if (verb == "screen") {
        // A recording's screen size (the input devices have already taken it): the headless
        // picture takes it too, so a replay lays out and hits the interface as recorded.
        int w = 0, hgt = 0;
        std::istringstream size(arg);
        // Both numbers must parse and be at least 1: "640 480" passes, "640" and "0 480" do not.
        if (!(size >> w >> hgt) || w < 1 || hgt < 1) {
            Log::Error("screen: expected a width and a height, not \"" + arg + "\"");
            return false;
        }
        // Without the hook the command still counts as known and succeeds, so a recording replays
        // in a build that has no renderer.
        if (hooks().resizeScreen) hooks().resizeScreen(w, hgt);
        return true;
    }
    Log::Error("unknown command \"" + command + "\"");
    return false;
}

}  // namespace eng
