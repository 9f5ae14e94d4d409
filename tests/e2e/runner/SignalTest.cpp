// SIGINT and SIGTERM, headless or windowed: the run finishes its frame, ends as a quit does (the
// teardown runs, the recording and the trace are flushed, run_ended is written) and exits with
// 128 + the signal.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/window/Xvfb.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Whether the recording (a line "fN dt S" every frame) has reached frame 20.
bool Recorded20Frames(const std::string& rec) {
    std::ifstream in(rec);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("f20 dt ", 0) == 0) return true;
    return false;
}

// Starts `daru ARGS` with `env` set, waits until its recording reaches frame 20, sends `sig`,
// and returns its exit status (-1 when it did not exit by itself).
int RunAndSignal(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& rec,
                 int sig) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        const std::string bin = std::string(DARU_BIN_DIR) + "/daru";
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    while (!Recorded20Frames(rec) && clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock::now() - start > std::chrono::seconds(120)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RunnerSignals, EndTheRunAsAQuitDoesWithTheirOwnCode) {
    struct Case {
        int sig;
        bool windowed;
    };
    const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}, {SIGINT, true}};
    const bool haveX = window_test::HaveProgram("Xvfb");
    for (const Case& c : cases) {
        const std::string name = std::string(c.sig == SIGTERM ? "term" : "int") + (c.windowed ? "-window" : "");
        SCOPED_TRACE(name);
        if (c.windowed && !haveX) {
            std::printf("no Xvfb: the windowed %s case is skipped\n", name.c_str());
            continue;
        }
        const std::string dir = ::testing::TempDir() + "signal-" + name + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string trace = dir + "trace.jsonl", rec = dir + "rec.txt";
        std::vector<std::string> args = {"--seconds", "100000", "--seed", "1", "--scene", "InputTest", "--trace", trace,
                                         "--record", rec, "--prefs", dir + "prefs.json"};
        std::vector<std::string> env;
        window_test::Xvfb x;
        if (c.windowed) {
            ASSERT_TRUE(x.Start());
            env = {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11"};
            // The desktop bus leaks inside system libraries under a real window (scripts/test sets this too).
            if (!std::getenv("LSAN_OPTIONS"))
                env.push_back("LSAN_OPTIONS=suppressions=" + std::string(DARU_SOURCE_DIR) + "/tests/e2e/lsan.supp");
        } else {
            args.insert(args.begin(), "--headless");
        }
        EXPECT_EQ(RunAndSignal(args, env, rec, c.sig), 128 + c.sig);

        const auto t = program_run::ReadTrace(trace);  // every line complete JSON
        ASSERT_FALSE(t.empty());
        const nlohmann::json& last = t.back();
        int endedAt = -1, destroyedAfter = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i]["ev"] == "run_ended") endedAt = static_cast<int>(i);
            if (endedAt >= 0 && t[i]["ev"] == "object_destroyed") ++destroyedAfter;
        }
        ASSERT_GE(endedAt, 0) << "run_ended written; last line: " << last.dump();
        EXPECT_EQ(t[endedAt]["code"], 128 + c.sig);
        EXPECT_GE(t[endedAt]["frames"].get<int>(), 20);
        EXPECT_GT(destroyedAfter, 0) << "the scene was torn down as on quit";
        for (const auto& e : t) {
            if (e["ev"] == "run_started") {
                EXPECT_EQ(e["headless"], !c.windowed);
            }
        }

        // The recording is complete to its last frame.
        std::ifstream in(rec);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string recording = ss.str();
        ASSERT_FALSE(recording.empty());
        EXPECT_EQ(recording.back(), '\n');
        std::string lastFrame = "f";  // appended, not concatenated: GCC 12 warns on "f" + string
        lastFrame += std::to_string(t[endedAt]["frames"].get<int>());
        lastFrame += " dt ";
        EXPECT_NE(recording.find(lastFrame), std::string::npos);
    }
}
