#pragma once
// The program's frame driver: a window with real time, or headless with fixed real time per
// frame (deterministic for a seed and an input script). Modules plug in through Hooks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct RunOptions {
    bool headless = false;
    double seconds = -1;      // stop after this much real time (< 0: no limit)
    int64_t frames = -1;      // stop after this many frames (< 0: no limit)
    bool seedSet = false;
    uint64_t seed = 0;
    float frameTime = 1.0f / 60.0f;  // headless real time per frame (at most Runner::kMaxFrameTime)
    std::string assets;       // assets folder
    std::string trace;        // JSON-lines trace file
    std::string prefs;        // preferences file
    std::string input;        // scripted input
    std::string record;       // record device events
    std::string firstScene;   // default: the first scene of the build
    std::string output;       // folder of the input script's dump and screenshot files (default: the script's)
};

class Runner {
public:
    // Plug-ins of the window, renderer and input modules (unset: not available).
    struct Hooks {
        // Opens the window (false, with the reason in *why, when there is no display or the
        // window cannot be made) or, headless, the offscreen surface.
        std::function<bool(bool headless, std::string* why)> openDisplay;
        std::function<void()> closeDisplay;
        std::function<bool(const std::string& file)> screenshot;
        // A "screen W H" command: the headless picture's size (a window keeps its own).
        std::function<void(int width, int height)> resizeScreen;
        std::function<bool(const std::string& file)> loadInputScript;
        std::function<bool(const std::string& file)> startRecording;
        std::function<void()> stopRecording;
        // Run once the display is decided (window or headless), before the first scene loads.
        std::vector<std::function<void(bool headless)>> started;
        // A replayed recording's real time for the frame about to run (unset or <= 0: none).
        std::function<float(int64_t frame)> recordedFrameTime;
        // Whether the recording could not be written (the run then ends with kExitOutputFailed).
        std::function<bool()> recordingFailed;
        // Run once the first scene has loaded, before the first frame, with its name and file.
        std::vector<std::function<void(const std::string& scene, const std::string& file)>> firstSceneLoaded;
    };
    static Hooks& hooks();

    static constexpr double kMaxFrameTime = 60;  // seconds; longer headless frames are refused

    // Exit codes (docs/cli.md); a run ended by SIGINT or SIGTERM exits with 128 + the signal.
    static constexpr int kExitOk = 0, kExitUsage = 2, kExitFatalData = 3, kExitOutputFailed = 4;

    // Parses the command line; false with `error` set on a bad option.
    static bool ParseArgs(int argc, char** argv, RunOptions& out, std::string& error);
    static std::string Usage();
    // Runs the program to its end; returns the exit code.
    static int Run(const RunOptions& options);

    // Commands of input scripts ("screenshot FILE.png", "dump FILE.json", "quit", and the
    // screen size lines "screen W H" of recordings).
    static bool RunCommand(const std::string& command);
    // Whether a script command may run: the files of "dump" and "screenshot" are relative paths
    // that stay inside the run's output folder (no absolute path, no ".."). False, with the
    // reason in *why, otherwise; scripts with such a line do not load.
    static bool CheckCommand(const std::string& command, std::string* why);
    // The folder the script commands write to (--output, else the input script's folder).
    static void SetOutputFolder(std::string folder);
    static const std::string& outputFolder();
    // Writes every live object with its components' fields as JSON.
    static bool DumpState(const std::string& file);
};

}  // namespace eng
