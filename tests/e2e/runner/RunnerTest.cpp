// The program's promises about its options, its display and its recordings: bad numbers are
// refused, a run without a display falls back to headless, the trace names the seed used, and
// a recorded session replays cleanly.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using program_run::ReadTrace;

namespace {

// The outcome of one run. The code stays -1 when the program did not exit normally, so it can't be
// mistaken for a real exit code, which is never negative.
struct Result {
    int code = -1;
    std::string out, err;
    double seconds = 0;  // wall time
};

// A file that cannot be opened reads as an empty string, not as an error. Callers that index into
// the text must check its size first, as the PNG header check does.
std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id in the name keeps test processes that run at the same time apart. Within one
// process the same folder comes back on each call and keeps its files, so tests that need a clean
// tree delete their own subfolder first. The trailing slash lets callers append a file name
// directly.
std::string Dir() {
    std::string dir = ::testing::TempDir() + "runner-" + std::to_string(getpid()) + "/";
    fs::create_directories(dir);
    return dir;
}

// `daru ARGS` with `env` before it; its exit code, standard output and standard error.
Result Daru(const std::string& args, const std::string& env = "") {
    // Both names are the same for each run, so a run overwrites the output of the one before it.
    // The texts are read into the Result before returning, and two calls must not overlap in one
    // process.
    const std::string out = Dir() + "stdout.txt", err = Dir() + "stderr.txt";
    // The shell parses this line, and nothing here is quoted. That lets a case pass an empty
    // argument as '' and lets `env` be either an assignment such as SDL_VIDEODRIVER=dummy or a
    // whole `env -u ...` prefix. It also means that paths with spaces would be split.
    std::string cmd = env + (env.empty() ? "" : " ") + std::string(DARU_BIN_DIR) + "/daru " + args + " > " + out +
                      " 2> " + err;
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status, not the exit code: on Linux, exit code 2 arrives as 512.
    // The macros unpack it.
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa", at 0 and at 1.
int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
    return n;
}

// Returns the first event of that kind, or null. The pointer leads into the caller's vector, so
// the trace must be held in a variable that outlives it. Every entry looked at needs an "ev" key,
// because reading an absent key of a const json object is not allowed.
const nlohmann::json* Find(const std::vector<nlohmann::json>& trace, const std::string& ev) {
    for (auto& e : trace)
        if (e["ev"] == ev) return &e;
    return nullptr;
}

}  // namespace

TEST(RunnerOptions, NumbersThatDoNotFitAreRefusedWithTheUsage) {
    // Several values sit just past a limit: 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit number holds, and 9223372036854775808 is 2^63, one more than a signed one
    // holds. 1e999 is beyond a double, and "2x" starts as a number but has text left over.
    const char* bad[] = {
        "--seed -1",           "--seed 1.5",           "--seed 18446744073709551616", "--seed 1e3",
        "--frames 2.7",        "--frames -1",          "--frames 9223372036854775808", "--frames nan",
        "--seconds -1",        "--seconds nan",        "--seconds inf",                "--seconds 1e999",
        "--frame-time nan",    "--frame-time 1e300",   "--frame-time 0",               "--frame-time -0.1",
        "--frame-time 61",     "--seconds 2x",
    };
    for (const char* args : bad) {
        Result r = Daru(std::string("--headless ") + args);
        EXPECT_EQ(r.code, 2) << args;
        // The option's name is the text before the first space, so "--seed -1" must produce "daru:
        // --seed: expected".
        std::string option = std::string(args).substr(0, std::string(args).find(' '));
        EXPECT_THAT(r.err, HasSubstr("daru: " + option + ": expected")) << args;
        EXPECT_THAT(r.err, HasSubstr("usage: daru")) << args;
    }
}

TEST(RunnerOptions, HelpListsEveryOptionWithItsMeaningAndPointsToTheDocs) {
    Result r = Daru("--help");
    EXPECT_EQ(r.code, 0);
    // The newline and two spaces before the option require it to begin a line of its own, so a
    // mention inside another option's description does not count.
    for (const char* option : {"--headless", "--seconds S", "--frames N", "--seed N", "--trace FILE", "--prefs FILE",
                               "--input FILE", "--record FILE", "--assets DIR", "--scene NAME", "--frame-time S"})
        EXPECT_THAT(r.out, HasSubstr(std::string("\n  ") + option + " ")) << option;
    EXPECT_THAT(r.out, HasSubstr("docs/cli.md"));
}

TEST(RunnerOptions, TraceRecordsTheSeedActuallyUsed) {
    const std::string trace = Dir() + "seed.jsonl";
    // Runs one frame and returns the seed from the trace. The declared return type makes this a
    // copy, which is needed because the trace vector dies with the call. Without a run_started
    // event the result is a null json, which fails the checks below.
    auto seedOf = [&](const std::string& args) -> nlohmann::json {
        EXPECT_EQ(Daru("--headless --frames 1 --scene InputTest --trace " + trace + " " + args).code, 0) << args;
        auto t = ReadTrace(trace);
        const nlohmann::json* started = Find(t, "run_started");
        return started ? (*started)["seed"] : nlohmann::json();
    };
    // 2^64 - 1 must come back exactly. A seed that passed through a double on its way to the trace
    // would be rounded to 2^64, since a double keeps only 53 significant bits.
    EXPECT_EQ(seedOf("--seed 18446744073709551615"), 18446744073709551615ull) << "the largest seed";
    nlohmann::json a = seedOf(""), b = seedOf("");
    ASSERT_TRUE(a.is_number_unsigned());
    EXPECT_NE(a, 0u) << "the clock's seed, not 0";
    EXPECT_NE(a, b) << "each run without --seed draws its own";
}

TEST(RunnerDisplay, WithoutADisplayTheRunFallsBackToHeadlessAndSaysSoOnce) {
    const std::string trace = Dir() + "nodisplay.jsonl";
    // Drivers that show nothing (named, or the one SDL picks with no desktop), and a desktop
    // driver with no display to reach.
    for (const char* env : {"SDL_VIDEODRIVER=dummy", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY",
                            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}) {
        // --headless is deliberately absent, so a headless run can only come from the fallback. At
        // 1/60 s a frame, 2 seconds make the 120 frames expected below.
        Result r = Daru("--seconds 2 --scene InputTest --trace " + trace, env);
        EXPECT_EQ(r.code, 0) << env;
        EXPECT_EQ(Occurrences(r.err, "running headless"), 1) << env << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr("daru: no display (")) << env;
        auto t = ReadTrace(trace);
        const nlohmann::json* started = Find(t, "run_started");
        const nlohmann::json* ended = Find(t, "run_ended");
        // This has to be an ASSERT: the lines below dereference both pointers.
        ASSERT_TRUE(started && ended) << env;
        EXPECT_EQ((*started)["headless"], true) << env;
        EXPECT_EQ((*ended)["frames"], 120) << env << ": fixed frames of 1/60 s, not real time";
        EXPECT_EQ(Find(t, "window"), nullptr) << env << ": no window was made";
        EXPECT_LT(r.seconds, 60) << env << ": within its time limit";
    }
}

TEST(RunnerInput, ARecordedSessionReplaysWithNoWarning) {
    const std::string dir = Dir(), rec = dir + "session.txt", trace = dir + "replay.jsonl";
    ASSERT_EQ(Daru("--headless --scene InputTest --frames 20 --record " + rec).code, 0);
    std::string recording = Slurp(rec);
    ASSERT_THAT(recording, HasSubstr("f0 screen 540 960\n"));
    // The line for frame 20 shows that the recording reaches the last of the 20 frames asked for.
    ASSERT_THAT(recording, HasSubstr("f20 dt "));

    Result r = Daru("--headless --scene InputTest --frames 20 --input " + rec + " --trace " + trace);
    EXPECT_EQ(r.code, 0) << r.err;
    int applied = 0;
    for (auto& e : ReadTrace(trace)) {
        // Any log entry above or below "info" fails the test, which is how a replay warning would
        // show up in the trace.
        if (e["ev"] == "log") {
            EXPECT_EQ(e["level"], "info") << e.dump();
        }
        if (e["ev"] == "input") ++applied;
    }
    EXPECT_EQ(applied, 1) << "the screen line was applied";
    EXPECT_EQ(r.err, "");
}

TEST(RunnerInput, ScriptCommandsReachTheRunner) {
    const std::string dir = Dir(), script = dir + "commands.txt", trace = dir + "commands.jsonl";
    const std::string shot = dir + "small.png", dump = dir + "state.json";  // beside the script
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it. The last dump names a folder that does not exist, so it
    // must report a failure while the run still exits with 0.
    std::ofstream(script) << "f0 screen 270 480\nf2 screenshot small.png\nf3 dump state.json\nf4 dump no-such-folder/state.json\n";
    ASSERT_EQ(Daru("--headless --scene InputTest --frames 6 --input " + script + " --trace " + trace).code, 0);
    std::vector<bool> dumps;
    for (auto& e : ReadTrace(trace)) {
        if (e["ev"] == "dump") dumps.push_back(e["ok"]);
        if (e["ev"] == "screenshot") {
            EXPECT_EQ(e["ok"], true);
        }
    }
    EXPECT_EQ(dumps, (std::vector<bool>{true, false})) << "every dump line says whether it was written";
    // The headless picture took the script's screen size.
    std::string png = Slurp(shot);
    // A PNG begins with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width is at byte 16 and the height at 20. 24 bytes cover both.
    ASSERT_GE(png.size(), 24u);
    // PNG numbers are big-endian. The uint8_t casts matter where char is signed: 480 is stored as
    // 0, 0, 1, 224, and the 224 would otherwise be read as a negative number and spoil the upper
    // bits.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 270u);
    EXPECT_EQ(be32(20), 480u);
}

TEST(RunnerInput, AnInputScriptThatIsADirectoryIsAnError) {
    Result r = Daru("--headless --frames 1 --scene InputTest --input " + Dir());
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("is a directory"));
}

TEST(RunnerStartUp, MissingOrCorruptProjectSettingsStopStartUpNamingTheFile) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
    };
    // 1e19 is more than a signed 64-bit integer can hold (about 9.22e18). 1e39 fits a double but
    // not a float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"fixedTimestep\": "},
        {"a wrong value", "{\"fixedTimestep\": \"fast\"}"},
        {"a layer that does not fit", "{\"ignoreCollisions\": [[1e19, 3]]}"},
        {"a canvas shape that is no ratio", "{\"canvasAspect\": -0.5}"},
        {"a canvas shape beyond a float", "{\"canvasAspect\": 1e39}"},
    };
    for (const Case& c : cases) {
        const std::string assets = Dir() + "settings-assets";
        // The folder is rebuilt for each case, so a project.json written by one case cannot reach
        // the next.
        fs::remove_all(assets);
        fs::create_directories(assets + "/Settings");
        fs::copy(std::string(DARU_SOURCE_DIR) + "/assets/Scenes", assets + "/Scenes");
        if (c.text) std::ofstream(assets + "/Settings/project.json") << c.text;
        Result r = Daru("--headless --frames 5 --scene InputTest --assets " + assets);
        EXPECT_EQ(r.code, 3) << c.what;
        EXPECT_THAT(r.err, HasSubstr("daru: project settings: ")) << c.what;
        EXPECT_THAT(r.err, HasSubstr(assets + "/Settings/project.json")) << c.what;
    }
}

// Options and inputs that would touch what the run does not own, or that it could not honour,
// are refused before the first frame with the usage (2) and a reason; outputs that fail end the
// run with their own code (4) and one message.
TEST(RunnerOptions, BadPathsAndFailingOutputsAreRefusedWithTheirReason) {
    const std::string dir = Dir() + "paths/";
    // A leftover tree would make mkfifo and create_symlink fail, as both refuse a name that
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir + "folder");
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir + "to-null");
    std::ofstream(dir + "absolute.txt") << "0.5 key tap j\nf3 dump " << dir << "state.json\n";
    std::ofstream(dir + "up.txt") << "# a comment\nf1 screenshot ../shot.png\n";
    struct Case {
        std::string args;
        int code;
        bool usage;  // options refused as they are read come with the usage
        std::string error;
    };
    // /dev/full can be opened, but writes to it fail with "No space left on device". Those cases
    // therefore fail with code 4 while writing, not with 2 as a bad path does.
    const Case cases[] = {
        {"--prefs /dev/null", 2, true, "daru: --prefs: /dev/null is a device, not a regular file"},
        {"--prefs " + dir + "to-null", 2, true, "is a device, not a regular file"},
        {"--prefs " + dir + "fifo", 2, true, "daru: --prefs: " + dir + "fifo is a FIFO, not a regular file"},
        {"--prefs " + dir + "folder", 2, true, "daru: --prefs: " + dir + "folder is a folder, not a file"},
        {"--scene ''", 2, true, "daru: --scene: expected the name of a scene"},
        {"--output " + dir + "missing", 2, true, "daru: --output: expected an existing folder"},
        {"--trace " + dir + "folder", 2, false, "daru: --trace: " + dir + "folder is a folder, not a file"},
        {"--record " + dir + "folder", 2, false, "daru: --record: " + dir + "folder is a folder, not a file"},
        {"--input " + dir + "absolute.txt", 2, false,
         "absolute.txt: line 2: dump: \"" + dir + "state.json\" is an absolute path"},
        {"--input " + dir + "up.txt", 2, false, "up.txt: line 2: screenshot: \"../shot.png\" leaves the output folder"},
        {"--trace /dev/full", 4, false, "daru: cannot write the trace to /dev/full: No space left on device"},
        {"--record /dev/full", 4, false, "daru: cannot write the input recording /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        // The case's arguments come last, so a --prefs among them follows the harmless one given
        // here.
        Result r = Daru("--headless --frames 30 --scene InputTest --prefs " + dir + "p.json " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_EQ(Occurrences(r.err, c.error), 1) << c.args << "\n" << r.err;
        EXPECT_EQ(Occurrences(r.err, "usage: daru") > 0, c.usage) << c.args;
        // Opening a FIFO normally waits for the other end, and no one opens it here.
        EXPECT_LT(r.seconds, 60) << c.args << ": nothing blocks";
    }
    EXPECT_FALSE(fs::exists(dir + "state.json"));
    EXPECT_TRUE(fs::is_fifo(dir + "fifo") && fs::is_symlink(dir + "to-null")) << "left as they were";
}

// The script's files go to the run's output folder: the script's own, or --output; a symbolic
// link there that leads outside is not followed out (the command fails, the run goes on).
TEST(RunnerInput, ScriptFilesStayInsideTheOutputFolder) {
    const std::string dir = Dir() + "output/";
    fs::remove_all(dir);
    fs::create_directories(dir + "scripts");
    fs::create_directories(dir + "out/sub");
    fs::create_directories(dir + "elsewhere");
    fs::create_symlink(dir + "elsewhere", dir + "out/away");
    const std::string script = dir + "scripts/s.txt", trace = dir + "t.jsonl";
    std::ofstream(script) << "f1 dump a.json\nf2 dump sub/b.json\nf3 dump away/c.json\n";

    EXPECT_EQ(Daru("--headless --frames 5 --scene InputTest --input " + script + " --trace " + trace).code, 0);
    EXPECT_TRUE(fs::exists(dir + "scripts/a.json")) << "beside the script by default";

    // The same script and trace path are used again, so the events read below are those of this
    // second run.
    Result r = Daru("--headless --frames 5 --scene InputTest --input " + script + " --trace " + trace + " --output " +
                    dir + "out");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(fs::exists(dir + "out/a.json"));
    EXPECT_TRUE(fs::exists(dir + "out/sub/b.json"));
    EXPECT_FALSE(fs::exists(dir + "elsewhere/c.json")) << "not through the link";
    std::vector<bool> ok;
    int refused = 0;
    for (auto& e : ReadTrace(trace)) {
        if (e["ev"] == "dump") ok.push_back(e["ok"]);
        if (e["ev"] == "log" && e["level"] == "error" &&
            e["msg"].get<std::string>().find("\"away/c.json\" leads outside the output folder") != std::string::npos)
            ++refused;
    }
    // The order follows the frames of the script: a.json, sub/b.json, then the one through the
    // link.
    EXPECT_EQ(ok, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(refused, 1);
}

// A boot scene without its Launcher would sit on the boot screen: a fatal data error naming the file.
TEST(RunnerStartUp, ABootSceneWithoutItsLauncherIsAFatalDataError) {
    const std::string assets = Dir() + "no-launcher-assets";
    fs::remove_all(assets);
    // A complete copy with one scene replaced leaves the Launcher as the only thing wrong, and the
    // source tree untouched.
    fs::copy(std::string(DARU_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    fs::copy_file(std::string(DARU_SOURCE_DIR) + "/tests/game/baddata/fixture/damaged/Boot.no-launcher.json",
                  assets + "/Scenes/Boot.json", fs::copy_options::overwrite_existing);
    const std::string trace = Dir() + "no-launcher.jsonl";
    // No --scene is given, so the run starts at the boot scene. The second run below names a scene
    // and so gets past the damaged one.
    Result r = Daru("--headless --seconds 5 --assets " + assets + " --trace " + trace + " --prefs " + Dir() + "nl.json");
    EXPECT_EQ(r.code, 3);
    EXPECT_THAT(r.err, HasSubstr("daru: " + assets + "/Scenes/Boot.json: the boot scene has no active Launcher"));
    const auto t = ReadTrace(trace);
    const nlohmann::json* ended = Find(t, "run_ended");
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ((*ended)["frames"], 0) << "before the first frame";
    // Nothing else of the data is broken: the game runs from its menu.
    EXPECT_EQ(Daru("--headless --frames 30 --scene MainMenu_New --assets " + assets + " --prefs " + Dir() + "nl.json")
                  .code,
              0);
}
