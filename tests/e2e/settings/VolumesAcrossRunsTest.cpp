// The volumes set in the settings panel are stored and come back in the next run of the
// program with the same preference file: two real headless runs driven by pointer clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

using nlohmann::json;

void Write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

// The component of `type` on the object at `path` ("/Root/Child/..."), or null.
const json* Component(const json& dump, const std::string& path, const std::string& type) {
    std::function<const json*(const json&, const std::string&)> walk = [&](const json& o, const std::string& at) {
        const std::string here = at + "/" + o["name"].get<std::string>();
        if (here == path) {
            for (const json& c : o["components"])
                if (c["type"] == type) return &c;
            return static_cast<const json*>(nullptr);
        }
        if (path.rfind(here + "/", 0) == 0 && o.contains("children"))
            for (const json& c : o["children"])
                if (const json* r = walk(c, here)) return r;
        return static_cast<const json*>(nullptr);
    };
    for (const json& root : dump["objects"])
        if (const json* r = walk(root, "")) return r;
    return nullptr;
}

}  // namespace

TEST(VolumesAcrossRuns, TheMusicVolumeSetInSettingsIsStoredAndAppliedInTheNextRun) {
    const std::string dir = ::testing::TempDir() + "volumes/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string prefs = dir + "prefs.json";

    // Run 1, on the phone-sized screen: the menu's settings button, the music slider at
    // three tenths of its track, the back button (which stores both volumes).
    Write(dir + "set.txt",
          "1.6 mouse move 270 266\n1.62 mouse down\n1.64 mouse up\n"
          "2.0 mouse move 200 556\n2.02 mouse down\n2.04 mouse up\n"
          "2.5 mouse move 270 330\n2.52 mouse down\n2.54 mouse up\n");
    ASSERT_EQ(program_run::RunDaru("--headless --seconds 3 --seed 1 --input " + dir + "set.txt --prefs " + prefs), 0);
    json stored = json::parse(std::ifstream(prefs));
    ASSERT_TRUE(stored["float"].contains("_Slider_音乐")) << stored.dump();
    const float music = stored["float"]["_Slider_音乐"].get<float>();
    EXPECT_NEAR(music, 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(stored["float"]["_Slider_音效"].get<float>(), 1);

    // Run 2: the same file; the slider and the music source have the stored value from the start.
    Write(dir + "look.txt", "1.0 dump dump.json\n");  // beside the script
    ASSERT_EQ(program_run::RunDaru("--headless --seconds 1.1 --seed 1 --input " + dir + "look.txt --prefs " + prefs), 0);
    json dump = json::parse(std::ifstream(dir + "dump.json"));
    const json* slider = Component(dump, "/Mgr_UI/UI_Pause/Card/音乐/Slider", "Slider");
    const json* bgm = Component(dump, "/Mgr_Audio/BGM", "AudioSource");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(bgm, nullptr);
    EXPECT_FLOAT_EQ((*slider)["value"].get<float>(), music);
    EXPECT_FLOAT_EQ((*bgm)["volume"].get<float>(), music);
    const json* sfx = Component(dump, "/Mgr_Audio/SFX", "AudioSource");
    ASSERT_NE(sfx, nullptr);
    EXPECT_FLOAT_EQ((*sfx)["volume"].get<float>(), 1);
}
