#pragma once
// Test fixture: a fresh world on a given assets folder, and a frame stepper.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace testing_support {

inline std::string SourceDir() { return DARU_SOURCE_DIR; }

class WorldTest : public ::testing::Test {
protected:
    // Assets folder relative to the source tree; the game's own assets by default.
    virtual std::string AssetsDir() const { return SourceDir() + "/assets"; }
    void SetUp() override {
        eng::App::SetHeadless(true);
        eng::World::Get().Reset();
        eng::World::Get().Init(AssetsDir());
        eng::Log::SetEnabled(false);
    }
    void TearDown() override {
        eng::World::Get().Reset();
        eng::Log::SetEnabled(true);
    }
    // Opens an empty preference file named `name` in the tests' temporary folder; its path.
    static std::string OpenFreshPreferences(const std::string& name) {
        const std::string path = ::testing::TempDir() + name;
        std::filesystem::remove(path);
        eng::Preferences::Open(path);
        return path;
    }
    // Runs `n` frames of `dt` seconds of real time.
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng::World::Get().Frame(dt);
    }
};

}  // namespace testing_support
