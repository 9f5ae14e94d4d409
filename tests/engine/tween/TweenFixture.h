#pragma once
// Tween tests drive the tween set directly, one update per call.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::TweenManager::Get().Reset();
        eng::Log::SetEnabled(false);
    }
    void TearDown() override {
        eng::TweenManager::Get().Reset();
        eng::Log::SetEnabled(true);
    }

    // One update: scaled time `dt`, real time `realDt` (the same unless given).
    static void Step(float dt, float realDt = -1) { eng::TweenManager::Get().Update(dt, realDt < 0 ? dt : realDt); }
    static void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }

    // A linear tween of `value` to `end`.
    static eng::Tween Lerp(float& value, float end, float duration) {
        return eng::Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(eng::Ease::Linear);
    }
};
