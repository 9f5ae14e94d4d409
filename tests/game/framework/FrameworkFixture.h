#pragma once
// A fresh world on this folder's small assets (scenes "Empty", "Other", "Singletons"; no
// cap on a frame's scaled time), with the log captured.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "KRM/Scripts/Tools/KRM_Log.h"
#include "support/WorldFixture.h"

class FrameworkTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/framework/fixture"; }
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(eng::Scenes::LoadNow("Empty"));
        KRM::KRM_Log::_IsEnbled = true;
        log.Clear();
    }
    void TearDown() override {
        WorldTest::TearDown();
        KRM::KRM_Log::_IsEnbled = true;
    }

    eng::LogCapture log;
};
