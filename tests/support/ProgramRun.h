#pragma once
// Runs the built program and reads its JSON-lines trace (end-to-end tests).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace program_run {

inline std::vector<nlohmann::json> ReadTrace(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// `daru ARGS` with its output discarded; the exit code, or -1 when it did not exit.
inline int RunDaru(const std::string& args, const std::string& env = "") {
    std::string cmd = env + (env.empty() ? "" : " ") + std::string(DARU_BIN_DIR) + "/daru " + args + " > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A copy of the game's assets under `dir` whose boot scene has the launcher's cheat-panel switch
// on (the designers' setting "_m开启歪瓜"); the path of the copy, or "" when it cannot be made.
inline std::string AssetsWithCheatPanel(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path to = fs::path(dir) / "assets";
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to.parent_path(), ec);
    fs::copy(fs::path(DARU_SOURCE_DIR) / "assets", to, fs::copy_options::recursive, ec);
    if (ec) return "";
    const fs::path boot = to / "Scenes" / "Boot.json";
    nlohmann::json scene;
    {
        std::ifstream in(boot);
        if (!in) return "";
        scene = nlohmann::json::parse(in, nullptr, false);
    }
    bool set = false;
    for (auto& o : scene["objects"])
        for (auto& c : o["components"])
            if (c.value("type", "") == "Launcher") {
                c["_m开启歪瓜"] = true;
                set = true;
            }
    if (!set) return "";
    std::ofstream(boot) << scene.dump(1);
    return to.string();
}

}  // namespace program_run
