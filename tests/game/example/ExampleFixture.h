#pragma once
// A fresh world for the example's tests, on the small assets of this folder (scenes "Empty",
// "MainMenu", "Other"; the example's resource root with a sound manager but no sound table) or on
// the real assets, with the log captured.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "support/WorldFixture.h"

class ExampleTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override {
        return testing_support::SourceDir() + "/tests/game/example/" + Folder();
    }
    virtual std::string Folder() const { return "fixture"; }
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(eng::Scenes::LoadNow("Empty"));
        log.Clear();
    }
    void TearDown() override {
        eng::Time::setTimeScale(1);
        WorldTest::TearDown();
    }

    eng::LogCapture log;
};

// The same on the game's real assets (the example's own resource root and scenes included).
class ExampleAssetsTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        eng::Time::setTimeScale(1);
        WorldTest::TearDown();
    }
    eng::LogCapture log;
};
